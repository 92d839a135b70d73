#pragma once
// Damaged saves of a player well into the game, each made from the same sound save, with the rows
// a new save must start from. Shared by the store's tests and the whole-game runs.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/pref_store.hpp"

namespace damaged_saves {

namespace fs = std::filesystem;
using Rows = std::map<std::string, engine::PrefValue>;

// The sound save every case starts from: progress in every key family and enough user names to
// fill several pages.
inline Rows baseRows() {
  Rows r;
  r["scor"] = 12345.0f;
  r["secili"] = int32_t(18);
  r["Moto0"] = int32_t(1);
  r["Moto18"] = int32_t(1);
  r["Coloruim18"] = int32_t(3);
  r["Coloruimwell18"] = int32_t(2);
  r["jant"] = 2.0f;
  r["Ac3"] = int32_t(5);
  r["PatternActive0"] = int32_t(1);
  r["gelendeger"] = int32_t(3);
  r["Hangisi"] = int32_t(1);
  r["Uprages2"] = int32_t(1);
  r["Sahnesecimi"] = int32_t(4);
  r["RandomName"] = std::string("Kerem");
  r["Randomprcie"] = int32_t(750);
  r["UsersCount"] = int32_t(300);
  for (int i = 0; i < 300; ++i)
    r["User" + std::to_string(i)] =
        std::string("Oyuncu ") + std::to_string(i) + std::string(60, '.');
  return r;
}

inline void sql(const fs::path& file, const std::string& statements) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, ("PRAGMA ignore_check_constraints = 1;" + statements).c_str(),
                              nullptr, nullptr, &msg);
  std::string why = msg ? msg : "";
  sqlite3_free(msg);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("damaged_saves: " + why);
}

inline void writeRows(engine::PrefStore& s, const Rows& rows) {
  for (const auto& [k, v] : rows) {
    if (const auto* i = std::get_if<int32_t>(&v)) s.setInt(k, *i);
    if (const auto* f = std::get_if<float>(&v)) s.setFloat(k, *f);
    if (const auto* str = std::get_if<std::string>(&v)) s.setString(k, *str);
  }
}

inline void makeBase(const fs::path& dir) {
  engine::PrefStore s;
  s.open(dir);
  writeRows(s, baseRows());
  s.close();  // checkpoints: everything is in prefs.db, no journal left
}

inline std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void writeAll(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}
inline uint32_t be32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
         uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}
inline uint32_t pageSize(const std::string& b) {
  const uint32_t p = uint32_t(uint8_t(b[16])) << 8 | uint8_t(b[17]);
  return p == 1 ? 65536 : p;
}

struct Case {
  const char* name;
  std::function<void(const fs::path& save)> damage;  // applied to the base save
  std::function<void(Rows&)> expect;  // turns the base rows into those the new save holds
  bool exact = true;                  // false: the new save holds some of them, unchanged
};

// The files a game killed right after a commit leaves: `write` runs on a store open on `dir`,
// and the save is taken as it was before the store closed (its rows still in prefs.db-wal).
template <typename Write>
void leaveAsKilled(const fs::path& dir, Write write) {
  const fs::path kept = dir / "kept";
  {
    engine::PrefStore s;
    s.open(dir);
    write(s);
    s.flush();
    fs::create_directories(kept);
    for (const char* n : {"prefs.db", "prefs.db-wal", "prefs.db-shm"})
      if (fs::exists(dir / n)) fs::copy_file(dir / n, kept / n);
  }
  for (const char* n : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) {
    fs::remove(dir / n);
    if (fs::exists(kept / n)) fs::rename(kept / n, dir / n);
  }
  fs::remove_all(kept);
  if (!fs::exists(dir / "prefs.db-wal")) throw std::runtime_error("damaged_saves: no journal");
}

