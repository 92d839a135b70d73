/*
 * Drives PrefStore through its public calls and checks the outcome through its own getters and,
 * where the disk matters, through Peek, a second SQLite connection to the same prefs.db. The usual
 * path is a set, then a flush, pump, close or destruction that commits, then a read by Peek or by
 * a new store. Fixture tests share no state, since each gets an empty folder of its own. Failures
 * are brought about from outside the store: a write lock held by the other connection, damaged
 * files, folders without write permission, and a child process killed while it writes.
 */
#include "platform/store/pref_store.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <thread>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// not as an error.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The length is passed on explicitly, so zero bytes are written too, and
// the stream closes on return, before a store gets to open the file.
void writeBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A second connection to the save, as another tool would open it.
class Peek {
 public:
  // Without SQLITE_OPEN_CREATE a missing save is a test failure rather than a new empty database,
  // so a Peek must be made after the store has created its file.
  explicit Peek(const fs::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
    }
    // A read or write that meets a lock waits up to a second for it to clear instead of failing at
    // once.
    sqlite3_busy_timeout(db_, 1000);
  }
  ~Peek() { sqlite3_close(db_); }
  sqlite3* db() { return db_; }

  // The stored type and value of a key as text, or nullopt when the row is missing.
  std::optional<std::pair<std::string, std::string>> row(std::string_view key) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT type, CAST(value AS TEXT) FROM prefs WHERE key = ?1", -1,
                           &s, nullptr) != SQLITE_OK) {
      return std::nullopt;  // no table yet
    }
    // The key is bound with its length, so it needs no terminating zero and no quoting.
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    std::optional<std::pair<std::string, std::string>> out;
    if (sqlite3_step(s) == SQLITE_ROW) {
      // Both texts are copied into out here, because sqlite3_finalize frees the memory that
      // sqlite3_column_text points to.
      out.emplace(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                  reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    }
    sqlite3_finalize(s);
    return out;
  }

  // Gives the first column of the first row as text. A statement that does not compile or yields
  // no row gives "<error>", so the comparison in the test fails visibly.
  std::string scalar(const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string out = "<error>";
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Gives each test an empty folder, which the test may fill with a save, damage or lock.
class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name together keep test processes running side by side out of
    // each other's folders.
    dir_ =
        fs::temp_directory_path() / ("sd-store-" + std::to_string(getpid()) + "-" + info->name());
    // An earlier run that died may have left a folder of the same name, and its save would spoil
    // the tests of fresh stores.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // Write permission is given back first, since entries cannot be removed from a folder without
    // it. The error code keeps a failed cleanup from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  fs::path save() const { return dir_ / "prefs.db"; }
  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// Stricter than ==: floats must match bit for bit, so -0.0 read back as 0.0 counts as a loss. A
// NaN matches only a NaN with the same bits.
bool sameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a)) {
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  }
  return a == b;
}

// Used in failure messages. The type is shown beside the value, so an int 12 and a string "12" can
// be told apart.
std::string show(const PrefValue& v) {
  return std::visit(
      [](const auto& x) {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>) {
          return "string \"" + x + "\"";
        } else {
          return std::string(typeName(typeOf(PrefValue(x)))) + " " + std::to_string(x);
        }
      },
      v);
}

TEST_F(PrefStoreTest, FreshStoreReadsDefaults) {
  // This store is never opened, and the loop below holds it to the same defaults as the one on
  // disk.
  PrefStore memory;
  PrefStore disk;
  const StoreOpenReport report = disk.open(dir_ / "new" / "folder");
  EXPECT_EQ(report.file, dir_ / "new" / "folder" / "prefs.db");
  EXPECT_FALSE(report.movedAside);
  EXPECT_TRUE(fs::exists(report.file));
  EXPECT_FALSE(memory.persistent());
  EXPECT_TRUE(disk.persistent());
  for (PrefStore* s : {&memory, &disk}) {
    EXPECT_EQ(s->getFloat("scor"), 0.0f);
    EXPECT_EQ(s->getInt("secili"), 0);
    EXPECT_EQ(s->getInt("Moto0"), 0);
    EXPECT_EQ(s->getInt("PatternActive1"), 0);
    EXPECT_EQ(s->getString("RandomName"), "");
    EXPECT_EQ(s->getInt("Randomprcie", 7), 7);
    EXPECT_EQ(s->getFloat("jant", 2.5f), 2.5f);
    EXPECT_EQ(s->getString("User0", "none"), "none");
    EXPECT_FALSE(s->find("scor"));
    EXPECT_TRUE(s->entries().empty());
  }
}

