#include "platform/core/number_text.hpp"

#include <charconv>
#include <cmath>

namespace engine {

std::string formatFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";  // also -0: nobody wants to read "-0" coins
  char buf[64];
  std::to_chars_result r;
  if (std::trunc(v) == v) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  } else {
    r = std::to_chars(buf, buf + sizeof buf, v);
  }
  return std::string(buf, r.ptr);
}

float roundHalfEven(float v) {
  if (!std::isfinite(v)) return v;
  float fl = std::floor(v);
  float diff = v - fl;
  if (diff < 0.5f) return fl;
  if (diff > 0.5f) return fl + 1;
  return std::fmod(fl, 2.0f) == 0 ? fl : fl + 1;
}

}  // namespace engine
