/*
 * Drives the garage screen the way a player does, by clicking named buttons, and checks which
 * objects become visible and which values land in the preference store. Each test builds a
 * GarageScene, which can seed the store before the screen is built, then alternates clicks and
 * checks. A click is queued and one frame is run, so its effects are in place when the next line
 * looks. Object names and store keys are the contract between these tests and the scene builder,
 * so renaming either breaks them.
 */
#include "scenes/menu_garage.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/camera/cameraRotation.hpp"
#include "game/custom/odul.hpp"
#include "game/state/keys.hpp"
#include "platform/render/render.hpp"
#include "scenes/ui_kit.hpp"
#include "scenes/vehicles.hpp"
#include "support/test_game.hpp"

namespace {

using engine::GameObject;
using engine::Scene;
namespace keys = game::keys;

// The garage alone in a scene, driven by clicks on its named buttons.
struct GarageScene {
  // The optional callback seeds the store from inside the scene builder, ahead of buildGarage, so
  // the garage starts from those values as it would from an earlier session.
  explicit GarageScene(std::function<void(engine::PrefStore&)> prefs = {})
      : g([this, prefs](Scene& s) {
          // Seeding happens on the first build only; if the scene were built again, what the test
          // has stored since would survive.
          if (prefs && !prefsDone) prefs(s.store());
          prefsDone = true;
          GameObject& canvas = scenes::ui::canvas(s);
          GameObject& world = s.createObject("World");
          scenes::buildGarage(s, canvas, world);
        }) {
    g.frames(1);
  }
  // A player's click: only an active, enabled button takes it.
  void click(const std::string& name) {
    // Looks the button up by name, checks that it can be pressed, then queues the click and runs
    // the frame that handles it. A failed ASSERT leaves this helper only, so the calling test
    // carries on with its next line.
    GameObject& o = g.object(name);
    auto* b = o.getComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << name;
    // A button inside a closed panel is inactive through its parent and fails here, so each click
    // also proves that the panel holding it is open.
    ASSERT_TRUE(b->isActiveAndEnabled()) << name << " is not on screen";
    g.engine.ui().queueClick(*b);
    g.frames(1);
  }
  // Counts the parents too: an object that is itself active inside a hidden panel is not visible.
  bool visible(const std::string& name) { return g.object(name).activeInHierarchy(); }
  // The named object must carry a Text component, since the result is dereferenced directly.
  std::string text(const std::string& name) {
    return g.object(name).getComponent<engine::Text>()->text;
  }
  engine::PrefStore& store() { return g.engine.store(); }
  // The label of the vehicle with this catalogue index.
  static std::string label(int index) { return scenes::vehicleCatalogue()[index].label; }

