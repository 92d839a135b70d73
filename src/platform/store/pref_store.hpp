#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefType { Int, Float, String };
using PrefValue = std::variant<int32_t, float, std::string>;  // index matches PrefType

PrefType typeOf(const PrefValue& v);
const char* typeName(PrefType t);  // "int", "float", "string"
std::optional<PrefType> parseTypeName(std::string_view name);

// The data folder or the save in it cannot be used.
struct StoreError : std::runtime_error {
  using runtime_error::runtime_error;
};

// What open() found; the caller logs it and tells the player when a save was moved aside.
struct StoreOpenReport {
  std::filesystem::path file;                       // the save file in use
  std::optional<std::filesystem::path> movedAside;  // set when an unreadable save was kept aside
  std::string reason;   // why it was moved aside ("not a database", "truncated", ...)
  size_t keptRows = 0;  // rows of the save set aside that the new save starts with
};

// How changes reach the save. Thread: a writer thread of the store's own. Pumped: no thread; the
// main loop calls pump() every frame and the commit happens there, on the same schedule (for
// builds without threads, such as the browser's).
enum class WriteMode { Thread, Pumped };
#ifdef SD_NO_THREADS
inline constexpr WriteMode kDefaultWriteMode = WriteMode::Pumped;
#else
inline constexpr WriteMode kDefaultWriteMode = WriteMode::Thread;
#endif

// The game's preferences: typed values under exact keys, served from memory on the main thread.
// After open(), one writer thread persists the keys changed since its last write to
// <dataDir>/prefs.db (SQLite, WAL, synchronous=NORMAL) within a quarter second of the change.
// All public members are for the main thread only.
class PrefStore {
 public:
  using Clock = std::chrono::steady_clock;
  PrefStore();   // memory only until open()
  ~PrefStore();  // flushes and stops the writer
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Loads <dataDir>/prefs.db (creating the folder and the file as needed) and starts the writer.
  // A save that can't be read as it is is renamed aside, never overwritten, and a new one started
  // with every row of it that can still be read.
  // Throws StoreError naming the folder or file when they can't be used. Keys already set in
  // memory keep their values and are written to the save.
  StoreOpenReport open(const std::filesystem::path& dataDir);
  bool persistent() const { return db_ != nullptr; }

  // Chosen before open() (std::logic_error after).
  void setWriteMode(WriteMode mode);
  WriteMode writeMode() const { return mode_; }
  // Pumped mode: commits the changes once the first of them is kBatchWindow old (a failed
  // commit is tried again kRetryDelay later). Does nothing in Thread mode or before open().
  void pump(Clock::time_point now = Clock::now());
  // Called after each commit that succeeded, on the thread that made it (the main thread in
  // Pumped mode): the browser copies the file system to lasting storage there.
  void onCommit(std::function<void()> fn) { onCommit_ = std::move(fn); }

  static constexpr auto kBatchWindow = std::chrono::milliseconds(200);
  static constexpr auto kRetryDelay = std::chrono::seconds(1);

  int32_t getInt(std::string_view key, int32_t def = 0) const;
  float getFloat(std::string_view key, float def = 0.0f) const;
  std::string getString(std::string_view key, std::string_view def = {}) const;
  void setInt(std::string_view key, int32_t v);
  void setFloat(std::string_view key, float v);
  void setString(std::string_view key, std::string_view v);

  std::optional<PrefValue> find(std::string_view key) const;       // the stored value, any type
  std::vector<std::pair<std::string, PrefValue>> entries() const;  // every key, sorted by key
  // The indices i in 0..below-1, ascending, whose key `prefix` + i in decimal (no leading
  // zeros) is stored, of any type. Costs what the stored keys cost, whatever `below` is.
  std::vector<int32_t> storedIndices(std::string_view prefix, int32_t below) const;

  // Blocks until every write made before the call is committed (no-op in memory). A commit in
  // WAL mode with synchronous=NORMAL survives a crash of the process; a power cut may lose the
  // last commits but never corrupts the save. If the disk refuses the write, flush() returns
  // after one failed attempt and lastError() says why; the changes stay queued for retry.
  void flush();
  void close();  // flush, stop the writer, close the database (idempotent; the destructor calls it)

  // Last failure of the writer, empty when its last attempt succeeded.
  std::string lastError() const;

  // Counters of the writer, for diagnostics and tests.
  struct WriterStats {
    uint64_t batches = 0;  // committed transactions
    uint64_t rows = 0;     // rows written by them
  };
  WriterStats writerStats() const;

 private:
  struct Entry {
    PrefValue value;     // written on the main thread under mutex_, read by the writer under it
    bool dirty = false;  // guarded by mutex_
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };
  // Nodes never move or go away, so the writer can keep pointers to them.
  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
  using Node = Map::value_type;

  Node& node(std::string_view key);  // finds or adds the key
  void markDirty(Node& n);           // mutex_ held
  template <class T>
  void setNumber(std::string_view key, T v);
  void writerLoop();
  void commitNow(Clock::time_point now);  // Pumped mode
  bool writeBatch(const std::vector<std::pair<std::string, PrefValue>>& batch, std::string& err);

  Map values_;  // main thread; see Entry for what the writer may touch

  sqlite3* db_ = nullptr;  // used by the writer thread only while it runs
  sqlite3_stmt* upsert_ = nullptr;
  std::thread writer_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // to the writer: dirty keys, flush or stop
  std::condition_variable done_;  // to flush(): an attempt finished
  std::vector<Node*> dirty_;      // changed since the writer's last swap
  uint64_t changeSeq_ = 0;        // number of sets so far
  uint64_t committedSeq_ = 0;     // every set up to this one is committed
  uint64_t attemptsStarted_ = 0;
  uint64_t lastFailedAttempt_ = 0;  // number of the last attempt that failed, 0 for none
  bool flushWanted_ = false;
  bool stop_ = false;
  bool writerRunning_ = false;
  std::string lastError_;
  WriterStats stats_;

  WriteMode mode_ = kDefaultWriteMode;
  Clock::time_point firstDirty_{};  // Pumped: when dirty_ last went from empty to not
  Clock::time_point retryAt_{};     // Pumped: no attempt before this after a failure
  std::function<void()> onCommit_;
};

}  // namespace engine
