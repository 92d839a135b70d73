/*
 * The matchmaking screen is tested here as a small state machine that is advanced by frames.
 * PickRandomFromList draws a name and, for tiers 1 to 3, a prize, then starts a two-second search;
 * when the timer drops below zero the found state shows its panels and writes the name to the
 * label and the store. declines goes back to searching and keeps the prize, while yeniden stops
 * everything until the next pick. The random tests run on fixed seeds, so their counts repeat from
 * run to run.
 */
#include "game/menu/randomUser.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>

#include "platform/ui/ui.hpp"
#include "support/test_game.hpp"

namespace {

using testing_support::TestGame;

// Gives every object the script refers to a name, so the tests can check its switch or text by
// that name. The player label starts with "scene text" to tell a label that was left alone from
// one that was written.
void buildScreen(engine::Scene& s) {
  auto text = [&](const char* name, const char* t) -> engine::Text& {
    auto& x = s.createObject(name).addComponent<engine::Text>();
    x.text = t;
    return x;
  };
  auto& r = s.createObject("matchmaking").addComponent<game::randomUser>();
  r.ismi = &text("PlayerName", "scene text");
  r.butonlar = &s.createObject("Tiers");
  r.searchi = &s.createObject("Searching");
  r.accept = &s.createObject("Accept");
  r.decline = &s.createObject("Decline");
  r.Useri = &text("Opponent", "");
  r.usersBack = &s.createObject("FoundPanel");
  r.prce = &s.createObject("PrizePanel");
  r.ok = &s.createObject("Ok");
  r.priceCount = &text("Prize", "");
}

struct Screen {
  // The one frame lets the script's start run, so tests begin from the idle screen.
  explicit Screen(uint64_t seed = 1) : g(buildScreen, seed) { g.frames(1); }
  game::randomUser& r() { return *g.object("matchmaking").getComponent<game::randomUser>(); }
  // Reads the object's own switch, whatever its parents are set to.
  bool on(const char* name) { return g.object(name).activeSelf(); }
  std::string text(const char* name) { return g.object(name).getComponent<engine::Text>()->text; }
  engine::PrefStore& store() { return g.engine.store(); }
  TestGame g;
};

// 64-bit FNV-1a over the names joined by newlines, with none after the last, so a changed byte, a
// swapped pair or a moved boundary gives another hash. The bytes go through unsigned char because
// UTF-8 bytes above 127 would otherwise be sign-extended before the xor.
uint64_t fnv1a(const std::array<std::string_view, 249>& names) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string s(names[i]);
    if (i + 1 < names.size()) s += '\n';
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
  }
  return h;
}

TEST(randomUser, NamePoolIsTheFixedListByteForByte) {
  const auto& n = game::randomUser::names();
  EXPECT_EQ(fnv1a(n), 0xe6796808286dc445ull);
  EXPECT_EQ(n[0], "Harry");
  EXPECT_EQ(n[27], "عبد الجبّار");
  EXPECT_EQ(n[52], "حنيفى");
  EXPECT_EQ(n[53], "حنيفى");
  EXPECT_EQ(n[128], "ристарх");
  EXPECT_EQ(n[181], "あい");
  EXPECT_EQ(n[248], "ほのか");
  // Of the 249 entries two names are stored twice, which leaves 247 distinct ones.
  EXPECT_EQ(std::set<std::string_view>(n.begin(), n.end()).size(), 247u);
}

TEST(randomUser, PrizeTablesOfTheThreeTiers) {
  using Table = std::array<int32_t, 6>;
  EXPECT_EQ(game::randomUser::prizes[0], (Table{100, 200, 350, 400, 500, 600}));
  EXPECT_EQ(game::randomUser::prizes[1], (Table{700, 750, 800, 850, 900, 950}));
  EXPECT_EQ(game::randomUser::prizes[2], (Table{1050, 1100, 1150, 1200, 1250, 1300}));
}

TEST(randomUser, StartHidesThePrizeFoundPanelAndOkOnly) {
  Screen s;
  for (const char* off : {"Prize", "FoundPanel", "PrizePanel", "Ok"})
    EXPECT_FALSE(s.on(off)) << off;
  for (const char* on : {"Searching", "Accept", "Decline"}) EXPECT_TRUE(s.on(on)) << on;
  // With no names in the store, start leaves the label as the scene built it.
  EXPECT_EQ(s.text("PlayerName"), "scene text");
}

