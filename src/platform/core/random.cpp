/*
 * Stretches one 64-bit seed into four words of state and draws numbers from them. The integer
 * ranges and the float all go through next(), so they share one sequence; an empty range draws
 * nothing.
 */
#include "platform/core/random.hpp"

namespace engine {

namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::reseed(uint64_t seed) {
  seed_ = seed;
  uint64_t x = seed;
  for (auto& s : s_) s = splitmix(x);
}

uint64_t Random::next() {
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int32_t Random::range(int32_t n) {
  return range(0, n);
}

int32_t Random::range(int32_t min, int32_t maxExclusive) {
  if (maxExclusive <= min) return min;
  // Rejection sampling keeps every value exactly equally likely.
  int64_t span = static_cast<int64_t>(maxExclusive) - min;
  uint64_t un = static_cast<uint64_t>(span);
  // The largest multiple of un that fits: for un = 10 it ends in 610, and the six values from
  // there up are redrawn.
  uint64_t limit = UINT64_MAX - UINT64_MAX % un;
  uint64_t r;
  do r = next();
  while (r >= limit);
  return static_cast<int32_t>(min + static_cast<int64_t>(r % un));
}

float Random::value() {
  // 24 bits fit a float exactly, so the result cannot round up to 1.
  return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f);
}

}  // namespace engine
