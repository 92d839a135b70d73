#pragma once
// Arithmetic of the coin balance. A balance that is not a finite number (a damaged or hand-edited
// save) is short of every price, and no change of the balance ever stores NaN or infinity.
#include <cmath>

namespace game::coins {

inline bool covers(float balance, float price) {
  return std::isfinite(balance) && balance >= price;
}

// The balance after a prize, a reward or a payment of `delta` (negative). A balance that is not
// finite counts as 0, so earning coins mends it instead of keeping it broken.
inline float add(float balance, float delta) {
  const float base = std::isfinite(balance) ? balance : 0.0f;
  const float sum = base + delta;
  return std::isfinite(sum) ? sum : base;
}

}  // namespace game::coins
