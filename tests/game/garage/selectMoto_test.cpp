/*
 * Exercises the vehicle shop by stepping through its catalogue, buying and selecting, then
 * compares the controls on show with what is in the preference store. Shop builds twenty hidden
 * vehicles and the controls, and runs one frame so the shop has put its first vehicle on show.
 * Tests move with seletMotoN and seletMotoPo, buy with satinal and select with selectMotor. Buying
 * writes the ownership entry and the balance, selecting writes secili, and stepping writes
 * neither. Many tests change the stored balance in mid-run, as another screen would.
 */
#include "game/garage/selectMoto.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/state/keys.hpp"
#include "platform/core/number_text.hpp"
#include "support/test_game.hpp"

namespace {

using engine::GameObject;
using engine::Scene;
namespace keys = game::keys;

// A shop over twenty inactive catalogue objects "v0".."v19" and its controls.
struct Shop {
  // shop and prefsDone are declared before g because the build lambda fills them in; their
  // initialisers must have run by then. The prefs are written on the first build only.
  explicit Shop(std::function<void(engine::PrefStore&)> prefs = {})
      : g([this, prefs](Scene& s) {
          if (prefs && !prefsDone) prefs(s.store());
          prefsDone = true;
          build(s);
        }) {
    g.frames(1);
  }

  void build(Scene& s) {
    auto& host = s.createObject("shop");
    shop = &host.addComponent<game::selectMoto>();
    for (int i = 0; i < 20; ++i) {
      auto& v = s.createObject("v" + std::to_string(i));
      v.setActive(false);
      shop->motoGp.push_back(&v);
    }
    auto control = [&s](const char* name) { return &s.createObject(name); };
    shop->lockg = control("lockg");
    shop->cstomm = control("cstomm");
    shop->alamazsin = control("alamazsin");
    // Starts hidden, so finding it on later means that a purchase was refused. The other controls
    // are left on.
    shop->alamazsin->setActive(false);
    shop->playy = control("playy");
    shop->select = control("select");
    shop->buy = control("buy");
    shop->satinalPanel = control("satinalPanel");
    shop->scoreText = &s.createObject("scoreText").addComponent<engine::Text>();
    shop->carPrice = &s.createObject("carPrice").addComponent<engine::Text>();
  }

  bool on(const char* name) { return g.object(name).activeSelf(); }
  // This is not the opposite of buyControls: a mixed set of controls fails both, so a test must
  // ask for the set it expects rather than negate the other.
  bool ownedControls() {
    return !on("buy") && !on("lockg") && on("select") && on("cstomm") && on("playy");
  }
  bool buyControls() {
    return on("buy") && on("lockg") && !on("select") && !on("cstomm") && !on("playy");
  }
  // Gives the index of the single visible vehicle, or -2 when none or several are visible.
  int shown() {
    int found = -1, count = 0;
    for (int i = 0; i < 20; ++i)
      if (g.object("v" + std::to_string(i)).activeSelf()) found = i, ++count;
    return count == 1 ? found : -2;
  }
  // Only steps forward: an i at or below the current vehicle does nothing. i must not exceed 19,
  // because seletMotoN stops there and the loop would never end.
  void showVehicle(int i) {
    while (shop->secildi < i) shop->seletMotoN();
  }
  engine::PrefStore& store() { return g.engine.store(); }

