#include "platform/store/save_file.hpp"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>

namespace engine::store_detail {
namespace fs = std::filesystem;

namespace {

constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;  // another process (the prefs tool) may hold the lock

// The value column has no declared type, so each value keeps the storage class it was bound
// with (a declared type such as ANY would mean numeric affinity and turn the text "12" into 12).
// Floats are REAL: widening a float to double and narrowing it back is exact. SQLite stores a
// NaN as NULL; it reads back as a quiet NaN. The checks keep hand edits from storing rows the
// game can't read.
constexpr const char* kCreateSchema = R"sql(
BEGIN;
CREATE TABLE prefs(
  key TEXT PRIMARY KEY NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),
  value CHECK ((type = 'int' AND typeof(value) = 'integer'
                AND value BETWEEN -2147483648 AND 2147483647)
            OR (type = 'float' AND typeof(value) IN ('real', 'null'))
            OR (type = 'string' AND typeof(value) = 'text'))
) WITHOUT ROWID;
PRAGMA user_version = 1;
COMMIT;
)sql";

// Thrown while checking a save that exists but can't be used as it is.
struct Broken {
  std::string reason;
};

std::string quoted(const fs::path& p) {
  return "'" + p.string() + "'";
}

struct Db {
  sqlite3* p = nullptr;
  Db() = default;
  Db(Db&& o) noexcept : p(o.release()) {}
  Db& operator=(Db&&) = delete;
  ~Db() {
    if (p) sqlite3_close_v2(p);
  }
  sqlite3* release() { return std::exchange(p, nullptr); }
};

struct Stmt {
  sqlite3_stmt* p = nullptr;
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt() { sqlite3_finalize(p); }
  Stmt(sqlite3* db, const char* sql, const fs::path& file);
};

// A stored double as the game's float; one beyond a float's range becomes the infinity of its
// sign instead of an undefined conversion.
float toFloat(double d) {
  if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
    return std::copysign(std::numeric_limits<float>::infinity(), float(d > 0 ? 1 : -1));
  return static_cast<float>(d);
}

// Size check on the header, to tell a cut-off file from other damage.
bool looksTruncated(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 100> h{};
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return true;
  auto be32 = [&](size_t at) {
    return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 |
           uint32_t(h[at + 3]);
  };
  uint64_t pageSize = uint32_t(h[16]) << 8 | h[17];
  if (pageSize == 1) pageSize = 65536;
  std::error_code ec;
  const uint64_t size = fs::file_size(file, ec);
  if (ec || pageSize < 512) return false;
  if (size % pageSize != 0) return true;
  const uint32_t pages = be32(28);
  const bool pagesValid = pages != 0 && be32(24) == be32(92);
  return pagesValid && uint64_t(pages) * pageSize > size;
}

// Maps a failed SQLite call on an existing save: damage means Broken (the file goes aside),
// anything else (I/O, permissions, locks) is a StoreError that leaves the file alone.
[[noreturn]] void fail(sqlite3* db, int rc, const fs::path& file) {
  if ((rc & 0xff) == SQLITE_NOTADB) throw Broken{"not a database"};
  if ((rc & 0xff) == SQLITE_CORRUPT) throw Broken{looksTruncated(file) ? "truncated" : "corrupt"};
  throw StoreError("cannot use the save " + quoted(file) + ": " +
                   (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

Stmt::Stmt(sqlite3* db, const char* sql, const fs::path& file) {
  const int rc = sqlite3_prepare_v2(db, sql, -1, &p, nullptr);
  if (rc != SQLITE_OK) fail(db, rc, file);
}

bool step(sqlite3* db, Stmt& s, const fs::path& file) {
  const int rc = sqlite3_step(s.p);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db, rc, file);
}

std::string columnText(Stmt& s, int col) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.p, col));
  const int n = sqlite3_column_bytes(s.p, col);
  return t ? std::string(t, size_t(n)) : std::string();
}

void exec(sqlite3* db, const char* sql, const fs::path& file) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(db, rc, file);
}

void checkHeader(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) throw StoreError("cannot read the save " + quoted(file) + ": " + ec.message());
  if (size == 0) return;  // SQLite treats an empty file as an empty database
  static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                      'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  std::array<char, 16> head{};
  std::ifstream in(file, std::ios::binary);
  if (!in) throw StoreError("cannot read the save " + quoted(file));
  in.read(head.data(), head.size());
  if (in.gcount() < 16 || std::memcmp(head.data(), kMagic, 16) != 0) {
    throw Broken{"not a database"};
  }
  if (size < 100) throw Broken{"truncated"};
}

Db openDb(const fs::path& file, bool create) {
  Db db;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(file.c_str(), &db.p, flags, nullptr);
  if (rc != SQLITE_OK) fail(db.p, rc, file);
  // SQLite falls back to read-only for a write-protected file; every write would fail later.
  if (sqlite3_db_readonly(db.p, "main") == 1) {
    throw StoreError("the save " + quoted(file) + " is read-only");
  }
  sqlite3_busy_timeout(db.p, kBusyTimeoutMs);
  return db;
}

