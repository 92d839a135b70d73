/*
 * Tests the pattern screen, where sixteen patterns each have an unlocked and a locked object,
 * together with the reward script that shares its store and score text. Patterns are unlocked by
 * integers in the store: some are read at the start of a visit, others on the next frame. The
 * fixture builds the locked look, and tests then press buttons or write keys and read all sixteen
 * looks as one string. Revisiting reloads the scene over the same store to show which unlocks
 * last.
 */
#include "game/custom/lockedPattern.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "game/custom/odul.hpp"
#include "game/state/keys.hpp"
#include "support/test_game.hpp"

namespace {

using engine::Scene;
namespace keys = game::keys;

// The pattern screen in its locked look, with the reward script beside it.
struct Patterns {
  explicit Patterns(std::function<void(engine::PrefStore&)> prefs = {}) {
    g.emplace([this, prefs](Scene& s) {
      // The builder runs again on each revisit. Seeding only the first time keeps it from
      // overwriting what the test has stored since.
      if (prefs && !prefsDone) prefs(s.store());
      prefsDone = true;
      auto& host = s.createObject("patterns");
      locks = &host.addComponent<game::lockedPattern>();
      reward = &s.createObject("odul").addComponent<game::odul>();
      locks->odulluIzle = &s.createObject("odulluIzle");
      locks->scoreText = &s.createObject("scoreText").addComponent<engine::Text>();
      // Both scripts write the balance to one text, as either can pay coins.
      reward->scoreText = locks->scoreText;
      for (int p = 0; p < 16; ++p) {
        locks->patternActive[p] = &s.createObject("active" + std::to_string(p));
        // With the active object off and the passive one left on, every pattern starts out locked,
        // so any 'U' is the script's work.
        locks->patternActive[p]->setActive(false);
        locks->patternPasife[p] = &s.createObject("pasife" + std::to_string(p));
      }
    });
    g->frames(1);
  }
  // The builder refills `locks` and `reward` during the load, so both point into the new scene
  // afterwards.
  void revisit() {
    g->engine.loadSceneNow(0);
    g->frames(1);
  }
  // Every pattern as 'U' (unlocked look), 'L' (locked look) or '?' (anything else).
  std::string looks() {
    std::string out;
    for (int p = 0; p < 16; ++p) {
      const bool a = g->object("active" + std::to_string(p)).activeSelf();
      const bool l = g->object("pasife" + std::to_string(p)).activeSelf();
      // '?' covers both objects on or both off, so a half-done switch cannot pass for either look.
      out += a && !l ? 'U' : (!a && l ? 'L' : '?');
    }
    return out;
  }
  static std::string only(int p) {
    std::string s(16, 'L');
    s[p] = 'U';
    return s;
  }
  engine::PrefStore& store() { return g->engine.store(); }