  // Declared before g because members are initialised in this order, and the builder handed to g
  // reads the flag.
  bool prefsDone = false;
  testing_support::TestGame g;
};

// Checks that the controls exist and carry a Button, whether or not their panels are open. The
// fixed names, 16 pattern pairs, 5 upgrades and 10 names for each of 20 vehicles make 26 + 32 + 5
// + 200 = 263 lookups.
TEST(MenuGarageTest, EveryListedControlIsAButton) {
  GarageScene gs;
  std::vector<std::string> names = {"ShopPrev",          "ShopNext",
                                    "ShopBuy",           "ShopSelect",
                                    "ShopCustomise",     "PlayRace",
                                    "ShopUpgrades",      "ShopFreeCoins",
                                    "BuyConfirm",        "BuyCancel",
                                    "CannotAffordClose", "OpenGeneral",
                                    "OpenPaint",         "OpenRims",
                                    "OpenPatterns",      "CustomiseBack",
                                    "PatternBack",       "WatchVideo",
                                    "WatchVideoCancel",  "UpgradeConfirm",
                                    "UpgradeCancel",     "UpgradeCannotAffordClose",
                                    "PatternNone",       "QuitConfirm",
                                    "QuitCancel",        "UpgradeBack"};
  for (int n = 1; n <= 16; ++n) {
    names.push_back("PatternLock" + std::to_string(n));
    names.push_back("PatternOpen" + std::to_string(n));
  }
  for (int n = 1; n <= 5; ++n) names.push_back("UpgradeBuy" + std::to_string(n));
  // Vehicle numbers and rim styles count from 1 in these names, while paint and wheel colours
  // count from 0.
  for (int k = 1; k <= 20; ++k) {
    const std::string s = std::to_string(k);
    for (const char* f : {"GeneralDone", "PaintDone", "RimDone"}) names.push_back(f + s);
    names.push_back("PaintColor" + s + "_0");
    names.push_back("WheelColor" + s + "_0");
    for (int st = 1; st <= 5; ++st) names.push_back("RimStyle" + s + "_" + std::to_string(st));
  }
  for (const std::string& n : names) {
    GameObject* o = gs.g.scene().findAny(n);
    // Stops at the first missing name, as the next line dereferences the object.
    ASSERT_NE(o, nullptr) << n;
    EXPECT_NE(o->getComponent<engine::Button>(), nullptr) << n;
  }
  auto* reward = gs.g.scene().find("odul");
  ASSERT_NE(reward, nullptr);
  EXPECT_NE(reward->getComponent<game::odul>(), nullptr);
  // The object tagged MainCamera must carry the rotation script; the camera that counts as the
  // main one is checked separately, on GarageCamera.
  GameObject* cam = gs.g.scene().findWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  EXPECT_NE(cam->getComponent<game::cameraRotation>(), nullptr);
  EXPECT_EQ(engine::Camera::main(gs.g.scene()),
            gs.g.object("GarageCamera").getComponent<engine::Camera>());
}

// With nothing seeded, the garage opens on vehicle 0, locked and priced 0, so the purchase
// succeeds without coins.
TEST(MenuGarageTest, FirstRunBuysSelectsAndStepsThroughTheCatalogue) {
  GarageScene gs;
  EXPECT_TRUE(gs.visible(GarageScene::label(0)));
  EXPECT_EQ(gs.text("CarPrice"), "BUY : 0");
  EXPECT_TRUE(gs.visible("ShopLock"));
  gs.click("ShopBuy");
  EXPECT_TRUE(gs.visible("BuyPanel"));
  gs.click("BuyConfirm");
  EXPECT_FALSE(gs.visible("BuyPanel"));
  EXPECT_EQ(gs.store().getInt(keys::Moto(0)), 1);
  gs.click("ShopNext");
  EXPECT_TRUE(gs.visible(GarageScene::label(1)));
  EXPECT_FALSE(gs.visible(GarageScene::label(0)));
  // Selecting applies to the vehicle on show, so the test steps back from 1 to 0 first and then
  // expects 0 in the store.
  gs.click("ShopPrev");
  gs.click("ShopSelect");
  EXPECT_EQ(gs.store().getInt(keys::secili), 0);
  EXPECT_TRUE(gs.visible("PlayRace"));
  EXPECT_FALSE(gs.visible("Ibreler"));
}

TEST(MenuGarageTest, TooFewCoinsOpensTheCannotAffordPanel) {
  // Starts on index 19, the last of the twenty, which must cost more than 99999 for this path to
  // be reached.
  GarageScene gs([](engine::PrefStore& st) {
    st.setInt(keys::secili, 19);
    st.setFloat(keys::scor, 99999);
  });
  EXPECT_EQ(gs.text("GarageCoins"), "99999");
  gs.click("ShopBuy");
  // The balance is tested on confirming, not on opening the panel: BuyPanel comes up first and
  // then gives way to CannotAfford.
  gs.click("BuyConfirm");
  EXPECT_TRUE(gs.visible("CannotAfford"));
  EXPECT_FALSE(gs.visible("BuyPanel"));
  gs.click("CannotAffordClose");
  EXPECT_FALSE(gs.visible("CannotAfford"));
  // A refused purchase must leave the balance untouched.
  EXPECT_EQ(gs.store().getFloat(keys::scor), 99999);
}

TEST(MenuGarageTest, PaintAndRimsOfTheVehicleOnShow) {
  GarageScene gs([](engine::PrefStore& st) { st.setInt(keys::Moto(0), 1); });
  // Object names use the label number, which starts at 1, while the paint keys use one less: label
  // number 1 means PaintPanel1 but Coloruim(0).
  const int k = scenes::vehicleCatalogue()[0].labelNumber;
  const std::string n = std::to_string(k);
  gs.click("ShopCustomise");
  EXPECT_FALSE(gs.visible("ShopHud"));
  gs.click("OpenPaint");
  EXPECT_TRUE(gs.visible("PaintPanel" + n));
  auto* orbit = gs.g.object("GaragePivot").getComponent<game::cameraRotation>();
  EXPECT_FALSE(orbit->enabled()) << "the camera holds still while painting";
  gs.click("PaintColor" + n + "_3");
  gs.click("WheelColor" + n + "_2");
  EXPECT_EQ(gs.store().getInt(keys::Coloruim(k - 1)), 3);
  EXPECT_EQ(gs.store().getInt(keys::Coloruimwell(k - 1)), 2);
  // Swatch _3 is entry 3 of the finishes, both counted from 0. The material is compared by name,
  // so a separate copy for this vehicle would pass too.
  auto finishes = scenes::bodyFinishes(0);
  EXPECT_EQ(gs.g.object("Body" + n).getComponent<engine::MeshRenderer>()->sharedMaterial()->name,
            finishes[3]->name);
  gs.click("PaintDone" + n);
  EXPECT_TRUE(orbit->enabled());

  gs.click("OpenRims");
  EXPECT_TRUE(gs.visible("RimPanel" + n));
  // The rim buttons count from 1 but the stored style and the rim objects from 0, so RimStyle_3
  // stores 2 and shows Rim2.
  gs.click("RimStyle" + n + "_3");
  gs.g.frames(1);
  EXPECT_EQ(gs.store().getFloat(keys::jant), 2.0f);
  EXPECT_TRUE(gs.g.object("Rim2_" + n).activeSelf());
  EXPECT_FALSE(gs.g.object("Rim0_" + n).activeSelf());

  // RimPanel is still open here; opening another section has to close it without its own done
  // button.
  gs.click("OpenGeneral");
  EXPECT_TRUE(gs.visible("GeneralPanel" + n));
  EXPECT_FALSE(gs.visible("RimPanel" + n));
  gs.click("CustomiseBack");
  EXPECT_FALSE(gs.visible("GeneralPanel" + n));
  EXPECT_TRUE(gs.visible("ShopHud"));
}

TEST(MenuGarageTest, PatternLockOffersTheVideoAndTheRewardUnlocks) {
  GarageScene gs([](engine::PrefStore& st) { st.setInt(keys::Moto(0), 1); });
  gs.click("ShopCustomise");
  gs.click("OpenPatterns");
  EXPECT_FALSE(gs.visible("WatchVideoOffer"));
  gs.click("PatternLock7");
  // The locked pattern's number is kept in the store. The reward call below takes no argument, so
  // what to unlock must come from state that these clicks leave behind.
  EXPECT_EQ(gs.store().getInt(keys::gelendeger), 7);
  EXPECT_TRUE(gs.visible("WatchVideoOffer"));
  gs.click("WatchVideo");
  EXPECT_EQ(gs.store().getInt(keys::Hangisi), 1);
  // The ads script calls this when the video pays out.
  gs.g.object("odul").getComponent<game::odul>()->verAmk();
  gs.g.frames(1);
  EXPECT_TRUE(gs.visible("PatternOpen7"));
  EXPECT_FALSE(gs.visible("PatternLock7"));
  gs.click("PatternBack");
  EXPECT_FALSE(gs.visible("PatternScreen"));
}

TEST(MenuGarageTest, UpgradeScreenBuysAndAddsCoins) {
  // The second upgrade costs 8000 here, so 7800 falls 200 short and the later 8000 pays for it
  // exactly, leaving 0.
  GarageScene gs([](engine::PrefStore& st) { st.setFloat(keys::scor, 7800); });
  gs.click("ShopUpgrades");
  EXPECT_TRUE(gs.visible("UpgradeScreen"));
  // Unlike buying a vehicle, a short balance is refused on this first click, with no confirm step
  // in between.
  gs.click("UpgradeBuy2");
  EXPECT_TRUE(gs.visible("UpgradeCannotAfford"));
  gs.click("UpgradeCannotAffordClose");
  gs.store().setFloat(keys::scor, 8000);  // the screen reads the balance every frame
  gs.g.frames(1);
  gs.click("UpgradeBuy2");
  EXPECT_TRUE(gs.visible("UpgradeConfirmPanel"));
  gs.click("UpgradeConfirm");
  EXPECT_FALSE(gs.visible("UpgradeConfirmPanel"));
  EXPECT_EQ(gs.store().getInt(keys::Uprages(2)), 1);
  EXPECT_EQ(gs.store().getFloat(keys::scor), 0);
  // Once bought, the upgrade's two marker objects swap places.
  EXPECT_TRUE(gs.visible("UpgradePasif2"));
  EXPECT_FALSE(gs.visible("UpgradeAktif2"));
  gs.click("UpgradeBack");
  EXPECT_TRUE(gs.visible("ShopHud"));
}

}  // namespace
