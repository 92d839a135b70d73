#include "platform/core/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace utf8 = engine::utf8;

TEST(Utf8, DecodesStrictlyAndEachBadByteBecomesOneReplacement) {
  const char32_t X = utf8::kReplacement;
  struct Case {
    std::string in;
    std::vector<char32_t> out;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"aı", {U'a', U'ı'}},
      {"ほ😀", {U'ほ', U'😀'}},
      {"\xE3\x81", {X, X}},                // cut short
      {"\xFFz", {X, U'z'}},                // never a lead byte
      {"\xC0\xAF", {X, X}},                // overlong '/'
      {"\xED\xA0\x80", {X, X, X}},         // a surrogate
      {"\xF4\x90\x80\x80", {X, X, X, X}},  // past U+10FFFF
      {"\x80"
       "a",
       {X, U'a'}},  // a stray continuation byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8::decode(c.in), c.out) << c.in;
    EXPECT_EQ(utf8::count(c.in), c.out.size()) << c.in;
  }
  // Encoding gives back the well-formed text, and U+FFFD for what can't be encoded.
  EXPECT_EQ(utf8::encode({U'a', U'ı', U'ほ', U'😀'}), "aıほ😀");
  EXPECT_EQ(utf8::encode({0xD800, 0x110000}), "\uFFFD\uFFFD");
}

TEST(Utf8, PreviousStepsBackOverOneCodePoint) {
  const std::string s = "aıほ😀";
  size_t end = s.size();
  std::vector<size_t> starts;
  while (end > 0) starts.push_back(end = utf8::previous(s, end));
  EXPECT_EQ(starts, (std::vector<size_t>{6, 3, 1, 0}));
  // A broken tail goes one byte at a time.
  EXPECT_EQ(utf8::previous("a\xE3\x81", 3), 2u);
  EXPECT_EQ(utf8::previous("", 0), 0u);
}