// Checks the save's integrity and schema and reads its rows. Returns false for an empty
// database that still needs the schema.
bool inspect(sqlite3* db, const fs::path& file,
             std::vector<std::pair<std::string, PrefValue>>& rows) {
  {
    Stmt s(db, "PRAGMA quick_check", file);
    if (!step(db, s, file) || columnText(s, 0) != "ok") {
      throw Broken{looksTruncated(file) ? "truncated" : "corrupt"};
    }
  }
  int version = 0;
  {
    Stmt s(db, "PRAGMA user_version", file);
    if (step(db, s, file)) version = sqlite3_column_int(s.p, 0);
  }
  std::vector<std::pair<std::string, std::string>> objects;
  {
    Stmt s(db, "SELECT type, name FROM sqlite_master", file);
    while (step(db, s, file)) objects.emplace_back(columnText(s, 0), columnText(s, 1));
  }
  if (version == 0 && objects.empty()) return false;
  if (version == 0) throw Broken{"unexpected schema"};
  if (version != kSchemaVersion) {
    throw Broken{"unexpected schema version " + std::to_string(version)};
  }
  const std::vector<std::pair<std::string, std::string>> ours = {{"table", "prefs"}};
  if (objects != ours) throw Broken{"unexpected schema"};
  {
    std::vector<std::string> columns;
    Stmt s(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", file);
    while (step(db, s, file)) columns.push_back(columnText(s, 0));
    if (columns != std::vector<std::string>{"key", "type", "value"}) {
      throw Broken{"unexpected schema"};
    }
  }
  Stmt s(db, "SELECT key, type, value FROM prefs", file);
  while (step(db, s, file)) {
    const int valueType = sqlite3_column_type(s.p, 2);  // before any conversion
    const auto type = parseTypeName(columnText(s, 1));
    if (sqlite3_column_type(s.p, 0) != SQLITE_TEXT || !type) throw Broken{"invalid entry"};
    std::string key = columnText(s, 0);
    switch (*type) {
      case PrefType::Int: {
        const sqlite3_int64 v = sqlite3_column_int64(s.p, 2);
        if (valueType != SQLITE_INTEGER || v < std::numeric_limits<int32_t>::min() ||
            v > std::numeric_limits<int32_t>::max()) {
          throw Broken{"invalid entry"};
        }
        rows.emplace_back(std::move(key), int32_t(v));
        break;
      }
      case PrefType::Float:
        if (valueType == SQLITE_NULL) {
          rows.emplace_back(std::move(key), std::numeric_limits<float>::quiet_NaN());
        } else if (valueType == SQLITE_FLOAT) {
          rows.emplace_back(std::move(key), toFloat(sqlite3_column_double(s.p, 2)));
        } else {
          throw Broken{"invalid entry"};
        }
        break;
      case PrefType::String:
        if (valueType != SQLITE_TEXT) throw Broken{"invalid entry"};
        rows.emplace_back(std::move(key), columnText(s, 2));
        break;
    }
  }
  return true;
}

// One row of a damaged save as the game can use it: the declared type when the value fits it,
// else the type of the value itself (text under "float" is kept as the string it is). Rows with
// no text key or a value of no type of ours (NULL outside "float", a blob, a 64-bit integer)
// can't be read.
std::optional<PrefValue> salvageValue(sqlite3_stmt* s) {
  const auto declared =
      parseTypeName(sqlite3_column_type(s, 1) == SQLITE_TEXT
                        ? std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                                           size_t(sqlite3_column_bytes(s, 1)))
                        : std::string_view());
  auto asInt = [&]() -> std::optional<PrefValue> {
    const sqlite3_int64 v = sqlite3_column_int64(s, 2);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      return std::nullopt;
    return PrefValue(int32_t(v));
  };
  switch (sqlite3_column_type(s, 2)) {
    case SQLITE_INTEGER:
      if (declared == PrefType::Float) return PrefValue(float(sqlite3_column_int64(s, 2)));
      return asInt();
    case SQLITE_FLOAT:
      return PrefValue(toFloat(sqlite3_column_double(s, 2)));
    case SQLITE_TEXT: {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
      return PrefValue(std::string(t, size_t(sqlite3_column_bytes(s, 2))));
    }
    case SQLITE_NULL:
      if (declared == PrefType::Float) return PrefValue(std::numeric_limits<float>::quiet_NaN());
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Reads the rows of prefs in `order` until the end or the first damage; a damaged page in the
// middle of the table stops one direction, so the caller reads from both ends.
void salvageScan(sqlite3* db, const char* order, std::map<std::string, PrefValue>& rows) {
  const std::string sql = std::string("SELECT key, type, value FROM prefs ORDER BY key ") + order;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return;
  }
  while (sqlite3_step(s) == SQLITE_ROW) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) continue;
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                    size_t(sqlite3_column_bytes(s, 0)));
    if (auto v = salvageValue(s)) rows.try_emplace(std::move(key), std::move(*v));
  }
  sqlite3_finalize(s);
}

