#include "platform/core/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace engine {

namespace {
// The float-to-text half of <charconv> (libstdc++ has it; older libc++, as in the browser
// build, does not).
#if defined(__cpp_lib_to_chars)
std::string toChars(float v, bool scientific) {
  char buf[64];
  auto r = scientific ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific)
                      : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
#else
std::string toChars(float v, bool scientific) {
  return shortestFloatText(v, scientific);
}
#endif

// The fewest significant digits (1..9) in printf's %e that read back as v.
std::string shortestScientific(float v) {
  char buf[64];
  for (int digits = 1;; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, double(v));
    if (digits >= 9 || std::strtof(buf, nullptr) == v) return buf;
  }
}
}  // namespace

std::string shortestFloatText(float v, bool scientific) {
  std::string sci = shortestScientific(v);
  if (scientific) return sci;
  // The plain form is the shorter of fixed and scientific, fixed when they tie.
  size_t e = sci.find('e');
  int exp = std::atoi(sci.c_str() + e + 1);
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c >= '0' && c <= '9') digits += c;
  std::string fixed = v < 0 ? "-" : "";
  if (exp < 0) {
    fixed += "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  } else if (static_cast<size_t>(exp) + 1 >= digits.size()) {
    // A whole number: fixed notation writes its exact digits.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", double(v));
    fixed = buf;
  } else {
    fixed += digits.substr(0, static_cast<size_t>(exp) + 1) + "." +
             digits.substr(static_cast<size_t>(exp) + 1);
  }
  return fixed.size() <= sci.size() ? fixed : sci;
}

std::string formatFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";  // also -0: nobody wants to read "-0" coins
  // Below 2^24 every whole float is its own shortest digits: print it as an integer (the HUD
  // formats a few every frame).
  if (std::trunc(v) == v && std::abs(v) < 16777216.0f) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<int32_t>(v));
    return std::string(buf, r.ptr);
  }
  if (std::trunc(v) == v) {
    // Shortest digits, then written out in full: 1e20f reads "100000000000000000000".
    const std::string sciText = toChars(v, true);
    std::string_view sci(sciText);
    size_t e = sci.find('e');
    std::string out;
    for (char c : sci.substr(0, e))
      if (c != '.') out += c;
    int exp = std::stoi(std::string(sci.substr(e + 1)));
    size_t digits = out.size() - (out[0] == '-' ? 1 : 0);
    if (exp + 1 > static_cast<int>(digits)) out.append(static_cast<size_t>(exp + 1) - digits, '0');
    return out;
  }
  return toChars(v, false);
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
