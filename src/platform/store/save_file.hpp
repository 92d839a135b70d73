#pragma once

// Private to the preference store: opening, checking and setting aside prefs.db.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/pref_store.hpp"

struct sqlite3;

namespace engine::store_detail {

inline constexpr const char* kSaveFileName = "prefs.db";

// Creates the folder as needed and proves that files can be made in it; throws StoreError
// naming the folder otherwise.
void prepareDataFolder(const std::filesystem::path& dir);

struct OpenedSave {
  sqlite3* db = nullptr;                                // WAL, synchronous=NORMAL, current schema
  std::vector<std::pair<std::string, PrefValue>> rows;  // of a save set aside: those kept
  std::optional<std::filesystem::path> movedAside;
  std::string reason;
};

// Opens the save at `file`, creating it when missing. A file that isn't a sound save of our
// schema is renamed aside (with its -wal and -shm) and a fresh save started in its place, holding
// every row that could still be read from the old one.
// Throws StoreError when the file can't be opened at all or can't be moved aside.
OpenedSave openSave(const std::filesystem::path& file);

// Renames `file` and its -wal/-shm companions to a new unique name beside it and returns the
// new name of `file`. Throws StoreError when a rename fails.
std::filesystem::path moveAside(const std::filesystem::path& file);

}  // namespace engine::store_detail
