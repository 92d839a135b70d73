/*
 * Runs the upgrade screen in a small built scene and checks what it leaves in the preference
 * store, on its markers and panels, and on a vehicle's controller. Upgrades builds the scene and
 * runs one frame; a test then picks an upgrade with choose, confirms it with alUprage and reads
 * the results back. Choice and confirm are separate steps, and several tests change the stored
 * balance between them to see which balance each step goes by. The tests call g.frames only where
 * the screen must notice such a change first, so the calls left out matter as much as those made.
 */
#include "game/custom/uprageCar.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/state/keys.hpp"
#include "platform/core/number_text.hpp"
#include "platform/physics/physics.hpp"
#include "support/test_game.hpp"

namespace {

using engine::Scene;
using engine::VehicleController;
namespace keys = game::keys;

constexpr float kTop = 180, kTorque = 300;

// The upgrade screen with its markers and panels and a vehicle "Car" in carsLo.
struct Upgrades {
  // The build lambda writes prefsDone and screen through this, so both members are declared before
  // g. Members are initialised in declaration order; placed after g, their own initialisers would
  // wipe out what a build run by g's constructor had stored. prefsDone lets the prefs be written
  // by the first build only, so a rebuilt scene would meet the store as the game left it.
  explicit Upgrades(std::function<void(engine::PrefStore&)> prefs = {},
                    std::function<void(Scene&, game::uprageCar&)> tune = {})
      : g([this, prefs, tune](Scene& s) {
          if (prefs && !prefsDone) prefs(s.store());
          prefsDone = true;
          screen = &s.createObject("upgrades").addComponent<game::uprageCar>();
          for (int n = 1; n <= 5; ++n) {
            screen->aktif[n - 1] = &s.createObject("aktif" + std::to_string(n));
            screen->pasif[n - 1] = &s.createObject("pasif" + std::to_string(n));
          }
          screen->carsLo = &vehicle(s, "Car");
          screen->scoreText = &s.createObject("scoreText").addComponent<engine::Text>();
          screen->satinaliy = &s.createObject("satinaliy");
          screen->alamazsin = &s.createObject("alamazsin");
          // Runs last, when all fields are wired, so a test can undo part of the setup, such as
          // setting carsLo to null.
          if (tune) tune(s, *screen);
        }) {
    g.frames(1);
  }
  static engine::GameObject& vehicle(Scene& s, const char* name) {
    auto& car = s.createObject(name);
    car.addComponent<engine::Rigidbody>();
    auto& vc = car.addComponent<VehicleController>();
    vc.topSpeed = kTop;
    vc.engineTorque = kTorque;
    return car;
  }
  VehicleController& car(const char* name = "Car") {
    // The component is dereferenced without a check, so name must belong to an object made by
    // vehicle.
    return *g.object(name).getComponent<VehicleController>();
  }
  bool on(const std::string& name) { return g.object(name).activeSelf(); }
  // 'P' for an upgrade shown owned, 'A' for not owned, '?' otherwise.
  std::string markers() {
    // A pair with both objects on, or both off, reads '?', so comparing with a string of A and P
    // also proves that exactly one marker of each pair is showing.
    std::string out;
    for (int n = 1; n <= 5; ++n) {
      const bool a = on("aktif" + std::to_string(n)), p = on("pasif" + std::to_string(n));
      out += p && !a ? 'P' : (a && !p ? 'A' : '?');
    }
    return out;
  }
  // n runs from 1 to 5 and is not checked; it indexes the table as n - 1.
  void choose(int n) {
    const std::function<void()> ops[] = {
        [&] { screen->uprageCar1(); }, [&] { screen->uprageCar2(); }, [&] { screen->uprageCar3(); },
        [&] { screen->uprageCar4(); }, [&] { screen->uprageCar5(); }};
    ops[n - 1]();
  }
  engine::PrefStore& store() { return g.engine.store(); }

