/*
 * Lets a test run the command line inside its own process and look at what it leaves behind. A
 * test makes a TempDir, passes paths under it as arguments, then calls run, which returns the exit
 * status and both streams as strings. The folder goes when its TempDir does, so paths taken from
 * it are good only while that object lives.
 */
#pragma once
// Helpers of the command-line tests: temporary folders, files, and runCli with captured output.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"

namespace cli_support {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The process id keeps parallel test programs apart, the counter the folders of one program.
    path_ = std::filesystem::temp_directory_path() /
            ("sd-cli-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // With an error code remove_all reports file system errors instead of throwing out of a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str(const std::string& child = {}) const {
    return child.empty() ? path_.string() : (path_ / child).string();
  }

 private:
  std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::string firstLine(const std::string& s) {
  // Without a newline find gives npos, and substr then returns the whole text.
  return s.substr(0, s.find('\n'));
}

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

inline Result run(const std::vector<std::string>& args, const engine::BuildList& list,
                  const app::DesktopRunner& desktop = {}) {
  std::ostringstream out, err;
  Result r;
  r.status = app::runCli(args, out, err, list, desktop);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace cli_support
