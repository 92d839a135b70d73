#pragma once
// Strict number parsing for the command line and the headless scripts: the whole text must be
// the number, with no spaces, signs where they make no sense, or trailing garbage.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace app {

template <class Int>
std::optional<Int> parseInteger(std::string_view s) {
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') {  // from_chars takes no plus sign
    s.remove_prefix(1);
    if (s.empty() || s.front() == '-') return std::nullopt;
  }
  Int v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Whether `s` is a decimal number as from_chars's general format reads it: an optional minus,
// digits with an optional point, an optional exponent.
inline bool isDecimalNumber(std::string_view s) {
  size_t i = 0, digits = 0;
  auto isDigit = [&](size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
  if (i < s.size() && s[i] == '-') ++i;
  while (isDigit(i)) ++i, ++digits;
  if (i < s.size() && s[i] == '.') ++i;
  while (isDigit(i)) ++i, ++digits;
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!isDigit(i)) return false;
    while (isDigit(i)) ++i;
  }
  return i == s.size();
}

// A finite number in decimal notation (no "inf", "nan" or hexadecimal).
template <class Float>
std::optional<Float> parseFinite(std::string_view s) {
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') {
    s.remove_prefix(1);
    if (s.empty() || s.front() == '-') return std::nullopt;
  }
  Float v{};
#if defined(__cpp_lib_to_chars)
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
#else
  // Standard libraries without float from_chars (the browser build's): checked, then strtod.
  if (!isDecimalNumber(s)) return std::nullopt;
  std::string text(s);
  double d = std::strtod(text.c_str(), nullptr);
  v = static_cast<Float>(d);
  if (!std::isfinite(v)) return std::nullopt;
#endif
  return v;
}

}  // namespace app
