// The tester's add-coins control through the command line: only a --dev run has it.
#include <gtest/gtest.h>

#include "app/cli_support.hpp"
#include "scenes/build_list.hpp"

namespace {

constexpr const char* kAddCoins = R"(click ShopUpgrades
click AddCoins
click AddCoins
expect pref scor 400
expect text GarageCoins 400
)";

TEST(MenuCli, AddCoinsOnlyInADevRun) {
  cli_support::TempDir dir;
  const auto list = scenes::gameBuildList();
  cli_support::writeFile(dir.path() / "coins.txt", kAddCoins);
  auto dev = cli_support::run({"--headless", "--dev", "--scene", "1", "--data-dir", dir.str("dev"),
                               "--script", dir.str("coins.txt")},
                              list);
  EXPECT_EQ(dev.status, 0) << dev.err;

  // A data directory of its own keeps the coins of the dev run out of this one.
  auto player = cli_support::run({"--headless", "--scene", "1", "--data-dir", dir.str("player"),
                                  "--script", dir.str("coins.txt")},
                                 list);
  EXPECT_EQ(player.status, 1);
  EXPECT_NE(player.err.find("coins.txt:2: click AddCoins"), std::string::npos) << player.err;

  auto help = cli_support::run({"--help"}, list);
  EXPECT_NE(help.out.find("--dev"), std::string::npos);
  auto twice = cli_support::run({"--headless", "--dev", "--dev"}, list);
  EXPECT_EQ(twice.status, 2);
}

}  // namespace