TEST(randomUser, PlayerLabelShowsTheHighestIndexName) {
  // The label takes the name at count minus one: 3 shows User2 although a far higher index is
  // stored too, and INT_MAX shows User2147483646. Walking every index up to that would make the
  // test crawl.
  for (int count : {3, INT_MAX}) {
    TestGame g(buildScreen);
    g.engine.store().setInt("UsersCount", count);
    g.engine.store().setString("User2", "u2");
    g.engine.store().setString("User" + std::to_string(INT_MAX - 1), "last");
    // The scene is loaded again after the keys are written, so that start reads them.
    g.engine.loadSceneNow(0);
    g.frames(1);
    EXPECT_EQ(g.object("PlayerName").getComponent<engine::Text>()->text,
              count == 3 ? "u2" : "last");
  }
}

TEST(randomUser, EachTierDrawsOnlyFromItsOwnTable) {
  for (int tier = 1; tier <= 3; ++tier) {
    SCOPED_TRACE(tier);
    Screen s(static_cast<uint64_t>(tier) * 17);
    // Tiers count from 1 and the tables from 0, so tier 3 uses prizes[2].
    const auto& table = game::randomUser::prizes[static_cast<size_t>(tier - 1)];
    std::set<int> seen;
    // With even draws, one given prize of six stays away 300 times with a chance of (5/6)^300, far
    // below one in a billion.
    for (int i = 0; i < 300; ++i) {
      s.r().PickRandomFromList(tier);
      int prize = s.store().getInt("Randomprcie");
      ASSERT_NE(std::find(table.begin(), table.end(), prize), table.end()) << prize;
      ASSERT_EQ(s.text("Prize"), std::to_string(prize));
      seen.insert(prize);
    }
    EXPECT_EQ(seen.size(), 6u) << "every prize of the tier comes up";
    EXPECT_TRUE(s.on("Prize"));
    EXPECT_TRUE(s.g.engine.log().contains("price " + std::to_string(*seen.begin())));
  }
}

TEST(randomUser, TierOutsideOneToThreeSearchesButDrawsNoPrize) {
  for (int tier : {0, 4, -1}) {
    SCOPED_TRACE(tier);
    Screen s;
    // A marker value that is in none of the tables, so any write to the key would show.
    s.store().setInt("Randomprcie", 77);
    s.r().PickRandomFromList(tier);
    EXPECT_EQ(s.store().getInt("Randomprcie"), 77);
    EXPECT_FALSE(s.on("Prize"));
    EXPECT_EQ(s.text("Prize"), "");
    s.g.frames(130);
    EXPECT_TRUE(s.on("FoundPanel")) << "the search still runs";
    EXPECT_FALSE(s.r().randomName.empty());
  }
}

TEST(randomUser, DuplicatedNamesComeUpAboutTwiceAsOften) {
  Screen s(2024);
  std::map<std::string, int> counts;
  // 99600 draws give 400 expected hits per entry, so about 800 for a name stored twice.
  const int draws = 249 * 400;
  for (int i = 0; i < draws; ++i) {
    s.r().PickRandomFromList(0);  // a name and no prize
    ++counts[s.r().randomName];
  }
  ASSERT_EQ(counts.size(), 247u);
  // The mean of the 245 names stored once, after taking out the hits of the two doubled ones. Near
  // 400, it puts the ratio band below at about 700 to 900 hits.
  double single = (draws - counts["حنيفى"] - counts["ほのか"]) / 245.0;
  for (const char* twice : {"حنيفى", "ほのか"}) {
    double ratio = counts[twice] / single;
    EXPECT_GT(ratio, 1.75) << twice;
    EXPECT_LT(ratio, 2.25) << twice;
  }
  for (auto& [name, n] : counts) {
    if (name == "حنيفى" || name == "ほのか") continue;
    // A name stored once stays under about 560 hits; a third doubled name would reach about 800
    // and fail here.
    EXPECT_LT(n / single, 1.4) << name;
  }
}

