#include "platform/core/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace engine {

std::string formatFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";  // also -0: nobody wants to read "-0" coins
  char buf[64];
  std::to_chars_result r;
  // Below 2^24 every whole float is its own shortest digits: print it as an integer (the HUD
  // formats a few every frame).
  if (std::trunc(v) == v && std::abs(v) < 16777216.0f) {
    r = std::to_chars(buf, buf + sizeof buf, static_cast<int32_t>(v));
    return std::string(buf, r.ptr);
  }
  if (std::trunc(v) == v) {
    // Shortest digits, then written out in full: 1e20f reads "100000000000000000000".
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
    size_t e = sci.find('e');
    std::string out;
    for (char c : sci.substr(0, e))
      if (c != '.') out += c;
    int exp = std::stoi(std::string(sci.substr(e + 1)));
    size_t digits = out.size() - (out[0] == '-' ? 1 : 0);
    if (exp + 1 > static_cast<int>(digits)) out.append(static_cast<size_t>(exp + 1) - digits, '0');
    return out;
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
