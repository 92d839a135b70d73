#pragma once
// The game's numbered families of twenty objects ("Body1" to "Body20", "well1" to "well20").
#include <string>
#include <string_view>

namespace game {

inline constexpr int kFamilySize = 20;

// The k in 1..20 for which `name` is `prefix` followed by k in decimal, or 0 when none is.
inline int numberInName(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return 0;
  const std::string_view digits = name.substr(prefix.size());
  for (int k = 1; k <= kFamilySize; ++k)
    if (digits == std::to_string(k)) return k;
  return 0;
}

}  // namespace game
