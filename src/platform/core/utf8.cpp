/*
 * Turns UTF-8 bytes into code points and back. at() holds the decoding rules, and decode, count
 * and previous all step through it. A malformed byte comes back with length 1, so the forward
 * loops always advance.
 */
#include "platform/core/utf8.hpp"

namespace engine::utf8 {

CodePoint at(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  if (b < 0x80) return {b, 1, true};
  size_t n;
  char32_t cp;
  // 0x80 to 0xC1 cannot lead: they are continuation bytes or would start an overlong two-byte
  // form.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    cp = b & 0x07;
  } else {
    return {};
  }
  // Tested before the loop, which reads up to s[i + n - 1].
  if (i + n > s.size()) return {};
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {};
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return {};
  if (cp >= 0xD800 && cp <= 0xDFFF) return {};
  return {cp, n, true};
}

std::vector<char32_t> decode(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    CodePoint c = at(s, i);
    out.push_back(c.value);
    i += c.length;
  }
  return out;
}

void append(std::string& s, char32_t c) {
  // A value UTF-8 cannot carry is swapped first, so at() can read back whatever is appended.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string encode(const std::vector<char32_t>& cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t c : cps) append(out, c);
  return out;
}

size_t count(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += at(s, i).length) ++n;
  return n;
}

size_t previous(std::string_view s, size_t end) {
  if (end == 0) return 0;
  // A sequence is at most four bytes: try the longest one that ends exactly at `end`.
  for (size_t back = end < 4 ? end : 4; back > 1; --back) {
    CodePoint c = at(s, end - back);
    // The length must match too: at the end of "a" plus a two-byte character, three bytes back
    // reads "a" with length 1 and is passed over, then two back matches.
    if (c.valid && c.length == back) return end - back;
  }
  return end - 1;
}

}  // namespace engine::utf8
