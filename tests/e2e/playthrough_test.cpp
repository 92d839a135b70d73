// The whole game, headless, as a player goes through it: the name form of the first start, a
// purchase and selection in the garage, matchmaking, the venue choice and a race to the finish.
#include <gtest/gtest.h>

#include "app/cli_support.hpp"
#include "scenes/build_list.hpp"

using cli_support::TempDir;

namespace {

constexpr const char* kFirstRace = R"(# first start: the name form
expect scene entry
click NameField
type Ayşe
click NameConfirm
frames 2
expect scene 1
expect pref User0 Ayşe
expect pref UsersCount 1
# the free first car: buy and select it
click ShopBuy
click BuyConfirm
expect pref Moto0 1
click ShopSelect
expect pref secili 0
# matchmaking: tier 1, the opponent is found after two seconds
click PlayRace
click Tier1
wait 2.5
expect active FoundPanel
click Accept
click Venue1
expect pref Sahnesecimi 1
click OpenVenue
frames 2
expect scene v1
expect text playerText Ayşe
hold up 40
expect active finish
)";

constexpr const char* kSecondStart = R"(# a later start goes straight to the menu
frames 3
expect scene 1
expect text PlayerName Ayşe
)";

}  // namespace

TEST(Playthrough, FirstStartToTheFinishLineAndBack) {
  TempDir dir;
  const auto list = scenes::gameBuildList();
  cli_support::writeFile(dir.path() / "race.txt", kFirstRace);
  auto r = cli_support::run(
      {"--headless", "--seed", "5", "--data-dir", dir.str("save"), "--script", dir.str("race.txt")},
      list);
  ASSERT_EQ(r.status, 0) << r.err;

  // The race was decided; with this seed the player wins and the prize is paid exactly once.
  auto prize =
      cli_support::run({"--data-dir", dir.str("save"), "prefs", "get", "Randomprcie"}, list);
  auto coins = cli_support::run({"--data-dir", dir.str("save"), "prefs", "get", "scor"}, list);
  ASSERT_EQ(prize.status, 0);
  EXPECT_NE(prize.out, "0\n");
  EXPECT_EQ(coins.out, prize.out);

  cli_support::writeFile(dir.path() / "again.txt", kSecondStart);
  r = cli_support::run(
      {"--headless", "--data-dir", dir.str("save"), "--script", dir.str("again.txt")}, list);
  EXPECT_EQ(r.status, 0) << r.err;
}
