// A balance that is not a finite number (a NULL in the save reads as NaN) buys nothing in the
// shop, the upgrades or the patterns, and no coin path writes NaN or infinity back. The coin
// paths that need no video (AddCoins, PatternUnlock) are the --dev ones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/cli_support.hpp"
#include "scenes/build_list.hpp"

namespace {

std::string script(const std::string& afterPattern, const std::string& afterCoins) {
  std::string s = "frames 3\nexpect scene 1\n";
  for (int i = 0; i < 19; ++i) s += "click ShopNext\n";  // the 100000-coin vehicle
  s += R"(click ShopBuy
click BuyConfirm
expect active CannotAfford
click CannotAffordClose
expect pref Moto19 0
click ShopUpgrades
click UpgradeBuy1
expect active UpgradeCannotAfford
click UpgradeCannotAffordClose
click UpgradeBuy5
expect active UpgradeCannotAfford
click UpgradeCannotAffordClose
expect pref Uprages1 0
expect pref Uprages5 0
click UpgradeBack
)";
  for (int i = 0; i < 19; ++i) s += "click ShopPrev\n";  // back to the owned first vehicle
  s += R"(click ShopCustomise
click OpenPatterns
click PatternLock1
expect active WatchVideoOffer
click WatchVideoCancel
click PatternUnlock
expect pref scor )" +
       afterPattern + R"(
click PatternBack
click CustomiseBack
click ShopUpgrades
click AddCoins
expect pref scor )" +
       afterCoins + "\n";
  return s;
}

}  // namespace

TEST(BrokenBalance, BuysNothingAndIsNeverWrittenBackBroken) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float balance;
    const char* afterPattern;  // the pattern path pays 100
    const char* afterCoins;    // the add-coins button 200 more
  };
  const Case cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), "100", "300"},
      {inf, "100", "300"},
      {-inf, "100", "300"},
      {-1e30f, "-1000000000000000000000000000000",
       "-1000000000000000000000000000000"},  // finite: it stays what it is, and still buys nothing
  };
  const auto list = scenes::gameBuildList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    cli_support::TempDir dir;
    {
      engine::PrefStore s;
      s.open(dir.path() / "save");
      s.setFloat("scor", c.balance);
      s.setInt("UsersCount", 1);
      s.setInt("Moto0", 1);
      s.setString("User0", "Deniz");
    }
    cli_support::writeFile(dir.path() / "s.sds", script(c.afterPattern, c.afterCoins));
    auto r = cli_support::run(
        {"--headless", "--dev", "--data-dir", dir.str("save"), "--script", dir.str("s.sds")}, list);
    EXPECT_EQ(r.status, 0) << r.err;
  }
}