TEST(randomUser, FoundOnTheFirstFrameBelowZeroAndOnlyThenWritesTheName) {
  Screen s;
  s.r().PickRandomFromList(2);
  int prize = s.store().getInt("Randomprcie");
  EXPECT_NE(prize, 0) << "the prize is stored at the draw";
  s.g.frames(4, 0.5);  // 2 - 4 x 0.5 = exactly 0: still searching
  EXPECT_TRUE(s.on("Searching"));
  EXPECT_FALSE(s.on("FoundPanel"));
  // The name was drawn at the pick but must not reach the store while the search is on.
  EXPECT_FALSE(s.store().find("RandomName").has_value());
  // Half seconds are exact in binary, so the timer stood at 0 itself and this step takes it to
  // -0.5.
  s.g.frames(1, 0.5);
  EXPECT_FALSE(s.on("Searching"));
  for (const char* on : {"FoundPanel", "Accept", "Decline", "PrizePanel", "Opponent"})
    EXPECT_TRUE(s.on(on)) << on;
  EXPECT_FALSE(s.on("Ok"));
  std::string name = s.r().randomName;
  EXPECT_EQ(s.text("Opponent"), name);
  EXPECT_EQ(s.store().getString("RandomName"), name);
  EXPECT_GE(s.g.engine.log().count(name), 1u);
}

TEST(randomUser, DeclineSearchesAgainAndKeepsThePrize) {
  Screen s;
  s.r().PickRandomFromList(3);
  // Three one-second steps take the timer from 2 to -1; after two it would be at 0 and still
  // searching.
  s.g.frames(3, 1.0);
  ASSERT_TRUE(s.on("FoundPanel"));
  std::string prize = s.text("Prize");
  s.r().declines();
  EXPECT_TRUE(s.on("Searching"));
  for (const char* off : {"FoundPanel", "Ok", "Accept", "Decline", "PrizePanel"})
    EXPECT_FALSE(s.on(off)) << off;
  s.g.frames(2, 1.0);
  EXPECT_TRUE(s.on("Searching")) << "two full seconds again";
  s.g.frames(1, 0.1);
  EXPECT_TRUE(s.on("FoundPanel"));
  EXPECT_EQ(s.text("Prize"), prize);
  // Label and store both hold the first draw, so declining has drawn no second prize.
  EXPECT_EQ(std::to_string(s.store().getInt("Randomprcie")), prize);
  EXPECT_EQ(s.store().getString("RandomName"), s.r().randomName);
}

TEST(randomUser, PickAfterFoundShowsTheNewNameOnTheNextFrame) {
  Screen s;
  s.r().PickRandomFromList(1);
  s.g.frames(3, 1.0);
  // Draw until the name changes (a repeat is possible, 1 in 249).
  std::string old = s.r().randomName;
  do s.r().PickRandomFromList(1);
  while (s.r().randomName == old);
  // A pick made in the found state needs no new two-second wait: one frame brings the name to the
  // label and the store.
  s.g.frames(1);
  EXPECT_EQ(s.text("Opponent"), s.r().randomName);
  EXPECT_EQ(s.store().getString("RandomName"), s.r().randomName);
}

TEST(randomUser, YenidenReturnsToIdle) {
  Screen s;
  s.r().PickRandomFromList(1);
  s.g.frames(3, 1.0);
  s.r().yeniden();
  for (const char* off : {"Accept", "Decline", "PrizePanel"}) EXPECT_FALSE(s.on(off)) << off;
  EXPECT_FALSE(s.on("Searching")) << "left as the found state set it";
  EXPECT_TRUE(s.on("FoundPanel")) << "left as the found state set it";
  // Overwrites the stored name so that a later write by the found state can be seen.
  s.store().setString("RandomName", "untouched");
  s.g.frames(200);
  EXPECT_EQ(s.store().getString("RandomName"), "untouched") << "idle: no more found state";
  s.r().PickRandomFromList(1);
  // The timer was below zero when the screen went idle. Had the pick not set it back to two
  // seconds, the name would be written on the first of these frames.
  s.g.frames(60);
  EXPECT_EQ(s.store().getString("RandomName"), "untouched") << "a fresh two seconds";
  s.g.frames(62);
  EXPECT_EQ(s.store().getString("RandomName"), s.r().randomName);
}

}  // namespace