TEST_F(PrefStoreTest, WriteReplacesValueAndType) {
  PrefStore s;
  s.setInt("Ac1", 5);
  EXPECT_EQ(s.getInt("Ac1"), 5);
  s.setFloat("Ac1", 1.0f);
  // The key now holds a float, so the int read falls back to its default of 0 and does not convert
  // 1.0 to 1.
  EXPECT_EQ(s.getInt("Ac1"), 0);
  EXPECT_EQ(s.getFloat("Ac1"), 1.0f);
  s.setInt("Ac1", 5);
  EXPECT_EQ(s.getInt("Ac1"), 5);
  EXPECT_EQ(s.find("Ac1"), PrefValue(int32_t{5}));

  // A read of another type gives the default it was handed, not a conversion.
  s.setString("RandomName", "12");
  s.setFloat("scor", 250.0f);
  EXPECT_EQ(s.getInt("RandomName", -1), -1);
  EXPECT_EQ(s.getFloat("RandomName", 3.5f), 3.5f);
  EXPECT_EQ(s.getInt("scor", -1), -1);
  EXPECT_EQ(s.getString("scor", "x"), "x");
  EXPECT_EQ(s.getFloat("Ac1", 9.0f), 9.0f);
  EXPECT_EQ(s.getString("Ac1", "d"), "d");
  s.setString("Ac1", "");
  // An empty string is a stored value, not a missing one, so the default "d" is not used.
  EXPECT_EQ(s.getString("Ac1", "d"), "");
  EXPECT_EQ(s.getInt("Ac1", 4), 4);
}

TEST_F(PrefStoreTest, KeysAreExact) {
  PrefStore s;
  s.setInt("Ac1", 5);
  // The length of 3 is needed: built from the literal alone, the view would end at the zero byte
  // and the key would be "a".
  s.setInt(std::string_view("a\0b", 3), 1);
  for (std::string_view other : {"ac1", "AC1", "Ac1 ", " Ac1", "Ac10", "Ac", ""}) {
    EXPECT_EQ(s.getInt(other, -1), -1) << '"' << other << '"';
  }
  EXPECT_EQ(s.getInt("a", -1), -1);
  EXPECT_EQ(s.getInt(std::string_view("a\0b", 3)), 1);
}

TEST_F(PrefStoreTest, UserBeyondCountIsEmpty) {
  PrefStore s;
  s.setInt("UsersCount", 1);
  s.setString("User0", "Ali");
  const int count = s.getInt("UsersCount", 0);
  // With a count of 1 the names run from User0 to User0, so User1 is missing and gives the
  // default.
  EXPECT_EQ(s.getString("User" + std::to_string(count), ""), "");
  EXPECT_EQ(s.getString("User" + std::to_string(count - 1), ""), "Ali");
}