  bool prefsDone = false;
  game::lockedPattern* locks = nullptr;
  game::odul* reward = nullptr;
  std::optional<testing_support::TestGame> g;
};

const std::string kAllLocked(16, 'L');

TEST(LockedPatternTest, NothingStoredKeepsTheLockedLookAndHidesTheOffer) {
  Patterns p;
  EXPECT_EQ(p.looks(), kAllLocked);
  // The offer object is left on by the builder, so it is the script that hides it.
  EXPECT_FALSE(p.g->object("odulluIzle").activeSelf());
}

TEST(LockedPatternTest, AcKeyOfFiveUnlocksItsPatternNextFrame) {
  // Ac keys count from 1 and looks from 0, so Ac(5) opens index 4. Values 4 and 6 show that the
  // test is for equality, not a threshold.
  for (int value : {4, 6, 1, 5}) {
    Patterns p;
    p.store().setInt(keys::Ac(5), value);
    p.g->frames(1);
    EXPECT_EQ(p.looks(), value == 5 ? Patterns::only(4) : kAllLocked) << value;
  }
  Patterns f;
  f.store().setFloat(keys::Ac(5), 5.0f);
  f.g->frames(1);
  EXPECT_EQ(f.looks(), kAllLocked) << "only the integer 5 counts";
}

TEST(LockedPatternTest, EveryPatternActiveFlagOfOneUnlocksAtStart) {
  Patterns p([](engine::PrefStore& st) {
    // These keys count from 0, unlike the Ac keys. Flag 3 holds 2, so index 3 is the one left
    // locked.
    for (int i = 0; i < 16; ++i) st.setInt(keys::PatternActive(i), i == 3 ? 2 : 1);
  });
  // Every flag that equals 1 unlocks its pattern; 2 does not.
  std::string expected(16, 'U');
  expected[3] = 'L';
  EXPECT_EQ(p.looks(), expected);
}

TEST(LockedPatternTest, LockPattRecordsOnlyPatternNumbers) {
  Patterns p;
  p.locks->LockPatt(13);
  EXPECT_EQ(p.store().getInt(keys::gelendeger), 13);
  p.locks->LockPatt(14);
  EXPECT_EQ(p.store().getInt(keys::gelendeger), 14);
  // Valid numbers run from 1 to 16. A number outside them leaves the earlier choice, 14, in place.
  for (int bad : {0, 17, -1}) {
    p.locks->LockPatt(bad);
    EXPECT_EQ(p.store().getInt(keys::gelendeger), 14) << bad;
  }
  p.locks->LockPatt(1);
  p.locks->LockPatt(16);
  EXPECT_EQ(p.store().getInt(keys::gelendeger), 16);
}

TEST(LockedPatternTest, KilidiAcCoinPathPaysAHundred) {
  Patterns p([](engine::PrefStore& st) { st.setFloat(keys::scor, 250); });
  p.locks->LockPatt(1);
  // With pattern 1 chosen, the call adds 100 to the seeded 250 and refreshes the text.
  p.locks->kilidiAc();
  EXPECT_EQ(p.store().getFloat(keys::scor), 350);
  EXPECT_EQ(p.locks->scoreText->text, "350");
  auto ac1 = p.store().find(keys::Ac(1));
  ASSERT_TRUE(ac1.has_value());
  // A float here does not unlock the pattern, since only the integer 5 does.
  EXPECT_EQ(engine::typeOf(*ac1), engine::PrefType::Float);
  EXPECT_EQ(p.looks(), kAllLocked);
}

// Only a reward's integer 5 is kept: any other "Ac1" gets the float as before.
TEST(LockedPatternTest, KilidiAcCoinPathWritesTheFloatOverAnythingButFive) {
  for (int held : {1, 4, 6}) {
    Patterns p([held](engine::PrefStore& st) { st.setInt(keys::Ac(1), held); });
    p.locks->LockPatt(1);
    p.locks->kilidiAc();
    auto ac1 = p.store().find(keys::Ac(1));
    ASSERT_TRUE(ac1.has_value());
    EXPECT_EQ(engine::typeOf(*ac1), engine::PrefType::Float) << held;
    EXPECT_EQ(std::get<float>(*ac1), 1.0f) << held;
    // The coins are paid whatever the key held before.
    EXPECT_EQ(p.store().getFloat(keys::scor), 100) << held;
  }
}

// The coin path used to overwrite a reward's integer 5 in "Ac1" with a float, locking pattern
// 0 again at the next visit.
TEST(LockedPatternTest, KilidiAcCoinPathKeepsARewardUnlock) {
  Patterns p;
  // The order matters: the mode and the choice must both be set before the reward, which then
  // writes 5 to Ac(1). It pays no coins in this mode, so the balance of 100 below comes from
  // kilidiAc alone.
  p.reward->biryap();
  p.locks->LockPatt(1);
  p.reward->verAmk();
  p.g->frames(1);
  EXPECT_EQ(p.looks(), Patterns::only(0));
  p.locks->kilidiAc();
  EXPECT_EQ(p.store().getFloat(keys::scor), 100);
  EXPECT_EQ(p.store().getInt(keys::Ac(1)), 5);
  p.revisit();
  EXPECT_EQ(p.looks(), Patterns::only(0));
}

TEST(LockedPatternTest, KilidiAcSecondPathUnlocksPatternZeroForGood) {
  Patterns p([](engine::PrefStore& st) { st.setFloat(keys::scor, 40); });
  p.locks->LockPatt(2);
  p.locks->kilidiAc();
  EXPECT_EQ(p.looks(), Patterns::only(0)) << "at once, without a frame";
  // This stored flag is read at the start of the next visit, so the unlock survives the reload
  // below.
  EXPECT_EQ(p.store().getInt(keys::PatternActive(0)), 1);
  EXPECT_TRUE(p.g->engine.log().contains("1. kilit açıldı "));
  EXPECT_EQ(p.store().getFloat(keys::scor), 40);
  p.revisit();
  EXPECT_EQ(p.looks(), Patterns::only(0));
}

TEST(LockedPatternTest, KilidiAcWithAnyOtherPatternDoesNothing) {
  for (int chosen : {0, 3, 16}) {
    Patterns p;
    if (chosen) p.locks->LockPatt(chosen);
    p.locks->kilidiAc();
    // The one entry is the choice itself; for 0 no choice was made and the store stays empty.
    EXPECT_EQ(p.store().entries().size(), chosen ? 1u : 0u) << chosen;
    EXPECT_EQ(p.looks(), kAllLocked);
  }
}

}  // namespace