  bool prefsDone = false;
  game::selectMoto* shop = nullptr;
  testing_support::TestGame g;
};

TEST(SelectMotoTest, FirstRunShowsVehicleZeroForSaleAndBuysItForNothing) {
  Shop s;
  EXPECT_EQ(s.shown(), 0);
  EXPECT_TRUE(s.buyControls());
  EXPECT_EQ(s.shop->carPrice->text, "BUY : 0");
  EXPECT_EQ(s.shop->scoreText->text, "0");
  EXPECT_TRUE(s.g.engine.log().contains("0"));

  s.shop->satinal();
  EXPECT_TRUE(s.ownedControls());
  EXPECT_FALSE(s.on("alamazsin"));
  EXPECT_EQ(s.store().getInt(keys::Moto(0)), 1);
  // A balance of 0 could also be read where nothing is stored; asking find first proves that the
  // free purchase wrote the entry.
  ASSERT_TRUE(s.store().find(keys::scor).has_value());
  EXPECT_EQ(s.store().getFloat(keys::scor), 0.0f);
  EXPECT_FALSE(s.store().find(keys::secili).has_value()) << "a purchase does not select";
}

struct PriceCase {
  int vehicle;
  float balance;
  bool bought;
  float after;
};

class SelectMotoPriceTest : public ::testing::TestWithParam<PriceCase> {};

TEST_P(SelectMotoPriceTest, BuysOnlyWithTheWholePrice) {
  const PriceCase c = GetParam();
  Shop s([&](engine::PrefStore& st) { st.setFloat(keys::scor, c.balance); });
  s.showVehicle(c.vehicle);
  s.shop->satinal();
  EXPECT_EQ(s.store().getInt(keys::Moto(c.vehicle)), c.bought ? 1 : 0);
  EXPECT_EQ(s.store().getFloat(keys::scor), c.after);
  EXPECT_EQ(s.on("alamazsin"), !c.bought);
  EXPECT_EQ(s.on("satinalPanel"), c.bought) << "a failed purchase closes the panel";
  // Demands the full set of controls for the outcome, not just the buy button.
  EXPECT_EQ(c.bought ? s.ownedControls() : s.buyControls(), true);
  EXPECT_EQ(s.shop->scoreText->text, engine::formatFloat(c.after));
}

// Vehicles 18 and 19 are tried one coin short and at the exact price, 64000 and 100000. With
// 150000, vehicle 19 leaves 50000. Vehicle 5 costs nothing, so its buyer keeps all 10 coins.
INSTANTIATE_TEST_SUITE_P(
    Ends, SelectMotoPriceTest,
    ::testing::Values(PriceCase{18, 63999, false, 63999}, PriceCase{18, 64000, true, 0},
                      PriceCase{19, 99999, false, 99999}, PriceCase{19, 100000, true, 0},
                      PriceCase{19, 150000, true, 50000}, PriceCase{5, 10, true, 10}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SelectMotoTest, StepsStopAtTheEndsAndNeverWriteSecili) {
  Shop s;
  s.shop->seletMotoPo();
  EXPECT_EQ(s.shop->secildi, 0);
  EXPECT_EQ(s.shown(), 0);
  EXPECT_EQ(s.g.engine.log().count("geri geldi"), 1u);

  s.showVehicle(19);
  EXPECT_EQ(s.shown(), 19);
  EXPECT_EQ(s.shop->carPrice->text, "BUY : 100000");
  // Counted before the extra seletMotoN below, so the single entry comes from arriving at vehicle
  // 19.
  EXPECT_EQ(s.g.engine.log().count("100000"), 1u) << "the price goes to the log";
  s.shop->seletMotoN();
  EXPECT_EQ(s.shop->secildi, 19);
  EXPECT_EQ(s.shown(), 19);
  s.shop->seletMotoPo();
  EXPECT_EQ(s.shown(), 18);
  EXPECT_EQ(s.shop->carPrice->text, "BUY : 64000");
  EXPECT_FALSE(s.store().find(keys::secili).has_value());
}

TEST(SelectMotoTest, SelectWritesTheIndexAndKeepsOnlyItsFlag) {
  for (int chosen : {3, 17, 19}) {
    Shop s;
    s.showVehicle(chosen);
    s.shop->selectMotor();
    EXPECT_EQ(s.store().getInt(keys::secili), chosen);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s.shop->moto[i], i == chosen ? 1 : 0) << i;
  }
}

TEST(SelectMotoTest, StartShowsTheStoredSelectionAndOwnership) {
  Shop s([](engine::PrefStore& st) {
    st.setInt(keys::secili, 7);
    st.setInt(keys::Moto(7), 1);
    st.setFloat(keys::scor, 1350);
  });
  EXPECT_EQ(s.shown(), 7);
  EXPECT_TRUE(s.ownedControls());
  EXPECT_EQ(s.shop->scoreText->text, "1350");
}

// -1 and 20 lie just outside the valid range of 0 to 19, and 1000 lies far beyond it. The shop
// falls back to vehicle 0 on screen without correcting the store.
TEST(SelectMotoTest, SeciliOutsideTheCatalogueShowsVehicleZero) {
  for (int bad : {-1, 20, 1000}) {
    Shop s([bad](engine::PrefStore& st) { st.setInt(keys::secili, bad); });
    EXPECT_EQ(s.shop->secildi, 0) << bad;
    EXPECT_EQ(s.shown(), 0) << bad;
    EXPECT_TRUE(s.buyControls()) << bad;
    EXPECT_EQ(s.store().getInt(keys::secili), bad) << "the stored value is left alone";
  }
}

// Selecting clears the other in-memory flags; owned vehicles must still show as owned and
// never be paid for twice.
TEST(SelectMotoTest, OwnedVehiclesStayOwnedAfterSelectAndAreNotPaidForAgain) {
  Shop s([](engine::PrefStore& st) {
    st.setFloat(keys::scor, 200000);
    st.setInt(keys::Moto(1), 1);
  });
  s.showVehicle(3);
  s.shop->satinal();
  s.shop->selectMotor();
  EXPECT_EQ(s.store().getInt(keys::secili), 3);
  // Selecting vehicle 3 cleared the in-memory flag of vehicle 1, so only the stored entry can
  // still show it as owned.
  s.shop->seletMotoPo();
  s.shop->seletMotoPo();
  EXPECT_EQ(s.shown(), 1);
  EXPECT_TRUE(s.ownedControls());

  s.showVehicle(18);
  EXPECT_TRUE(s.buyControls()) << "a vehicle never bought is still for sale";
  EXPECT_EQ(s.shop->carPrice->text, "BUY : 64000");
  s.shop->satinal();
  EXPECT_EQ(s.store().getFloat(keys::scor), 136000);
  // 136000 would cover another 64000, so the unchanged balance shows that ownership stopped the
  // payment, not a lack of coins.
  s.shop->satinal();  // the panel stays open: a second confirm
  EXPECT_EQ(s.store().getFloat(keys::scor), 136000);
  s.shop->selectMotor();
  s.shop->seletMotoN();
  // Vehicle 19 takes 100000 of the 136000, leaving 36000.
  s.shop->satinal();
  EXPECT_EQ(s.store().getFloat(keys::scor), 36000);
  s.shop->seletMotoPo();
  EXPECT_TRUE(s.ownedControls()) << "vehicle 18 is still owned after selecting 19";
  s.shop->satinal();
  EXPECT_EQ(s.store().getFloat(keys::scor), 36000);
  EXPECT_EQ(s.shop->scoreText->text, "36000");
  EXPECT_TRUE(s.ownedControls());
}

// Ownership has to be looked at before the price: with 5 coins against 100000, a price check made
// first would open alamazsin.
TEST(SelectMotoTest, OwnedVehicleConfirmedWithTooFewCoinsStaysOwned) {
  Shop s([](engine::PrefStore& st) {
    st.setInt(keys::secili, 19);
    st.setInt(keys::Moto(19), 1);
    st.setFloat(keys::scor, 5);
  });
  s.shop->satinal();
  EXPECT_FALSE(s.on("alamazsin"));
  EXPECT_TRUE(s.ownedControls());
  EXPECT_EQ(s.store().getFloat(keys::scor), 5);
}

// Coins added by another screen while the shop is open are not lost by a purchase.
TEST(SelectMotoTest, PurchasePaysFromTheBalanceAsItIsNow) {
  Shop s([](engine::PrefStore& st) { st.setFloat(keys::scor, 1000); });
  s.store().setFloat(keys::scor, 1250);  // a coin reward
  // Vehicle 0 is free, yet the purchase still writes the balance. Written from the 1000 seen at
  // the start, it would wipe out the 250 added since.
  s.shop->satinal();
  EXPECT_EQ(s.store().getFloat(keys::scor), 1250);
  s.showVehicle(18);
  s.store().setFloat(keys::scor, 64000);
  s.shop->satinal();
  EXPECT_EQ(s.store().getInt(keys::Moto(18)), 1);
  EXPECT_EQ(s.store().getFloat(keys::scor), 0);
}

// Coins spent by another screen since the shop started are not spent a second time.
TEST(SelectMotoTest, PurchaseWithCoinsSpentElsewhereIsRefused) {
  // The starting balance matches the price of vehicle 18 exactly, so a shop relying on that figure
  // would sell it; the 56000 now stored must refuse it.
  Shop s([](engine::PrefStore& st) { st.setFloat(keys::scor, 64000); });
  s.showVehicle(18);
  s.store().setFloat(keys::scor, 56000);  // an upgrade bought meanwhile
  s.shop->satinal();
  EXPECT_TRUE(s.on("alamazsin"));
  EXPECT_FALSE(s.on("satinalPanel"));
  EXPECT_EQ(s.store().getInt(keys::Moto(18)), 0);
  EXPECT_EQ(s.store().getFloat(keys::scor), 56000);
  EXPECT_TRUE(s.buyControls());
}

// secildi is public; a value set from outside the catalogue must not index past it.
TEST(SelectMotoTest, SecildiSetOutsideTheCatalogueStoresAndShowsNothing) {
  // 200000 covers the dearest vehicle, so a refusal here comes from the index and not from the
  // price.
  Shop s([](engine::PrefStore& st) { st.setFloat(keys::scor, 200000); });
  for (int bad : {-3, 20}) {
    s.shop->secildi = bad;
    s.shop->satinal();
    EXPECT_TRUE(s.on("alamazsin")) << bad;
    // Hidden again so that the next bad value has to open it anew.
    s.g.object("alamazsin").setActive(false);
    s.shop->selectMotor();
    EXPECT_FALSE(s.store().find(keys::secili).has_value()) << bad;
  }
  s.shop->secildi = -3;
  s.shop->seletMotoN();
  EXPECT_EQ(s.shop->secildi, -2);
  // This -2 is the helper's answer for no single visible vehicle. It matches secildi, which
  // stepped from -3 to -2, only by chance.
  EXPECT_EQ(s.shown(), -2) << "no catalogue object is on show";
  EXPECT_EQ(s.store().getFloat(keys::scor), 200000);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(s.store().getInt(keys::Moto(i)), 0) << i;
}

}  // namespace