TEST_F(PrefStoreTest, ValuesSurviveReopen) {
  // Values that a careless conversion would change: the int limits, negative zero, the smallest
  // subnormal float, text that looks like a number, text with a zero byte, SQL quotes and an empty
  // key.
  const std::vector<std::pair<std::string, PrefValue>> values = {
      {"Moto0", int32_t{1}},
      {"min", std::numeric_limits<int32_t>::min()},
      {"max", std::numeric_limits<int32_t>::max()},
      {"scor", 1350.0f},
      {"tenth", 0.1f},
      {"negzero", -0.0f},
      {"huge", std::numeric_limits<float>::max()},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"inf", -std::numeric_limits<float>::infinity()},
      {"empty", std::string()},
      {"digits", std::string("12")},
      {"User0", std::string("ほのか")},
      {"User1", std::string("حنيفى")},
      {"nul", std::string("a\0b", 3)},
      {"it's \"quoted\"'; DROP TABLE prefs; --", std::string("'); DROP TABLE prefs; --")},
      {"", std::string("empty key")},
  };
  {
    PrefStore s;
    s.open(dir_);
    s.setString("Ac1", "replaced below");
    s.setInt("Ac1", 5);
    s.setFloat("Ac1", 1.0f);  // the last type written is the one kept
    // Kept out of the list because sameValue compares bits, while all that is asked of a NaN is to
    // come back as a NaN.
    s.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    for (const auto& [k, v] : values) {
      std::visit(
          [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int32_t>) s.setInt(k, x);
            if constexpr (std::is_same_v<T, float>) s.setFloat(k, x);
            if constexpr (std::is_same_v<T, std::string>) s.setString(k, x);
          },
          v);
    }
  }  // the destructor commits
  PrefStore s;
  const StoreOpenReport report = s.open(dir_);
  EXPECT_FALSE(report.movedAside);
  for (const auto& [k, v] : values) {
    const auto got = s.find(k);
    ASSERT_TRUE(got) << k;
    EXPECT_TRUE(sameValue(*got, v)) << k << ": " << show(*got) << " instead of " << show(v);
  }
  EXPECT_EQ(s.find("Ac1"), PrefValue(1.0f));
  EXPECT_TRUE(std::isnan(s.getFloat("nan")));
  const auto all = s.entries();
  // The two extra rows are Ac1 and nan. Ac1 was set three times but is still one key, so 16 listed
  // values make 18 rows.
  EXPECT_EQ(all.size(), values.size() + 2);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; }));
  Peek peek(save());
  EXPECT_EQ(peek.scalar("SELECT count(*) FROM prefs"), std::to_string(values.size() + 2));
}

TEST_F(PrefStoreTest, KeysSetBeforeOpenWinAndArePersisted) {
  {
    PrefStore s;
    s.open(dir_);
    s.setFloat("scor", 100.0f);
    s.setInt("secili", 3);
  }
  {
    PrefStore s;
    s.setFloat("scor", 7.0f);  // memory only so far
    // Opening merges the two sides: scor is in both and keeps the 7 from memory, while secili is
    // only in the file and is read from it.
    s.open(dir_);
    EXPECT_EQ(s.getFloat("scor"), 7.0f);
    EXPECT_EQ(s.getInt("secili"), 3);
  }
  PrefStore s;
  s.open(dir_);
  // A third store has nothing in memory before it opens, so the 7 can only come from the file,
  // where it has replaced the 100.
  EXPECT_EQ(s.getFloat("scor"), 7.0f);
}

TEST_F(PrefStoreTest, WritesOnlyChangedKeys) {
  PrefStore s;
  s.open(dir_);
  for (int i = 0; i < 60; ++i) s.setInt("k" + std::to_string(i), i);
  s.flush();
  auto stats = s.writerStats();
  EXPECT_EQ(stats.rows, 60u);

  // A key rewritten every frame costs one row per batch, the others none.
  for (int frame = 0; frame < 1000; ++frame) s.setFloat("jant", float(frame % 5));
  s.setInt("k7", 70);
  s.flush();
  const auto after = s.writerStats();
  // A thousand sets of jant and one of k7 come down to two rows, as a batch writes the latest
  // value of a changed key.
  EXPECT_EQ(after.rows - stats.rows, 2u);
  EXPECT_EQ(after.batches - stats.batches, 1u);

  s.flush();  // nothing new: no empty transaction
  EXPECT_EQ(s.writerStats().batches, after.batches);
  Peek peek(save());
  // The last frame is 999, and 999 % 5 = 4, so the row must hold 4.0 and none of the values before
  // it.
  EXPECT_EQ(peek.row("jant"), std::make_pair(std::string("float"), std::string("4.0")));
  EXPECT_EQ(peek.row("k7"), std::make_pair(std::string("int"), std::string("70")));
}

