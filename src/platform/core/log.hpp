#pragma once
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Debug lines of the game: kept in memory (the latest ones, for tests and tools), echoed to
// stderr when verbose, and appended to a log file in the data folder. Never shown to the player.
class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void debug(std::string_view line);
  // A line for the player's terminal as well (a broken save, a missing sound device).
  void notice(std::string_view line);

  void setVerbose(bool v) { verbose_ = v; }
  // Starts appending to `file`; an older file over the size cap is rotated to `file`.1.
  bool openFile(const std::filesystem::path& file);
  void closeFile();

  // The most recent lines, oldest first (at most kKeep).
  std::vector<std::string> lines() const;
  size_t count(std::string_view line) const;  // how many of the kept lines equal `line`
  bool contains(std::string_view line) const { return count(line) > 0; }
  void clear();

  static constexpr size_t kKeep = 4096;
  static constexpr long kMaxFileBytes = 8L << 20;

 private:
  void write(std::string_view line, bool toStderr);

  mutable std::mutex mu_;  // lines may come from worker threads (ad network, store)
  // A ring of kKeep lines: a new line reuses the oldest one's storage, so logging every frame
  // allocates nothing once the ring is full.
  std::vector<std::string> lines_;
  size_t next_ = 0;  // where the next line goes once the ring is full
  bool verbose_ = false;
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  long fileBytes_ = 0;
};

}  // namespace engine
