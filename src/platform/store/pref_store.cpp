/*
 * Keeps typed preferences in memory and writes changes to SQLite in batches. A setter updates
 * values_ and queues the entry in dirty_; then either writerLoop() on its own thread or pump() on
 * the caller's takes the queue and hands copies to writeBatch(), which writes them as one
 * transaction. changeSeq_ counts changes and committedSeq_ how far they are saved, which tells
 * flush() when to stop waiting. The mutex guards what the writer shares, not lookups in values_,
 * so getters and setters belong on one thread. Choose the write mode before open().
 */
#include "platform/store/pref_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/store/save_file.hpp"

namespace engine {

namespace {

// The writer gathers changes for kBatchWindow after the first one, then commits them together;
// with the commit itself that stays within a quarter second of the change. After a failed commit
// (disk full, the save locked by another process) it waits kRetryDelay before trying again,
// unless flush() or close() asks sooner.

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// Call it before any further SQLite call on the connection, since sqlite3_errmsg describes the
// latest one.
std::string dbError(sqlite3* db, const char* what) {
  return std::string(what) + ": " + sqlite3_errmsg(db);
}

}  // namespace

// Relies on PrefType listing its values in the order of the variant's alternatives; reordering
// either one alone would mislabel saved rows.
PrefType typeOf(const PrefValue& v) {
  return static_cast<PrefType>(v.index());
}

const char* typeName(PrefType t) {
  switch (t) {
    case PrefType::Int:
      return "int";
    case PrefType::Float:
      return "float";
    case PrefType::String:
      return "string";
  }
  return "?";
}

std::optional<PrefType> parseTypeName(std::string_view name) {
  if (name == "int") return PrefType::Int;
  if (name == "float") return PrefType::Float;
  if (name == "string") return PrefType::String;
  return std::nullopt;
}

PrefStore::PrefStore() = default;

PrefStore::~PrefStore() {
  try {
    close();
  } catch (...) {
    // Nothing left to tell anyone from a destructor; close() has done what it could.
  }
}

StoreOpenReport PrefStore::open(const std::filesystem::path& dataDir) {
  if (db_) throw std::logic_error("PrefStore::open: already open");
  store_detail::prepareDataFolder(dataDir);
  StoreOpenReport report;
  report.file = dataDir / store_detail::kSaveFileName;
  store_detail::OpenedSave save = store_detail::openSave(report.file);
  // Prepared before any member takes the connection, so a failure leaves db_ null and open() can
  // be called again.
  if (sqlite3_prepare_v3(save.db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) !=
      SQLITE_OK) {
    std::string msg = dbError(save.db, "cannot prepare the save");
    sqlite3_close_v2(save.db);
    throw StoreError(msg + " (" + report.file.string() + ")");
  }
  report.movedAside = std::move(save.movedAside);
  report.reason = std::move(save.reason);
  report.keptRows = report.movedAside ? save.rows.size() : 0;

  // Keys set before open() win over the save; they are dirty already and get written.
  for (auto& [key, value] : save.rows) {
    // try_emplace leaves an existing entry alone, and loaded rows are not marked dirty, so opening
    // alone causes no write.
    values_.try_emplace(std::move(key), Entry{std::move(value)});
  }
  db_ = save.db;
  {
    std::lock_guard lk(mutex_);
    stop_ = false;
    writerRunning_ = true;
  }
  // The thread starts last because it may write at once, using db_ and upsert_, when keys were set
  // before open().
  if (mode_ == WriteMode::Thread) {
    writer_ = std::thread([this] { writerLoop(); });
  } else if (!dirty_.empty()) {
    // Restarts the batch window, which otherwise would count from a change made before the save
    // was open.
    firstDirty_ = Clock::now();
  }
  return report;
}

void PrefStore::setWriteMode(WriteMode mode) {
  if (db_) throw std::logic_error("PrefStore::setWriteMode: the save is open already");
  mode_ = mode;
}

// The window runs from the first queued change, not the latest, so steady changes can't postpone a
// commit for good. If it were 100 ms, changes at 0 and 90 ms would both be due at 100 ms.
void PrefStore::pump(Clock::time_point now) {
  if (mode_ != WriteMode::Pumped || !db_ || dirty_.empty()) return;
  if (now - firstDirty_ < kBatchWindow || now < retryAt_) return;
  commitNow(now);
}

// Takes no lock, because this mode has no writer thread. It must stay unreachable in Thread mode.
void PrefStore::commitNow(Clock::time_point now) {
  std::vector<Node*> taken;
  taken.swap(dirty_);
  const uint64_t seq = changeSeq_;
  ++attemptsStarted_;
  std::vector<std::pair<std::string, PrefValue>> batch;
  batch.reserve(taken.size());
  for (Node* n : taken) {
    batch.emplace_back(n->first, n->second.value);
    n->second.dirty = false;
  }
  std::string err;
  if (writeBatch(batch, err)) {
    committedSeq_ = seq;
    ++stats_.batches;
    stats_.rows += batch.size();
    lastError_.clear();
    if (onCommit_) onCommit_();
  } else {
    lastFailedAttempt_ = attemptsStarted_;
    lastError_ = err;
    // Requeuing also restarts firstDirty_, so the next pump() attempt waits for both the batch
    // window and the retry delay.
    for (Node* n : taken) markDirty(*n);
    retryAt_ = now + kRetryDelay;
  }
}

// Nothing is converted: a key holding the float 1.0 returns def here, just like a missing key.
int32_t PrefStore::getInt(std::string_view key, int32_t def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* v = std::get_if<int32_t>(&it->second.value);
  return v ? *v : def;
}

float PrefStore::getFloat(std::string_view key, float def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* v = std::get_if<float>(&it->second.value);
  return v ? *v : def;
}

std::string PrefStore::getString(std::string_view key, std::string_view def) const {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* v = std::get_if<std::string>(&it->second.value)) return *v;
  }
  return std::string(def);
}

