#include "app/headless/parse_number.hpp"

#include <gtest/gtest.h>

#include <charconv>

namespace {

// The check that stands in for float from_chars where the standard library lacks it (the
// browser build) accepts exactly what from_chars's general format reads in full.
TEST(ParseNumber, DecimalCheckAgreesWithFromChars) {
  for (std::string_view s :
       {"0",     "-0", "1.5", "-2.25", ".5",  "5.",    "1e3", "1E-3",  "2.5e+10",
        "-.5e2", "",   "-",   ".",     "e3",  "1e",    "1e+", "1.2.3", "--1",
        "1-",    " 1", "1 ",  "inf",   "nan", "0x1p3", "1,5", "١"}) {
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    bool whole = r.ec == std::errc() && r.ptr == s.data() + s.size();
    bool numeric = whole && s.find_first_of("in") == std::string_view::npos;
    EXPECT_EQ(app::isDecimalNumber(s), numeric) << '"' << s << '"';
  }
}

}  // namespace