  bool prefsDone = false;
  game::uprageCar* screen = nullptr;
  testing_support::TestGame g;
};

TEST(UprageCarTest, NothingStoredShowsEveryUpgradeForSale) {
  Upgrades u;
  EXPECT_EQ(u.markers(), "AAAAA");
  EXPECT_FALSE(u.on("satinaliy"));
  EXPECT_FALSE(u.on("alamazsin"));
  EXPECT_TRUE(u.g.engine.log().contains("nos deger 0"));
  EXPECT_EQ(u.screen->scoreText->text, "0");
  EXPECT_FALSE(u.car().turbo);
  EXPECT_FALSE(u.car().nitrous);
}

// Upgrade 2 is stored as 2, not 1, and must count as not owned: its marker is A and nitrous stays
// off, while the log still carries the raw 2. The other effects add to the base figures, giving a
// top speed of 180 + 90 = 270 and a torque of 300 + 200 = 500. Upgrade 5 shows only in its marker.
TEST(UprageCarTest, OwnershipIsExactlyOneAndOwnedEffectsApplyAtStart) {
  Upgrades u([](engine::PrefStore& st) {
    st.setInt(keys::Uprages(1), 1);
    st.setInt(keys::Uprages(2), 2);
    st.setInt(keys::Uprages(3), 1);
    st.setInt(keys::Uprages(4), 1);
    st.setInt(keys::Uprages(5), 1);
  });
  EXPECT_EQ(u.markers(), "PAPPP");
  EXPECT_TRUE(u.g.engine.log().contains("nos deger 2"));
  EXPECT_TRUE(u.car().turbo);
  EXPECT_FALSE(u.car().nitrous);
  EXPECT_EQ(u.car().topSpeed, kTop + 90);
  EXPECT_EQ(u.car().engineTorque, kTorque + 200);
}

struct BuyCase {
  int n;
  float balance;
  bool bought;
};

class UprageCarBuyTest : public ::testing::TestWithParam<BuyCase> {};

TEST_P(UprageCarBuyTest, ChoiceThenConfirmBuysWithTheWholePrice) {
  const BuyCase c = GetParam();
  Upgrades u([&](engine::PrefStore& st) { st.setFloat(keys::scor, c.balance); });
  u.choose(c.n);
  EXPECT_EQ(u.on("satinaliy"), c.bought);
  EXPECT_EQ(u.on("alamazsin"), !c.bought);
  // Confirmed even after a refused choice, which must leave nothing behind for the confirm to buy.
  u.screen->alUprage();
  // The price is 8000 for each upgrade, so 9000 leaves 1000 and 20000 leaves 12000, while 7999
  // stays as it was. Whole numbers of this size are exact in a float, so EXPECT_EQ is enough.
  const float after = c.bought ? c.balance - 8000 : c.balance;
  EXPECT_EQ(u.store().getFloat(keys::scor), after);
  EXPECT_EQ(u.store().getInt(keys::Uprages(c.n)), c.bought ? 1 : 0);
  std::string expected = "AAAAA";
  if (c.bought) expected[c.n - 1] = 'P';
  EXPECT_EQ(u.markers(), expected);
  if (c.bought) {
    const char* words[] = {"birinci", "ikinci", "üçüncü", "dördüncü", "beşinci"};
    EXPECT_TRUE(u.g.engine.log().contains(words[c.n - 1]));
    EXPECT_EQ(u.screen->scoreText->text, engine::formatFloat(after));
  }
  VehicleController& car = u.car();
  // Each effect is tied to one upgrade number, so these four checks also catch an effect given by
  // the wrong upgrade. A bought upgrade 5 must leave all four figures at their base values.
  EXPECT_EQ(car.turbo, c.bought && c.n == 1);
  EXPECT_EQ(car.nitrous, c.bought && c.n == 2);
  EXPECT_EQ(car.topSpeed, kTop + (c.bought && c.n == 3 ? 90 : 0));
  EXPECT_EQ(car.engineTorque, kTorque + (c.bought && c.n == 4 ? 200 : 0));
}

// 8000 and 7999 sit on either side of the price: the exact amount buys, one coin less does not.
INSTANTIATE_TEST_SUITE_P(Prices, UprageCarBuyTest,
                         ::testing::Values(BuyCase{1, 8000, true}, BuyCase{2, 9000, true},
                                           BuyCase{3, 8000, true}, BuyCase{4, 20000, true},
                                           BuyCase{5, 8000, true}, BuyCase{3, 7999, false},
                                           BuyCase{1, 0, false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(UprageCarTest, UnaffordableChoiceKeepsTheEarlierOne) {
  Upgrades u([](engine::PrefStore& st) { st.setFloat(keys::scor, 8000); });
  u.choose(4);
  u.store().setFloat(keys::scor, 100);
  u.g.frames(1);  // the refresh sees the new balance
  u.choose(2);
  EXPECT_TRUE(u.on("alamazsin"));
  u.store().setFloat(keys::scor, 8000);
  u.g.frames(1);
  u.screen->alUprage();
  EXPECT_EQ(u.markers(), "AAAPA") << "the confirm is still for upgrade 4";
}

TEST(UprageCarTest, ConfirmBeforeAnyChoiceDoesNothing) {
  // The balance would cover the price six times over, so an unchanged store shows that the missing
  // choice stopped the purchase, not a lack of coins.
  Upgrades u([](engine::PrefStore& st) { st.setFloat(keys::scor, 50000); });
  u.screen->alUprage();
  EXPECT_EQ(u.store().getFloat(keys::scor), 50000);
  EXPECT_EQ(u.markers(), "AAAAA");
}

// Confirming again on the open panel used to take the price again and add the effect again.
TEST(UprageCarTest, OwnedUpgradeIsNotPaidForTwice) {
  // After the first purchase 12000 is left, enough to pay again. A second payment would leave 4000
  // and a top speed of 360, so the test can't pass merely because the coins ran out.
  Upgrades u([](engine::PrefStore& st) { st.setFloat(keys::scor, 20000); });
  u.choose(3);
  u.screen->alUprage();
  u.screen->alUprage();
  EXPECT_EQ(u.store().getFloat(keys::scor), 12000);
  EXPECT_EQ(u.car().topSpeed, kTop + 90);
}

// A choice made with enough coins, then the coins spent before the confirm: the balance must
// not go below zero.
TEST(UprageCarTest, BalanceFallenBelowThePriceOpensCannotAfford) {
  Upgrades u([](engine::PrefStore& st) { st.setFloat(keys::scor, 12000); });
  u.choose(1);
  // Replaces the choice of upgrade 1, which was never confirmed; the confirm takes one price,
  // 12000 - 8000 = 4000.
  u.choose(2);
  u.screen->alUprage();
  EXPECT_EQ(u.store().getFloat(keys::scor), 4000);
  EXPECT_FALSE(u.on("alamazsin"));
  u.choose(5);  // unaffordable: the panel stays on upgrade 2, already owned
  u.g.object("alamazsin").setActive(false);
  u.screen->alUprage();
  EXPECT_EQ(u.store().getFloat(keys::scor), 4000);

  // Here the choice is accepted at 8000 and the balance then drops to 7000. The confirm has to
  // check the price again: it opens alamazsin and leaves balance, ownership and markers alone.
  Upgrades v([](engine::PrefStore& st) { st.setFloat(keys::scor, 8000); });
  v.choose(5);
  v.store().setFloat(keys::scor, 7000);
  v.g.frames(1);
  v.screen->alUprage();
  EXPECT_TRUE(v.on("alamazsin"));
  EXPECT_EQ(v.store().getFloat(keys::scor), 7000);
  EXPECT_EQ(v.store().getInt(keys::Uprages(5)), 0);
  EXPECT_EQ(v.markers(), "AAAAA");
}

TEST(UprageCarTest, EkleCoinAddsTwoHundred) {
  Upgrades u([](engine::PrefStore& st) { st.setFloat(keys::scor, 100); });
  u.screen->ekleCoin();
  EXPECT_EQ(u.store().getFloat(keys::scor), 300);
  EXPECT_EQ(u.screen->scoreText->text, "300");
}

// A reward paid after the last balance refresh (the ads hand it over late in the frame) is
// kept by the next purchase or add-coins.
TEST(UprageCarTest, CoinsPaidSinceTheLastRefreshAreKept) {
  Upgrades u([](engine::PrefStore& st) { st.setFloat(keys::scor, 8000); });
  u.choose(1);
  // No frame runs after this write, and adding one would defeat the test. Paying from the balance
  // seen earlier, 8000, would leave 0 and lose the 250 coins; paying from the store leaves 8250 -
  // 8000 = 250. The same goes for ekleCoin below: 500 + 200 = 700, not 250 + 200 = 450.
  u.store().setFloat(keys::scor, 8250);
  u.screen->alUprage();
  EXPECT_EQ(u.store().getFloat(keys::scor), 250);
  u.store().setFloat(keys::scor, 500);
  u.screen->ekleCoin();
  EXPECT_EQ(u.store().getFloat(keys::scor), 700);
}

TEST(UprageCarTest, EffectsGoToCarsLoAndPlayerOnlyStandsIn) {
  auto prefs = [](engine::PrefStore& st) {
    st.setFloat(keys::scor, 8000);
    st.setInt(keys::Uprages(4), 1);
  };
  // Both vehicles exist: the owned torque goes to Car alone, and only afterwards does carsLo point
  // to Player. Were the order reversed, Player would get the 200.
  Upgrades both(prefs, [](Scene& s, game::uprageCar&) { Upgrades::vehicle(s, "Player"); });
  EXPECT_EQ(both.car("Car").engineTorque, kTorque + 200);
  EXPECT_EQ(both.car("Player").engineTorque, kTorque);
  EXPECT_EQ(both.screen->carsLo, &both.g.object("Player")) << "carsLo moves on to Player";

  Upgrades fallback(prefs, [](Scene& s, game::uprageCar& u) {
    Upgrades::vehicle(s, "Player");
    u.carsLo = nullptr;
  });
  EXPECT_EQ(fallback.car("Player").engineTorque, kTorque + 200);

  Upgrades none(prefs, [](Scene&, game::uprageCar& u) { u.carsLo = nullptr; });
  EXPECT_EQ(none.markers(), "AAAPA") << "no vehicle: markers still follow ownership";

  // With no Player in the scene, Car still gets its effect at the start, but the later lookup
  // leaves carsLo null.
  Upgrades noPlayer(prefs);
  EXPECT_EQ(noPlayer.car("Car").engineTorque, kTorque + 200);
  EXPECT_EQ(noPlayer.screen->carsLo, nullptr) << "no object named Player";
}

}  // namespace