// Every row that can still be read from the save kept aside at `file`, opened read-only so the
// kept file stays as it was.
std::vector<std::pair<std::string, PrefValue>> salvage(const fs::path& file) {
  std::map<std::string, PrefValue> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // Where locks always succeed (the browser's file system) closing would fold the kept journal
    // in and delete it, read-only or not.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Lets a file shorter than its header says be read up to its end.
    sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    salvageScan(db, "ASC", rows);
    salvageScan(db, "DESC", rows);
  }
  sqlite3_close_v2(db);
  return {std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end())};
}

void insertRows(sqlite3* db, const std::vector<std::pair<std::string, PrefValue>>& rows,
                const fs::path& file) {
  exec(db, "BEGIN", file);
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &s,
                              nullptr);
  for (const auto& [key, value] : rows) {
    if (rc != SQLITE_OK) break;
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_text(s, 2, typeName(typeOf(value)), -1, SQLITE_STATIC);
    if (const auto* i = std::get_if<int32_t>(&value)) {
      sqlite3_bind_int(s, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      if (std::isnan(*f)) {
        sqlite3_bind_null(s, 3);
      } else {
        sqlite3_bind_double(s, 3, double(*f));
      }
    } else {
      const auto& str = std::get<std::string>(value);
      sqlite3_bind_text64(s, 3, str.data(), str.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    rc = sqlite3_step(s);
    rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_OK) {
    std::string msg = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw StoreError("cannot write the rows kept from the old save into " + quoted(file) + ": " +
                     msg);
  }
  exec(db, "COMMIT", file);
}

void configure(sqlite3* db, const fs::path& file) {
  // journal_mode answers with the mode in force; it stays "delete" only where the file system
  // can't do WAL, and the save still works then.
  exec(db, "PRAGMA journal_mode = WAL", file);
  exec(db, "PRAGMA synchronous = NORMAL", file);
}

std::string timeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

fs::path withSuffix(const fs::path& p, const char* suffix) {
  fs::path r = p;
  r += suffix;
  return r;
}

}  // namespace

void prepareDataFolder(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw StoreError("cannot create the data folder " + quoted(dir) + ": " + ec.message());
  if (!fs::is_directory(dir, ec)) {
    throw StoreError("the data folder " + quoted(dir) + " is not a folder");
  }
  std::string probe = (dir / ".write-test-XXXXXX").string();
  const int fd = mkstemp(probe.data());
  if (fd < 0) {
    throw StoreError("the data folder " + quoted(dir) +
                     " is not writable: " + std::strerror(errno));
  }
  ::close(fd);
  ::unlink(probe.c_str());
}

fs::path moveAside(const fs::path& file) {
  const std::string base = file.filename().string() + ".broken-" + timeStamp();
  auto taken = [](const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
  };
  fs::path target;
  for (int n = 0;; ++n) {
    target = file.parent_path() / (n == 0 ? base : base + "-" + std::to_string(n));
    if (!taken(target) && !taken(withSuffix(target, "-wal")) &&
        !taken(withSuffix(target, "-shm"))) {
      break;
    }
  }
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    throw StoreError("cannot move the unreadable save " + quoted(file) + " aside: " + ec.message());
  }
  // A journal left beside a fresh save would be replayed into it, so it must go too.
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path from = withSuffix(file, suffix);
    if (!taken(from)) continue;
    fs::rename(from, withSuffix(target, suffix), ec);
    if (ec) {
      throw StoreError("cannot move " + quoted(from) + " aside (the save itself is now " +
                       quoted(target) + "): " + ec.message());
    }
  }
  return target;
}

OpenedSave openSave(const fs::path& file) {
  OpenedSave out;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(file, ec))) {
    try {
      checkHeader(file);
      Db db = openDb(file, false);
      // Closing would fold the journal into the file; a save found broken is kept as it was.
      sqlite3_db_config(db.p, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      const bool hasSchema = inspect(db.p, file, out.rows);
      sqlite3_db_config(db.p, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
      configure(db.p, file);
      if (!hasSchema) exec(db.p, kCreateSchema, file);
      out.db = db.release();
      return out;
    } catch (const Broken& b) {
      out.reason = b.reason;
      out.rows.clear();
    }
    // The connection is closed by now, so nothing of ours holds the file.
    out.movedAside = moveAside(file);
    out.rows = salvage(*out.movedAside);
  }
  Db db = openDb(file, true);
  try {
    configure(db.p, file);
    exec(db.p, kCreateSchema, file);
    // The rows kept are in the new save before the game starts, so a crash can't lose them.
    if (!out.rows.empty()) insertRows(db.p, out.rows, file);
  } catch (const Broken& b) {
    throw StoreError("cannot create the save " + quoted(file) + ": " + b.reason);
  }
  out.db = db.release();
  return out;
}

}  // namespace engine::store_detail
