#pragma once
// The stored player names as their readers (giris, prefsIsim, randomUser, startTimer) go
// through them: "User" + i for every i from 0 to "UsersCount" - 1, one read each, in order.
// Indices past the highest "User" key actually stored can only read empty, so they are not
// visited: a huge count costs what the stored names cost.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/store/pref_store.hpp"

namespace game {

// Fills `names` with the stored names below `count` in index order, calls `each` for each of
// them, and returns the name at count - 1, the one every reader ends showing ("" when that key
// isn't stored). A count of 0 or less visits nothing.
std::string readUserNames(const engine::PrefStore& store, int32_t count,
                          std::vector<std::string>& names,
                          const std::function<void(const std::string&)>& each = {});

}  // namespace game
