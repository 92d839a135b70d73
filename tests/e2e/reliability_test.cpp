// The real binary where things go wrong around it: a second game on the same folder, a file-size
// limit that makes every write fail, and command lines that ask for too much.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/cli_support.hpp"
#include "e2e/journey.hpp"
#include "platform/store/folder_lock.hpp"

using cli_support::readFile;
using cli_support::TempDir;

namespace {

struct Outcome {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out, err;
};

class Proc {
 public:
  // Starts the binary; stdout and stderr go to files in `io`. With `fileLimit` the child runs
  // under that RLIMIT_FSIZE, as on a disk with that much room for each file.
  Proc(const std::vector<std::string>& args, const TempDir& io,
       std::optional<rlim_t> fileLimit = std::nullopt)
      : out_(io.str("stdout")), err_(io.str("stderr")) {
    std::vector<std::string> argv = {SD_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
      const int o = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(o, 1);
      dup2(e, 2);
      if (fileLimit) {
        rlimit lim{*fileLimit, *fileLimit};
        setrlimit(RLIMIT_FSIZE, &lim);
      }
      std::vector<char*> cargv;
      for (auto& a : argv) cargv.push_back(a.data());
      cargv.push_back(nullptr);
      execv(cargv[0], cargv.data());
      _exit(127);
    }
  }
  pid_t pid() const { return pid_; }
  Outcome wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readFile(out_),
            readFile(err_)};
  }

 private:
  std::string out_, err_;
  pid_t pid_ = -1;
};

Outcome run(const std::vector<std::string>& args, std::optional<rlim_t> fileLimit = {}) {
  TempDir io;
  return Proc(args, io, fileLimit).wait();
}

}  // namespace

TEST(TwoGames, TheSecondOnAFolderSaysWhoHoldsItAndExitsThree) {
  TempDir dir, io;
  const std::string data = dir.str("data");
  Proc first({"--headless", "--frames", "1000000000000", "--dt", "1", "--data-dir", data}, io);
  const std::string pid = std::to_string(first.pid()) + "\n";
  const auto lockFile = dir.path() / "data" / engine::FolderLock::kFileName;
  for (int i = 0; i < 1000 && readFile(lockFile) != pid; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(readFile(lockFile), pid);

  const std::string busy = "the data folder '" + data + "' is in use by another game (process " +
                           std::to_string(first.pid()) + ")";
  Outcome second = run({"--headless", "--frames", "3", "--data-dir", data});
  EXPECT_EQ(second.status, 3);
  EXPECT_NE(second.err.find(busy), std::string::npos) << second.err;
  Outcome set = run({"--data-dir", data, "prefs", "set", "scor", "float", "99999"});
  EXPECT_EQ(set.status, 3);
  EXPECT_NE(set.err.find(busy + "; prefs set writes nothing"), std::string::npos) << set.err;
  // Reading goes on, and the refused set wrote nothing.
  Outcome get = run({"--data-dir", data, "prefs", "get", "scor"});
  EXPECT_EQ(get.status, 0) << get.err;
  EXPECT_EQ(get.out, "0\n");
  EXPECT_EQ(run({"--data-dir", data, "prefs", "list"}).status, 0);

  // A lock left by a killed game blocks nobody.
  kill(first.pid(), SIGKILL);
  EXPECT_EQ(first.wait().status, 128 + SIGKILL);
  EXPECT_EQ(run({"--data-dir", data, "prefs", "set", "scor", "float", "7"}).status, 0);
  Outcome after = run({"--headless", "--frames", "3", "--data-dir", data});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(run({"--data-dir", data, "prefs", "get", "scor"}).out, "7\n");
}

// A whole journey writes thousands of debug lines; without --verbose none reach the file.
TEST(FullDisk, TheLogFileKeepsOnlyWarnings) {
  TempDir dir;
  cli_support::writeFile(dir.path() / "journey.sds", journey::kScript);
  Outcome r = run({"--headless", "--dev", "--seed", "3", "--dt", "0.1", "--data-dir",
                   dir.str("data"), "--script", dir.str("journey.sds")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "data" / "sprintduel.log"), 0u);
}

// Under a file-size limit every write fails: the game is not ended by SIGXFSZ, the log warns
// once and goes on in memory, the save says it can't be written and exits 3, and what was
// saved before is all still there.
TEST(FullDisk, AFileSizeLimitCostsNoSavedProgress) {
  TempDir dir;
  const std::string data = dir.str("data");
  ASSERT_EQ(run({"--data-dir", data, "prefs", "set", "User0", "string", "Deniz"}).status, 0);
  ASSERT_EQ(run({"--data-dir", data, "prefs", "set", "UsersCount", "int", "1"}).status, 0);
  ASSERT_EQ(run({"--data-dir", data, "prefs", "set", "scor", "float", "4321"}).status, 0);
  // Room for the save to open (its shared-memory index is 32 KB) and for a few commits to its
  // journal, then none; the log's next line doesn't fit at all.
  constexpr rlim_t kLimit = 48 << 10;
  cli_support::writeFile(dir.path() / "data" / "sprintduel.log", std::string(kLimit - 10, '.'));
  // Coins added (with --dev) between scene loads: every load commits to the journal, which soon
  // can't grow.
  std::string script = "frames 3\nexpect scene 1\n";
  for (int i = 0; i < 30; ++i)
    script += "click ShopUpgrades\nclick AddCoins\nclick UpgradeBack\nscene 1\nframes 1\n";
  cli_support::writeFile(dir.path() / "race.sds", script);

  Outcome r = run({"--headless", "--verbose", "--dev", "--seed", "5", "--data-dir", data,
                   "--script", dir.str("race.sds")},
                  kLimit);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("could not be written"), std::string::npos) << r.err;
  size_t warnings = 0;
  for (size_t at = 0; (at = r.err.find("sprintduel.log can't be written", at)) != std::string::npos;
       ++at)
    ++warnings;
  EXPECT_EQ(warnings, 1u) << r.err;

  // Room again: the save opens as it is, with everything saved before.
  Outcome list = run({"--data-dir", data, "prefs", "list"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.err.find("could not be used"), std::string::npos) << list.err;
  EXPECT_NE(list.out.find("User0\tstring\tDeniz\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("scor\tfloat\t"), std::string::npos) << list.out;
}

TEST(BadInput, ScriptsAndLengthsARunCantHoldAreRefusedQuickly) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "folder");
  const std::string data = dir.str("data");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--headless", "--script", "/dev/zero", "--data-dir", data},
       "/dev/zero: the script is not a regular file (a device, pipe or socket)"},
      {{"--headless", "--script", dir.str("folder"), "--data-dir", data},
       dir.str("folder") + ": the script is a folder, not a file"},
      {{"--headless", "--seconds", "1e18", "--data-dir", data},
       "sprintduel: --seconds: 1e+18 s is more frames than a run can hold (1000000000000)"},
  };
  for (const auto& [args, why] : cases) {
    SCOPED_TRACE(why);
    Outcome r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(cli_support::firstLine(r.err), why);
  }
  EXPECT_FALSE(std::filesystem::exists(data));
}

TEST(BadInput, PrefsListEscapesControlCharacters) {
  TempDir dir;
  const std::string data = dir.str("data");
  ASSERT_EQ(run({"--data-dir", data, "prefs", "set", "fake\nscor\tfloat\t1", "string", "a\\b\x01"})
                .status,
            0);
  Outcome r = run({"--data-dir", data, "prefs", "list"});
  EXPECT_EQ(r.out, "fake\\nscor\\tfloat\\t1\tstring\ta\\\\b\\x01\n");
}
