#pragma once
// The pattern a player put on each vehicle: a key of our own beside the game's registry,
// "sd.pattern.<i>" for catalogue vehicle i, an int 1..16 (the lock button's number, pattern
// n-1) or 0 for none. Anything else reads as none.
#include <string>

#include "platform/store/pref_store.hpp"

namespace game {

inline constexpr int kPatternCount = 16;

inline std::string patternChoiceKey(int vehicle) {
  return "sd.pattern." + std::to_string(vehicle);
}

// The pattern number 1..16 on the vehicle, or 0.
inline int patternChoice(const engine::PrefStore& store, int vehicle) {
  int n = store.getInt(patternChoiceKey(vehicle), 0);
  return n >= 1 && n <= kPatternCount ? n : 0;
}

inline void setPatternChoice(engine::PrefStore& store, int vehicle, int n) {
  store.setInt(patternChoiceKey(vehicle), n >= 1 && n <= kPatternCount ? n : 0);
}

}  // namespace game
