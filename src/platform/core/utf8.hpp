#pragma once
// UTF-8, strictly: overlong forms, surrogates, code points past U+10FFFF and cut-short
// sequences are malformed, and each of their bytes reads as one U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct CodePoint {
  char32_t value = kReplacement;
  size_t length = 1;  // bytes taken
  bool valid = false;
};

// The code point that starts at s[i] (i < s.size()).
CodePoint at(std::string_view s, size_t i);
std::vector<char32_t> decode(std::string_view s);
void append(std::string& out, char32_t cp);
std::string encode(const std::vector<char32_t>& cps);
size_t count(std::string_view s);  // code points
// Where the last code point before `end` starts.
size_t previous(std::string_view s, size_t end);

}  // namespace engine::utf8
