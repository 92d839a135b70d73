#include "game/menu/user_names.hpp"

#include "game/state/keys.hpp"

namespace game {

std::string readUserNames(const engine::PrefStore& store, int32_t count,
                          std::vector<std::string>& names,
                          const std::function<void(const std::string&)>& each) {
  names.clear();
  if (count <= 0) return {};
  // An index without a key reads empty, so only the stored ones are worth a visit.
  const std::vector<int32_t> stored = store.storedIndices("User", count);
  names.reserve(stored.size());
  for (int32_t i : stored) {
    names.push_back(store.getString(keys::User(i), ""));
    if (each) each(names.back());
  }
  return !stored.empty() && stored.back() == count - 1 ? names.back() : std::string();
}

}  // namespace game