TEST_F(PrefStoreTest, WriteReachesDiskWithoutFlush) {
  PrefStore s;
  s.open(dir_);
  Peek peek(save());
  s.setInt("Randomprcie", 1500);
  s.setString("RandomName", "Ayşe");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Polls up to a deadline, so the test ends as soon as the row appears. It waits for the later of
  // the two sets and then expects the earlier one to be there as well.
  while (!peek.row("RandomName") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(peek.row("Randomprcie"), std::make_pair(std::string("int"), std::string("1500")));
  EXPECT_EQ(peek.row("RandomName"), std::make_pair(std::string("string"), std::string("Ayşe")));
}

TEST_F(PrefStoreTest, FailedWriteIsReportedAndRetried) {
  PrefStore s;
  s.open(dir_);
  Peek other(save());
  // BEGIN IMMEDIATE takes the write lock at once, so the store cannot commit until this connection
  // rolls back.
  ASSERT_EQ(sqlite3_exec(other.db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s.setInt("secili", 4);
  s.flush();  // gives up after the lock wait instead of hanging the game
  EXPECT_NE(s.lastError(), "");
  EXPECT_EQ(s.getInt("secili"), 4);
  ASSERT_EQ(sqlite3_exec(other.db(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  // No key is set again before this flush, so the row can reach the file only if the failed write
  // was kept for another try.
  s.flush();
  EXPECT_EQ(s.lastError(), "");
  EXPECT_EQ(other.row("secili"), std::make_pair(std::string("int"), std::string("4")));
}

// Without a writer thread the main loop's pump() commits, on the writer's schedule: nothing
// before the batch window has passed since the first change, everything once it has.
TEST_F(PrefStoreTest, PumpedCommitsAfterTheBatchWindowAndTellsEachCommit) {
  PrefStore s;
  // The mode has to be chosen before the store is opened; the last line of this test shows the
  // same call throwing afterwards.
  s.setWriteMode(WriteMode::Pumped);
  int commits = 0;
  s.onCommit([&] { ++commits; });
  s.open(dir_);
  Peek peek(save());
  // The time is handed to pump() as an argument, so the test can step past the window without
  // sleeping.
  const auto t0 = PrefStore::Clock::now();
  s.setInt("scor", 100);
  s.setString("RandomName", "Ayşe");
  s.pump(t0);
  EXPECT_FALSE(peek.row("scor")) << "committed before the batch window";
  // The extra millisecond allows for the first set coming slightly after t0.
  s.pump(t0 + PrefStore::kBatchWindow + std::chrono::milliseconds(1));
  EXPECT_EQ(peek.row("scor"), std::make_pair(std::string("int"), std::string("100")));
  EXPECT_EQ(peek.row("RandomName"), std::make_pair(std::string("string"), std::string("Ayşe")));
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(s.writerStats().batches, 1u);
  // Far past the window, so only the lack of changes can hold a commit back.
  s.pump(t0 + std::chrono::seconds(5));
  EXPECT_EQ(commits, 1) << "nothing changed, nothing to commit";

  s.setInt("scor", 200);
  s.flush();  // a scene load or the exit: at once, whatever the window
  EXPECT_EQ(peek.row("scor"), std::make_pair(std::string("int"), std::string("200")));
  EXPECT_EQ(commits, 2);
  EXPECT_THROW(s.setWriteMode(WriteMode::Thread), std::logic_error);
}

TEST_F(PrefStoreTest, PumpedFailedCommitKeepsTheChangeAndRetriesLater) {
  PrefStore s;
  s.setWriteMode(WriteMode::Pumped);
  s.open(dir_);
  Peek other(save());
  ASSERT_EQ(sqlite3_exec(other.db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s.setInt("secili", 4);
  s.flush();
  EXPECT_NE(s.lastError(), "");
  ASSERT_EQ(sqlite3_exec(other.db(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  // Taken after the failed flush and with the lock already gone, so what holds the next pump back
  // is the retry delay and not the other connection.
  const auto now = PrefStore::Clock::now();
  s.pump(now);
  EXPECT_FALSE(other.row("secili")) << "retried before the retry delay";
  s.pump(now + PrefStore::kRetryDelay + std::chrono::milliseconds(1));
  EXPECT_EQ(s.lastError(), "");
  EXPECT_EQ(other.row("secili"), std::make_pair(std::string("int"), std::string("4")));
  s.setInt("secili", 5);
  // No pump runs after the last set, so this commit is the work of close() alone.
  s.close();  // the exit commits what is left
  EXPECT_EQ(other.row("secili"), std::make_pair(std::string("int"), std::string("5")));
}

struct BrokenCase {
  const char* name;
  std::function<void(const fs::path& dir)> make;  // leaves a prefs.db (and maybe more) in dir
  // Compared in full with the reason in the open report, so rewording a reason in the store means
  // changing it here too.
  const char* reason;
};

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string randomBytes(size_t n) {
  std::mt19937 rng(42);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng());
  return s;
}

// Creates the file when it is missing. A failed ASSERT returns from this helper only, so the
// calling test is marked as failed but carries on.
void makeSqlite(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(PrefStoreTest, BrokenSaveIsMovedAsideAndFreshOneStarted) {
  const std::vector<BrokenCase> cases = {
      {"garbage with a journal",
       [](const fs::path& d) {
         writeBytes(d / "prefs.db", randomBytes(8192));
         writeBytes(d / "prefs.db-wal", randomBytes(1000));
       },
       "not a database"},
      {"short text", [](const fs::path& d) { writeBytes(d / "prefs.db", "coins=100\n"); },
       "not a database"},
      {"truncated real save",
       [](const fs::path& d) {
         {
           // The inner scope closes the store before the file is cut, so the rows are in place and
           // no open connection writes to it afterwards.
           PrefStore s;
           s.open(d);
           for (int i = 0; i < 400; ++i)
             s.setString("k" + std::to_string(i), std::string(200, 'x'));
         }
         const auto size = fs::file_size(d / "prefs.db");
         // Half the size, rounded down to a multiple of 4096, so the cut falls between blocks:
         // 126976 / 2 = 63488, which becomes 15 * 4096 = 61440.
         fs::resize_file(d / "prefs.db", size / 2 / 4096 * 4096);
       },
       "truncated"},
      {"another program's database",
       [](const fs::path& d) {
         makeSqlite(d / "prefs.db",
                    "CREATE TABLE scores(name TEXT, points INT);"
                    "INSERT INTO scores VALUES('a', 1);");
       },
       "unexpected schema"},
      {"a newer schema version",
       [](const fs::path& d) {
         makeSqlite(d / "prefs.db",
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value);"
                    "PRAGMA user_version = 2;");
       },
       "unexpected schema version 2"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = dir_ / c.name;
    fs::create_directories(d);
    c.make(d);
    // The save and its journal are read before open(), which moves them, so that the copies can be
    // checked byte for byte.
    const std::string original = readBytes(d / "prefs.db");
    const bool hadWal = fs::exists(d / "prefs.db-wal");
    const std::string originalWal = hadWal ? readBytes(d / "prefs.db-wal") : "";
    {
      PrefStore s;
      const StoreOpenReport report = s.open(d);
      ASSERT_TRUE(report.movedAside);
      EXPECT_EQ(report.movedAside->parent_path(), d);
      // rfind with position 0 tries only the start of the name, so 0 means the name begins with
      // this prefix.
      EXPECT_EQ(report.movedAside->filename().string().rfind("prefs.db.broken-", 0), 0u);
      EXPECT_EQ(report.reason, c.reason);
      EXPECT_EQ(readBytes(*report.movedAside), original);
      if (hadWal) {
        fs::path wal = *report.movedAside;
        // The journal must carry the new name of its database plus "-wal", because SQLite looks
        // for it under that name. += appends without adding a path separator.
        wal += "-wal";
        EXPECT_EQ(readBytes(wal), originalWal);
      }
      s.setFloat("scor", 200.0f);
    }
    PrefStore again;
    // The save started in place of the broken one must itself open as sound and hold the value
    // just written.
    EXPECT_FALSE(again.open(d).movedAside);
    EXPECT_EQ(again.getFloat("scor"), 200.0f);
  }
}

TEST_F(PrefStoreTest, EachBrokenSaveKeepsItsOwnName) {
  std::vector<fs::path> aside;
  for (int i = 0; i < 3; ++i) {
    // Overwrites the good save that the previous pass left. That pass's store has been destroyed
    // by then, so no connection is open on the file.
    writeBytes(save(), "broken " + std::to_string(i));
    PrefStore s;
    aside.push_back(s.open(dir_).movedAside.value());
  }
  // All three were moved out of the same folder in quick succession. Finding each text again shows
  // that no later file took the name of an earlier one.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(readBytes(aside[i]), "broken " + std::to_string(i));
}

TEST_F(PrefStoreTest, UnusableFolderThrowsNamingIt) {
  writeBytes(dir_ / "file", "x");
  // The folder to open and the path the message must name.
  std::vector<std::pair<fs::path, fs::path>> bad = {
      {dir_ / "file" / "data", dir_ / "file" / "data"}};
  if (geteuid() != 0) {  // root writes through any mode bits
    fs::create_directories(dir_ / "locked");
    // Mode 0500 lets the owner list and enter the folder but create nothing in it.
    fs::permissions(dir_ / "locked", fs::perms(0500));
    bad.emplace_back(dir_ / "locked", dir_ / "locked");
    bad.emplace_back(dir_ / "locked" / "sub", dir_ / "locked" / "sub");
    fs::create_directories(dir_ / "readonly save");
    writeBytes(dir_ / "readonly save" / "prefs.db", "");
    fs::permissions(dir_ / "readonly save" / "prefs.db", fs::perms(0444));
    // Here the folder is usable and only the save is read-only, so the message must name the file,
    // not the folder.
    bad.emplace_back(dir_ / "readonly save", dir_ / "readonly save" / "prefs.db");
  }
  for (const auto& [dir, named] : bad) {
    PrefStore s;
    try {
      s.open(dir);
      // ADD_FAILURE lets the loop go on to the other folders, where FAIL would end the test.
      ADD_FAILURE() << "no error for " << dir;
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find(named.string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(s.persistent());
    s.setInt("still", 1);  // the store keeps working from memory
    EXPECT_EQ(s.getInt("still"), 1);
  }
  // TearDown widens the rights of dir_ alone, so this inner folder gets its own back here.
  if (geteuid() != 0) fs::permissions(dir_ / "locked", fs::perms::owner_all);
}

// The child flushes, tells the parent, then keeps writing until it is killed mid-stream.
TEST_F(PrefStoreTest, KillAfterFlushLosesNothingFlushed) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    try {
      PrefStore s;
      s.open(dir_);
      for (int i = 0; i < 20; ++i) s.setInt("Moto" + std::to_string(i), 1);
      s.setFloat("scor", 1350.0f);
      s.setString("User0", "ほのか");
      // The flush must return before the ready byte is sent, since the parent later demands just
      // the rows set up to this point.
      s.flush();
      const char ready = 1;
      if (write(pipeFds[1], &ready, 1) != 1) _exit(3);
      // Runs until the kill, so there is a steady supply of changes to commit. Taking i % 500
      // limits it to 500 keys, which keeps the save from growing without end.
      for (uint32_t i = 0;; ++i) {
        s.setInt("after" + std::to_string(i % 500), int32_t(i));
        s.setString("RandomName", std::string(100 + i % 100, 'n'));
        if (i % 64 == 0) usleep(50);
      }
    } catch (...) {
      // _exit ends the child on the spot. Letting the exception out would have a second copy of
      // the test runner carry on.
      _exit(2);
    }
  }
  ::close(pipeFds[1]);
  pollfd p{pipeFds[0], POLLIN, 0};
  char got = 0;
  // The 10 s limit turns a stuck child into a failure rather than a hang. If the child dies early,
  // its end of the pipe closes and read gives 0 instead of 1.
  const bool ready = poll(&p, 1, 10000) == 1 && read(pipeFds[0], &got, 1) == 1;
  if (ready) std::this_thread::sleep_for(std::chrono::milliseconds(450));  // a few batches on
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ::close(pipeFds[0]);
  // Checked only after the kill and the wait, so a failed start leaves no child behind.
  ASSERT_TRUE(ready) << "the child did not get as far as its flush";

  {
    Peek peek(save());
    // SQLite's own check comes first, in a scope that closes the connection before the store opens
    // the save.
    EXPECT_EQ(peek.scalar("PRAGMA quick_check"), "ok");
  }
  PrefStore s;
  EXPECT_FALSE(s.open(dir_).movedAside);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(s.getInt("Moto" + std::to_string(i)), 1) << i;
  EXPECT_EQ(s.getFloat("scor"), 1350.0f);
  EXPECT_EQ(s.getString("User0"), "ほのか");
  // A name containing "broken" would mean the store had set the save aside, which a kill in the
  // middle of writing must not cause.
  for (const std::string& name : filesInDir()) {
    EXPECT_EQ(name.find("broken"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace engine