PrefStore::Node& PrefStore::node(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.try_emplace(std::string(key)).first;
  return *it;
}

// The flag is true exactly while the entry is queued, so a key set many times takes one place in
// dirty_. In Thread mode the caller must hold mutex_. The queue stores pointers, so entries in
// values_ must not be erased or moved.
void PrefStore::markDirty(Node& n) {
  if (n.second.dirty) return;
  n.second.dirty = true;
  dirty_.push_back(&n);
  // Only the first change wakes the writer or starts the window; later ones join that batch.
  if (dirty_.size() != 1) return;
  if (mode_ == WriteMode::Thread) {
    wake_.notify_one();
  } else {
    firstDirty_ = Clock::now();
  }
}

// The setters only record the change; the writer thread does the disk work.
template <class T>
void PrefStore::setNumber(std::string_view key, T v) {
  // The lookup can precede the lock because the writer reaches entries through dirty_ and never
  // searches the map. The assignment can't, since the writer copies values under the mutex.
  // Setting an equal value still queues a write.
  Node& n = node(key);
  std::lock_guard lk(mutex_);
  n.second.value = v;
  ++changeSeq_;
  markDirty(n);
}

void PrefStore::setInt(std::string_view key, int32_t v) {
  setNumber(key, v);
}
void PrefStore::setFloat(std::string_view key, float v) {
  setNumber(key, v);
}

void PrefStore::setString(std::string_view key, std::string_view v) {
  Node& n = node(key);
  Entry& e = n.second;
  std::lock_guard lk(mutex_);
  if (auto* s = std::get_if<std::string>(&e.value)) {
    s->assign(v);  // keeps the buffer of a string rewritten every frame
  } else {
    e.value.emplace<std::string>(v);
  }
  ++changeSeq_;
  markDirty(n);
}

std::optional<PrefValue> PrefStore::find(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second.value;
}