inline std::vector<Case> cases() {
  auto none = [](Rows& r) { r.clear(); };
  auto all = [](Rows&) {};
  return {
      {"truncated to half its pages",
       [](const fs::path& f) {
         const auto b = readAll(f);
         fs::resize_file(f, b.size() / pageSize(b) / 2 * pageSize(b));
       },
       all, false},
      {"zero-filled", [](const fs::path& f) { writeAll(f, std::string(fs::file_size(f), '\0')); },
       none},
      {"random bytes",
       [](const fs::path& f) {
         std::mt19937 rng(7);
         std::string b(fs::file_size(f), '\0');
         for (char& c : b) c = char(rng());
         writeAll(f, b);
       },
       none},
      {"text under the float type",
       [](const fs::path& f) { sql(f, "UPDATE prefs SET value = 'lots' WHERE key = 'scor';"); },
       [](Rows& r) { r["scor"] = std::string("lots"); }},
      {"NULL values",
       [](const fs::path& f) {
         sql(f, "UPDATE prefs SET value = NULL WHERE key IN ('secili', 'RandomName', 'jant');");
       },
       [](Rows& r) {
         r.erase("secili");
         r.erase("RandomName");
         r["jant"] = std::numeric_limits<float>::quiet_NaN();  // a float NULL reads as NaN
       }},
      {"values of another type than their row says",
       [](const fs::path& f) {
         sql(f,
             "UPDATE prefs SET value = '1' WHERE key = 'Moto0';"
             "UPDATE prefs SET value = 7 WHERE key = 'User0';"
             "UPDATE prefs SET value = 2 WHERE key = 'jant';"
             "UPDATE prefs SET type = 'double', value = 3.5 WHERE key = 'Hangisi';"
             "UPDATE prefs SET value = X'00ff' WHERE key = 'User1';"
             "UPDATE prefs SET value = 1000000000000 WHERE key = 'Randomprcie';");
       },
       [](Rows& r) {
         r["Moto0"] = std::string("1");
         r["User0"] = int32_t(7);
         r["jant"] = 2.0f;
         r["Hangisi"] = 3.5f;
         r.erase("User1");
         r.erase("Randomprcie");
       }},
      {"an extra table",
       [](const fs::path& f) { sql(f, "CREATE TABLE extra(x); INSERT INTO extra VALUES(1);"); },
       all},
      {"an extra index",
       [](const fs::path& f) { sql(f, "CREATE INDEX prefs_by_value ON prefs(value);"); }, all},
      {"version 0", [](const fs::path& f) { sql(f, "PRAGMA user_version = 0;"); }, all},
      {"version 2", [](const fs::path& f) { sql(f, "PRAGMA user_version = 2;"); }, all},
      {"a flipped bit in a free page",
       [](const fs::path& f) {
         sql(f,
             "CREATE TABLE junk(x); INSERT INTO junk SELECT zeroblob(3000) FROM "
             "(SELECT 1 UNION SELECT 2 UNION SELECT 3 UNION SELECT 4); DROP TABLE junk;");
         auto b = readAll(f);
         const uint32_t trunk = be32(b, 32);  // the first freelist trunk page
         if (trunk == 0) throw std::runtime_error("damaged_saves: no free page");
         b[size_t(trunk - 1) * pageSize(b) + 7] ^= 0x10;  // its count of leaf pages
         writeAll(f, b);
       },
       all},
      {"a flipped bit in a free page, with rows still in the journal",
       [](const fs::path& f) {
         sql(f,
             "CREATE TABLE junk(x); INSERT INTO junk SELECT zeroblob(3000) FROM "
             "(SELECT 1 UNION SELECT 2 UNION SELECT 3 UNION SELECT 4); DROP TABLE junk;");
         // A game killed after a commit: the row is only in prefs.db-wal.
         leaveAsKilled(f.parent_path(), [](engine::PrefStore& s) { s.setInt("Moto5", 1); });
         auto b = readAll(f);
         b[size_t(be32(b, 32) - 1) * pageSize(b) + 7] ^= 0x10;
         writeAll(f, b);
       },
       [](Rows& r) { r["Moto5"] = int32_t(1); }},
      {"text over the file of a save never folded, every page still in the journal",
       [](const fs::path& f) {
         // The browser's save: the page is closed, never the store, so nothing is checkpointed.
         const fs::path dir = f.parent_path();
         for (const char* n : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) fs::remove(dir / n);
         leaveAsKilled(dir, [](engine::PrefStore& s) { writeRows(s, baseRows()); });
         std::string text;
         while (text.size() < fs::file_size(f)) text += "this is no database, only some text";
         writeAll(f, text);
       },
       all},
      {"a flipped bit in a page of rows",
       [](const fs::path& f) {
         auto b = readAll(f);
         const size_t pages = b.size() / pageSize(b);
         // The b-tree page type of a page in the middle of the table.
         b[size_t(pages / 2) * pageSize(b)] ^= 0x04;
         writeAll(f, b);
       },
       all, false},
  };
}

// The rows a case's new save must hold.
inline Rows expected(const Case& c) {
  Rows r = baseRows();
  c.expect(r);
  return r;
}

}  // namespace damaged_saves
