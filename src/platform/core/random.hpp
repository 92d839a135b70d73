#pragma once
#include <cstdint>

namespace engine {

// The engine's one seeded generator (xoshiro256**, seeded through splitmix64), so the same seed
// and the same input give the same game on every machine.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  uint64_t next();
  // 0 .. n-1, each equally likely; 0 when n <= 0.
  int32_t range(int32_t n);
  // min .. maxExclusive-1; min when the range is empty.
  int32_t range(int32_t min, int32_t maxExclusive);
  // [0, 1)
  float value();
  float range(float min, float max) { return min + (max - min) * value(); }

 private:
  uint64_t s_[4];
  uint64_t seed_ = 1;
};

}  // namespace engine