// Accepts plain decimal suffixes only: with prefix "slot" and below 10, "slot3" gives 3, while
// "slot", "slot03", "slotx" and "slot12" are skipped.
std::vector<int32_t> PrefStore::storedIndices(std::string_view prefix, int32_t below) const {
  std::vector<int32_t> out;
  for (const auto& [key, entry] : values_) {
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
    std::string_view digits = std::string_view(key).substr(prefix.size());
    // Ten digits can't overflow the 64-bit sum, and the later test against below makes the
    // narrowing cast fit. Refusing leading zeros means no two keys give the same number.
    if (digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) continue;
    int64_t n = 0;
    bool ok = true;
    for (char c : digits) {
      if (c < '0' || c > '9') {
        ok = false;
        break;
      }
      n = n * 10 + (c - '0');
    }
    if (ok && n < below) out.push_back(static_cast<int32_t>(n));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::pair<std::string, PrefValue>> PrefStore::entries() const {
  std::vector<std::pair<std::string, PrefValue>> out;
  out.reserve(values_.size());
  for (const auto& [key, e] : values_) out.emplace_back(key, e.value);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

// Returns after success or failure alike; lastError() tells them apart.
void PrefStore::flush() {
  if (mode_ == WriteMode::Pumped) {
    // One attempt, as with the writer: a refused write stays queued for pump() to retry.
    if (db_ && !dirty_.empty()) commitNow(Clock::now());
    return;
  }
  std::unique_lock lk(mutex_);
  if (!writerRunning_) return;
  const uint64_t target = changeSeq_;
  if (committedSeq_ >= target) return;
  const uint64_t started = attemptsStarted_;
  flushWanted_ = true;
  wake_.notify_one();
  // An attempt already running may lack the newest changes, so its failure doesn't end the wait.
  // If started is 4, a failure of attempt 4 is ignored and one of attempt 5 returns.
  done_.wait(lk, [&] { return committedSeq_ >= target || lastFailedAttempt_ > started; });
}

// The order matters: pending changes need the statement, and the statement must be finalized
// before the connection can really close. A second call finds nothing to do. If the last attempt
// fails, those changes stay unsaved and lastError() holds the reason.
void PrefStore::close() {
  if (mode_ == WriteMode::Pumped) flush();
  if (writer_.joinable()) {
    {
      std::lock_guard lk(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    writer_.join();  // the writer commits what is left before it ends
    std::lock_guard lk(mutex_);
    writerRunning_ = false;
  }
  if (upsert_) {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
  }
  if (db_) {
    sqlite3_close_v2(db_);  // the last connection checkpoints the WAL into the save
    db_ = nullptr;
  }
}

std::string PrefStore::lastError() const {
  std::lock_guard lk(mutex_);
  return lastError_;
}

PrefStore::WriterStats PrefStore::writerStats() const {
  std::lock_guard lk(mutex_);
  return stats_;
}

// Holds the mutex except while waiting, writing or running the callback. Each round waits for
// work, gathers a batch, writes it and wakes flush().
void PrefStore::writerLoop() {
  std::vector<Node*> taken;
  std::vector<std::pair<std::string, PrefValue>> batch;
  bool retrying = false;
  std::unique_lock lk(mutex_);
  for (;;) {
    // After a failure dirty_ is not empty, so the wait below would return at once and retry
    // without pause.
    if (retrying) wake_.wait_for(lk, kRetryDelay, [&] { return stop_ || flushWanted_; });
    wake_.wait(lk, [&] { return stop_ || flushWanted_ || !dirty_.empty(); });
    if (dirty_.empty()) {
      // Every change so far is committed: a failed batch would still be in dirty_.
      committedSeq_ = changeSeq_;
      flushWanted_ = false;
      done_.notify_all();
      if (stop_) return;
      continue;
    }
    // Let the changes that follow the first one join its transaction.
    if (!retrying) {
      wake_.wait_for(lk, kBatchWindow, [&] { return stop_ || flushWanted_; });
    }
    // Cleared before the write, so a flush() arriving during it sets the flag again and gets a
    // prompt round of its own.
    flushWanted_ = false;
    taken.swap(dirty_);
    // Read under the same lock as the swap, so seq covers exactly the changes taken so far.
    const uint64_t seq = changeSeq_;
    const uint64_t attempt = ++attemptsStarted_;
    for (Node* n : taken) {
      // Copying the value lets setters go on during the disk work, and clearing the flag lets a
      // key changed meanwhile queue again.
      batch.emplace_back(n->first, n->second.value);
      n->second.dirty = false;
    }
    lk.unlock();
    std::string err;
    const bool ok = writeBatch(batch, err);
    lk.lock();
    if (ok) {
      committedSeq_ = std::max(committedSeq_, seq);
      ++stats_.batches;
      stats_.rows += batch.size();
      lastError_.clear();
      if (onCommit_) {
        // Unlocked so that the callback can call functions that take the mutex, such as
        // lastError(), without deadlock.
        lk.unlock();
        onCommit_();
        lk.lock();
      }
    } else {
      // Keep the changes queued; a key set again meanwhile is queued already.
      lastFailedAttempt_ = attempt;
      lastError_ = err;
      for (Node* n : taken) markDirty(*n);
    }
    retrying = !ok;
    taken.clear();
    batch.clear();
    done_.notify_all();
    // When stopping, changes that arrived during the write get another round, but a failed write
    // ends the thread rather than holding up close().
    if (stop_ && (!ok || dirty_.empty())) return;
  }
}

// Saves the whole batch or none of it. BEGIN IMMEDIATE asks for the write lock up front, so a save
// locked elsewhere fails before any row is bound. Runs without mutex_, so it must use only the
// batch, db_ and upsert_.
bool PrefStore::writeBatch(const std::vector<std::pair<std::string, PrefValue>>& batch,
                           std::string& err) {
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    err = dbError(db_, "cannot start writing the save");
    return false;
  }
  for (const auto& [key, value] : batch) {
    // SQLITE_STATIC means SQLite keeps the pointer without copying; the batch outlives the step,
    // and the bindings are cleared before the next row.
    sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_text(upsert_, 2, typeName(typeOf(value)), -1, SQLITE_STATIC);
    if (const auto* i = std::get_if<int32_t>(&value)) {
      sqlite3_bind_int(upsert_, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      // SQLite keeps no NaN; NULL stands for it and reads back as NaN.
      if (std::isnan(*f)) {
        sqlite3_bind_null(upsert_, 3);
      } else {
        // Every float is exact as a double, so the stored number narrows back to the same value.
        sqlite3_bind_double(upsert_, 3, double(*f));
      }
    } else {
      // std::string::data() is never null, so an empty string binds as '' rather than NULL.
      const auto& s = std::get<std::string>(value);
      sqlite3_bind_text64(upsert_, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
      // The message is read before ROLLBACK, which would replace it.
      err = dbError(db_, "cannot write the save");
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    err = dbError(db_, "cannot commit the save");
    // A failed COMMIT can leave the transaction open, and then the next BEGIN would fail too.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

}  // namespace engine
