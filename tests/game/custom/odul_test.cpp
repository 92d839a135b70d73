/*
 * Tests the reward script, which either adds coins to the stored balance or unlocks the chosen
 * pattern, depending on a mode. The mode is read from the store when the script starts and can be
 * changed by two buttons. Tests seed the store through the fixture, ask for a reward and check the
 * balance, the text and the pattern keys.
 */
#include "game/custom/odul.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "game/state/keys.hpp"
#include "support/test_game.hpp"

namespace {

using engine::Scene;
namespace keys = game::keys;

struct Reward {
  explicit Reward(std::function<void(engine::PrefStore&)> prefs = {})
      : g([this, prefs](Scene& s) {
          // Seeding comes before the script is created and the first frame runs, so the script
          // finds these values when it starts.
          if (prefs) prefs(s.store());
          reward = &s.createObject("odul").addComponent<game::odul>();
          reward->scoreText = &s.createObject("scoreText").addComponent<engine::Text>();
        }) {
    g.frames(1);
  }
  engine::PrefStore& store() { return g.engine.store(); }
  game::odul* reward = nullptr;
  testing_support::TestGame g;
};

TEST(OdulTest, FreshInstallPaysCoins) {
  Reward r;
  EXPECT_EQ(r.reward->hangisi, 0);
  r.reward->verAmk();
  EXPECT_EQ(r.store().getFloat(keys::scor), 250);
  EXPECT_EQ(r.reward->scoreText->text, "250");
}

TEST(OdulTest, CoinRewardAddsToTheStoredBalance) {
  Reward r([](engine::PrefStore& st) { st.setFloat(keys::scor, 100); });
  r.reward->verAmk();
  EXPECT_EQ(r.store().getFloat(keys::scor), 350);
  EXPECT_EQ(r.reward->scoreText->text, "350");
}

TEST(OdulTest, PatternModeUnlocksTheChosenPatternOnly) {
  struct Case {
    int gelendeger;
    int unlocked;  // the Ac key written with 5, 0 for none
  };
  // 1 and 16 are the ends of the valid range; 0, 17 and -2 lie outside it and must unlock nothing.
  for (Case c : {Case{7, 7}, Case{1, 1}, Case{16, 16}, Case{0, 0}, Case{17, 0}, Case{-2, 0}}) {
    Reward r([&](engine::PrefStore& st) {
      st.setInt(keys::Hangisi, 1);
      st.setInt(keys::gelendeger, c.gelendeger);
    });
    r.reward->verAmk();
    for (int n = 1; n <= 16; ++n)
      EXPECT_EQ(r.store().getInt(keys::Ac(n)), n == c.unlocked ? 5 : 0) << c.gelendeger;
    // The key must be absent, which is stricter than a balance of 0.
    EXPECT_FALSE(r.store().find(keys::scor).has_value()) << "no coins in pattern mode";
  }
}

TEST(OdulTest, ModeButtonsStoreTheModeAndTheLastOneCounts) {
  Reward r;
  r.reward->biryap();
  EXPECT_EQ(r.store().getInt(keys::Hangisi), 1);
  EXPECT_TRUE(r.g.engine.log().contains("1 oldu"));
  r.reward->sifiryap();
  EXPECT_EQ(r.store().getInt(keys::Hangisi), 0);
  EXPECT_TRUE(r.g.engine.log().contains("0 oldu"));
  // Coins are paid because the mode went back to 0; had mode 1 stayed, no balance would be
  // written.
  r.reward->verAmk();
  EXPECT_EQ(r.store().getFloat(keys::scor), 250);
}

// The reward follows the mode read at start or set by a button, not a later write of the key.
TEST(OdulTest, RewardFollowsTheModeInTheScriptNotTheKey) {
  Reward r([](engine::PrefStore& st) { st.setInt(keys::gelendeger, 4); });
  // Written after the fixture's first frame, when the script already holds mode 0, so the reward
  // is still coins.
  r.store().setInt(keys::Hangisi, 1);
  r.reward->verAmk();
  EXPECT_EQ(r.store().getFloat(keys::scor), 250);
  EXPECT_EQ(r.store().getInt(keys::Ac(4)), 0);
  r.reward->verAmk();
  EXPECT_EQ(r.store().getFloat(keys::scor), 500) << "the mode is not reset by a reward";
}

TEST(OdulTest, OtherModesGrantNothing) {
  Reward r([](engine::PrefStore& st) {
    st.setInt(keys::Hangisi, 2);
    st.setInt(keys::gelendeger, 3);
  });
  r.reward->verAmk();
  // The two entries are the seeded mode and choice, so the reward added no key.
  EXPECT_EQ(r.store().entries().size(), 2u);
}

}  // namespace
