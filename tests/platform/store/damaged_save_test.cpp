// A damaged save is kept aside as it was, and the new save starts from every row still readable.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "app/cli_support.hpp"
#include "platform/store/damaged_saves.hpp"

namespace {

using damaged_saves::Rows;
namespace fs = std::filesystem;

// Floats are compared by their bits, which tells 0.0 from -0.0, while two NaNs of whatever bits
// count as the same. The index check must come first: std::get<float>(b) would throw on another
// type.
bool same(const engine::PrefValue& a, const engine::PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b)) ||
           (std::isnan(*f) && std::isnan(std::get<float>(b)));
  return a == b;
}

Rows rowsOf(const engine::PrefStore& s) {
  Rows r;
  for (auto& [k, v] : s.entries()) r.emplace(k, v);
  return r;
}

}  // namespace

TEST(DamagedSave, EveryReadableRowIsKept) {
  for (const auto& c : damaged_saves::cases()) {
    SCOPED_TRACE(c.name);
    cli_support::TempDir dir;
    damaged_saves::makeBase(dir.path());
    const fs::path file = dir.path() / "prefs.db";
    c.damage(file);
    // Read before the store opens the folder, because opening moves this file away.
    const std::string original = damaged_saves::readAll(file);
    const Rows want = damaged_saves::expected(c);
    Rows got;
    {
      // This store lives only in the inner scope, so it is closed before the folder is opened
      // again below.
      engine::PrefStore s;
      const auto report = s.open(dir.path());
      ASSERT_TRUE(report.movedAside);
      EXPECT_EQ(damaged_saves::readAll(*report.movedAside), original);
      got = rowsOf(s);
      EXPECT_EQ(report.keptRows, got.size());
    }
    // Equal sizes plus every wanted row found means equal maps. An inexact case asks only for some
    // rows, none of them invented or altered.
    if (c.exact) {
      EXPECT_EQ(got.size(), want.size());
      for (auto& [k, v] : want) EXPECT_TRUE(got.count(k) && same(got.at(k), v)) << k;
    } else {
      EXPECT_GT(got.size(), 0u);
      for (auto& [k, v] : got) EXPECT_TRUE(want.count(k) && same(want.at(k), v)) << k;
    }
    // The rows are in the new save itself, which opens cleanly.
    engine::PrefStore again;
    EXPECT_FALSE(again.open(dir.path()).movedAside);
    const Rows reread = rowsOf(again);
    EXPECT_EQ(reread.size(), got.size());
    for (auto& [k, v] : got) EXPECT_TRUE(reread.count(k) && same(reread.at(k), v)) << k;
  }
}
