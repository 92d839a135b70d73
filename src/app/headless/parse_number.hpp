#pragma once
// Strict number parsing for the command line and the headless scripts: the whole text must be
// the number, with no spaces, signs where they make no sense, or trailing garbage.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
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

// A finite number in decimal notation (no "inf", "nan" or hexadecimal).
template <class Float>
std::optional<Float> parseFinite(std::string_view s) {
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') {
    s.remove_prefix(1);
    if (s.empty() || s.front() == '-') return std::nullopt;
  }
  Float v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace app
