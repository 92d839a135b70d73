#include "platform/core/number_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>

namespace {

std::string stdText(float v, bool scientific) {
  char buf[64];
  auto r = scientific ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific)
                      : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The printf form stands in for to_chars where the standard library lacks it (the browser
// build): it must give the same text, ties between fixed and scientific included.
TEST(ShortestFloatText, MatchesToChars) {
  std::vector<float> values = {1.0f,     0.1f,          2.5f,   -0.75f,           0.0001f,
                               0.00012f, 0.00001f,      1e-5f,  123456.5f,        8388607.5f,
                               1e20f,    3.4028235e38f, 1e-45f, -1.17549435e-38f, 1350.0f,
                               0.3f,     16.6f,         1e7f};
  std::mt19937 rng(7);
  for (int i = 0; i < 200000; ++i) {
    float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (std::isfinite(f)) values.push_back(f);
  }
  for (float v : values)
    for (bool sci : {false, true})
      ASSERT_EQ(engine::shortestFloatText(v, sci), stdText(v, sci))
          << "bits " << std::bit_cast<uint32_t>(v);
}

}  // namespace
