#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Lines of the game, never shown to the player. Every line is kept in an in-memory ring (the
// latest kKeep, for tests and tools). Debug lines (the scripts write about 120 a second in a
// race) reach stderr and the log file only when verbose; notices (warnings and errors) always
// do. The file is capped at kMaxFileBytes with one rotated copy, so it can never take the room
// the save needs; a write the file refuses is dropped with one warning on stderr, and the file
// is not written again in this run.
class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void debug(std::string_view line);
  // A warning or error for the player's terminal as well (a broken save, a missing sound device).
  void notice(std::string_view line);

  void setVerbose(bool v);
  // Starts appending to `file`; a file already at the cap is rotated to `file`.1 first.
  bool openFile(const std::filesystem::path& file);
  void closeFile();

  // The most recent lines, oldest first (at most kKeep).
  std::vector<std::string> lines() const;
  size_t count(std::string_view line) const;  // how many of the kept lines equal `line`
  bool contains(std::string_view line) const { return count(line) > 0; }
  void clear();

  static constexpr size_t kKeep = 10000;
  static constexpr uint64_t kMaxFileBytes = 1u << 20;

 private:
  void write(std::string_view line, bool important);
  void toFile(std::string_view line);       // mu_ held
  bool rotate();                            // mu_ held
  void fileFailed(const std::string& why);  // mu_ held

  mutable std::mutex mu_;  // lines may come from worker threads (ad network, store)
  // A ring of kKeep lines: a new line reuses the oldest one's storage, so logging every frame
  // allocates nothing once the ring is full.
  std::vector<std::string> lines_;
  size_t next_ = 0;  // where the next line goes once the ring is full
  bool verbose_ = false;
  int fd_ = -1;
  std::filesystem::path path_;
  uint64_t fileBytes_ = 0;
};

}  // namespace engine
