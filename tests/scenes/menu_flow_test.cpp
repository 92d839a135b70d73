// The menu scene as a player meets it, on the game's own scenes: dialogs that take every
// press, Esc as the way back, the tester's add-coins control, patterns, the shop's figures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/cli_support.hpp"
#include "game/custom/pattern_choice.hpp"
#include "game/garage/vehicle_figures.hpp"
#include "game/state/keys.hpp"
#include "menu_game.hpp"
#include "platform/core/number_text.hpp"
#include "platform/render/render.hpp"
#include "scenes/ui_kit.hpp"
#include "scenes/vehicles.hpp"
#include "scenes/venue.hpp"

namespace {

namespace keys = game::keys;
using engine::GameObject;
using engine::Key;
using menu_test::follow;
using menu_test::MenuGame;
using menu_test::Options;
using menu_test::ownFirst;
using menu_test::Path;
using menu_test::withPrefs;

// The walk starts at o itself, so root counts as inside root. The dialog test relies on this when
// a tap would land on the dialog's own object.
bool inside(const GameObject& o, const GameObject& root) {
  for (const engine::Transform* t = &o.transform(); t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

TEST(MenuFlow, AddCoinsIsATestersControlOnly) {
  MenuGame player;
  EXPECT_EQ(player.find("AddCoins"), nullptr);

  Options dev;
  dev.dev = true;
  MenuGame tester(dev);
  EXPECT_EQ(player.find("PatternUnlock"), nullptr) << "nor the free unlock";
  ASSERT_NE(tester.find("PatternUnlock"), nullptr);
  tester.click("ShopUpgrades");
  tester.click("AddCoins");
  tester.click("AddCoins");
  // The store starts empty and in memory, so the two presses alone make the 400.
  EXPECT_EQ(tester.store().getFloat(keys::scor), 400.0f);
  EXPECT_EQ(tester.text("GarageCoins"), "400");
}

// Every dialog and full screen of the menu, opened the way a player opens it.
const std::vector<std::pair<Path, std::string>>& modalScreens() {
  // The stored keys decide which dialog a press leads to: UpgradeBuy1 opens UpgradeConfirmPanel
  // with 8000 coins and UpgradeCannotAfford with none. Customising and racing need an owned
  // vehicle, which ownFirst stores.
  static const std::vector<std::pair<Path, std::string>> cases = {
      {{"buy", {}, {"ShopBuy"}}, "BuyPanel"},
      {{"cannot afford", [](auto& st) { st.setInt(keys::secili, 19); }, {"ShopBuy", "BuyConfirm"}},
       "CannotAfford"},
      {{"leave", {}, {"esc"}}, "QuitPanel"},
      {{"upgrade confirm",
        [](auto& st) { st.setFloat(keys::scor, 8000); },
        {"ShopUpgrades", "UpgradeBuy1"}},
       "UpgradeConfirmPanel"},
      {{"upgrade cannot afford", {}, {"ShopUpgrades", "UpgradeBuy1"}}, "UpgradeCannotAfford"},
      {{"video offer", ownFirst, {"ShopCustomise", "OpenPatterns", "PatternLock3"}},
       "WatchVideoOffer"},
      {{"matchmaking", ownFirst, {"PlayRace"}}, "MatchPanel"},
  };
  return cases;
}

TEST(MenuFlow, NothingBehindAnOpenDialogTakesAPress) {
  for (const auto& [path, modalName] : modalScreens()) {
    SCOPED_TRACE(path.name);
    MenuGame m(withPrefs(path.prefs));
    follow(m, path);
    GameObject& modal = m.object(modalName);
    ASSERT_TRUE(modal.activeInHierarchy());
    // The whole store is kept for comparison, so that a press which changes a saved value is
    // caught even if no click was counted.
    const auto before = m.store().entries();
    const std::string scene = m.sceneName();
    int tried = 0;
    for (engine::Button* b : m.scene().componentsOf<engine::Button>()) {
      GameObject& o = b->gameObject();
      if (!o.activeInHierarchy() || inside(o, modal)) continue;
      const uint64_t clicks = b->clicks();
      // A tap where the dialog has a control of its own would be a press on that one.
      auto* rt = o.getComponent<engine::RectTransform>();
      // Looks up what a tap at the button's centre would reach. If that is part of the dialog, the
      // tap is left out, since it could rightly change something there; the queued click below is
      // still tried.
      GameObject* under = engine::UiSystem::hitTest(m.scene(), rt->rect().center());
      if (!under || !inside(*under, modal)) m.tap(o.name());
      // A queued click names its button directly and does not depend on what lies under the
      // pointer, so the dialog has to stop this way in as well as the tap.
      m.engine.ui().queueClick(*b);
      m.frames(1);
      EXPECT_EQ(b->clicks(), clicks) << o.name() << " took a press behind " << modalName;
      ++tried;
    }
    // Without this the test would pass if no active button were found behind the dialog.
    EXPECT_GT(tried, 0);
    EXPECT_TRUE(modal.activeInHierarchy());
    EXPECT_EQ(m.sceneName(), scene);
    EXPECT_EQ(m.store().entries(), before);
  }
}

TEST(MenuFlow, EscGoesBackFromEveryScreen) {
  // The paint, rim and info panels carry the vehicle's label number in their names, which need not
  // equal its catalogue index.
  const std::string first = std::to_string(scenes::vehicleCatalogue()[0].labelNumber);
  // hiddenAfter serves twice: its objects must be visible before Esc, which proves that the path
  // opened them, and gone after it. shownAfter names the screen one step back, so Esc on the
  // upgrade confirmation must leave UpgradeScreen open.
  struct Case {
    Path path;
    std::vector<std::string> shownAfter, hiddenAfter;
  };
  const std::vector<Case> cases = {
      {{"buy", {}, {"ShopBuy"}}, {"ShopHud"}, {"BuyPanel"}},
      {{"cannot afford", [](auto& st) { st.setInt(keys::secili, 19); }, {"ShopBuy", "BuyConfirm"}},
       {"ShopHud"},
       {"CannotAfford"}},
      {{"leave asked", {}, {"esc"}}, {"ShopHud"}, {"QuitPanel"}},
      {{"customise", ownFirst, {"ShopCustomise"}}, {"ShopHud"}, {"Customise"}},
      {{"paint", ownFirst, {"ShopCustomise", "OpenPaint"}}, {"Customise"}, {"PaintPanel" + first}},
      {{"patterns", ownFirst, {"ShopCustomise", "OpenPatterns"}}, {"Customise"}, {"PatternScreen"}},
      {{"video offer", ownFirst, {"ShopCustomise", "OpenPatterns", "PatternLock3"}},
       {"PatternScreen"},
       {"WatchVideoOffer"}},
      {{"upgrades", {}, {"ShopUpgrades"}}, {"ShopHud"}, {"UpgradeScreen"}},
      {{"upgrade confirm",
        [](auto& st) { st.setFloat(keys::scor, 8000); },
        {"ShopUpgrades", "UpgradeBuy1"}},
       {"UpgradeScreen"},
       {"UpgradeConfirmPanel"}},
      {{"showroom", {}, {"OpenShowroom"}}, {"ShopHud"}, {"ShowroomUi", "Showroom"}},
      {{"matchmaking", ownFirst, {"PlayRace"}}, {"ShopHud"}, {"MatchPanel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.name);
    MenuGame m(withPrefs(c.path.prefs));
    follow(m, c.path);
    for (const auto& n : c.hiddenAfter) ASSERT_TRUE(m.visible(n)) << n << " did not open";
    m.key(Key::Escape);
    for (const auto& n : c.shownAfter) EXPECT_TRUE(m.visible(n)) << n;
    for (const auto& n : c.hiddenAfter) EXPECT_FALSE(m.visible(n)) << n;
    EXPECT_EQ(m.sceneName(), "1");
  }
}

TEST(MenuFlow, EscFromTheVenueChoiceAndTheFoundOpponent) {
  MenuGame m(withPrefs(ownFirst));
  m.click("PlayRace");
  m.click("Tier1");
  // 130 frames are about 2.2 seconds, enough for the search to find an opponent. Accept must be on
  // screen by then, because click fails on a button that is not active.
  m.frames(130);
  m.click("Accept");
  ASSERT_TRUE(m.visible("VenuePanel"));
  // One Esc here goes all the way to the garage and not back to the match panel, so the next Esc
  // already asks to leave.
  m.key(Key::Escape);
  EXPECT_FALSE(m.visible("VenuePanel"));
  EXPECT_TRUE(m.visible("ShopHud"));
  m.key(Key::Escape);
  EXPECT_TRUE(m.visible("QuitPanel")) << "Esc on the garage itself asks to leave";
  m.click("QuitConfirm");
  EXPECT_TRUE(m.engine.quitRequested());
}

TEST(MenuFlow, EscClosesAnAdvertisementAndNothingElse) {
  MenuGame m;
  m.click("ShopFreeCoins");
  ASSERT_NE(m.engine.ads().overlay().kind, engine::ads::Overlay::Kind::None);
  m.key(Key::Escape);
  EXPECT_EQ(m.engine.ads().overlay().kind, engine::ads::Overlay::Kind::None);
  // The same press must not also reach the garage behind the advertisement, where Esc would open
  // this panel.
  EXPECT_FALSE(m.visible("QuitPanel"));
  // 90 frames are 1.5 seconds, longer than the one-second video that MenuGame sets, so a payment
  // that came late would have arrived by the check.
  m.frames(90);
  EXPECT_EQ(m.store().getFloat(keys::scor), 0.0f) << "a video closed early pays nothing";
}

TEST(MenuFlow, AVideoNotReadyYetSaysSo) {
  Options slow;
  slow.adLoadDelay = 5;
  MenuGame m(slow);
  m.click("ShopFreeCoins");
  EXPECT_TRUE(m.visible("VideoNotReady"));
  // About 3.3 seconds in, the message has gone by itself although the video, with its delay of 5
  // seconds, is still loading. The next 200 frames bring the total to about 6.7 seconds.
  m.frames(200);
  EXPECT_FALSE(m.visible("VideoNotReady"));
  m.frames(200);  // loaded by now
  m.click("ShopFreeCoins");
  EXPECT_FALSE(m.visible("VideoNotReady"));
  EXPECT_EQ(m.engine.ads().overlay().kind, engine::ads::Overlay::Kind::RewardedVideo);
}

TEST(MenuFlow, NothingUnderAnAdvertisementTakesAPress) {
  MenuGame m(withPrefs(ownFirst));
  m.click("ShopFreeCoins");
  ASSERT_NE(m.engine.ads().overlay().kind, engine::ads::Overlay::Kind::None);
  // Both ways of pressing are tried, a tap through the pointer and a click queued on the button
  // itself, and neither may open its screen.
  m.tap("PlayRace");
  m.engine.ui().queueClick(*m.object("ShopUpgrades").getComponent<engine::Button>());
  m.frames(1);
  EXPECT_FALSE(m.visible("MatchPanel"));
  EXPECT_FALSE(m.visible("UpgradeScreen"));
}

TEST(MenuFlow, VideoOffersPayAndTheBannerComesWithTheWayBackToTheGarage) {
  MenuGame m;
  m.click("ShopFreeCoins");
  m.frames(90);  // the video plays to its end
  EXPECT_EQ(m.store().getFloat(keys::scor), 250.0f);
  EXPECT_EQ(m.text("GarageCoins"), "250");
  for (const char* plumbing : {"ShowBanner", "ShowInterstitial", "AdWatchVideo"})
    EXPECT_EQ(m.find(plumbing), nullptr) << plumbing;
  EXPECT_FALSE(m.engine.ads().bannerShown());
  m.click("OpenShowroom");
  // Closing the showroom is the way back to the garage that brings up the banner; before it none
  // is shown.
  m.click("CloseShowroom");
  m.frames(2);
  EXPECT_TRUE(m.engine.ads().bannerShown());
}

// The pattern layer under a vehicle's body, wherever the vehicle is built.
GameObject* layerUnder(GameObject& root) {
  // Searches depth first and returns the first match, root included, or null if the vehicle has no
  // such layer.
  if (root.name() == "PatternLayer") return &root;
  for (engine::Transform* c : root.transform().children())
    if (GameObject* l = layerUnder(c->gameObject())) return l;
  return nullptr;
}

// The empty string stands for no pattern drawn, whether the layer is missing or switched off. Only
// the layer's own switch is read, so a vehicle in a showroom that has not been opened can be
// checked too.
std::string drawnPattern(GameObject* layer) {
  if (!layer || !layer->activeSelf()) return "";
  return layer->getComponent<engine::MeshRenderer>()->sharedMaterial()->pattern;
}

TEST(MenuFlow, APatternGoesOnTheVehicleStaysAfterARestartAndRaces) {
  // Declared before both games so that it is destroyed after them, while they use the directory
  // for their save.
  cli_support::TempDir dir;
  const std::string label = scenes::vehicleCatalogue()[0].label;
  // Patterns are numbered from 1 in the keys and tiles but from 0 in this list, so choice 3 is the
  // name at index 2, and a stored 0 means none.
  const std::string third = scenes::patternNames()[2];
  {
    Options o = withPrefs([](auto& st) {
      ownFirst(st);
      st.setInt(keys::Ac(3), 5);  // pattern 2 unlocked by a video
    });
    o.saveDir = dir.path();
    // This game ends with the block, and its destructor shuts the engine down before the second
    // game opens the same save.
    MenuGame m(o);
    m.click("ShopCustomise");
    m.click("OpenPatterns");
    m.click("PatternOpen3");
    EXPECT_EQ(m.store().getInt(game::patternChoiceKey(0)), 3);
    EXPECT_EQ(drawnPattern(layerUnder(m.object(label))), third);
    EXPECT_EQ(m.text("PatternCurrent"), "On: " + third);
    m.click("PatternNone");
    EXPECT_EQ(drawnPattern(layerUnder(m.object(label))), "");
    EXPECT_EQ(m.store().getInt(game::patternChoiceKey(0)), 0);
    // Put on again after PatternNone, so that the save ends with choice 3 for the restarted game
    // to read.
    m.click("PatternOpen3");
    EXPECT_FALSE(m.visible("PatternOpen4")) << "a locked pattern has no tile to apply";
  }
  Options o;
  o.saveDir = dir.path();
  MenuGame again(o);
  EXPECT_EQ(drawnPattern(layerUnder(again.object(label))), third);
  EXPECT_EQ(drawnPattern(layerUnder(again.object("ShowroomCar4"))), "")
      << "other vehicles keep their own";
  // Goes from the menu to a venue within the same game, so the race has only the stored choice to
  // build the pattern from.
  again.engine.loadSceneNow("v1");
  again.frames(2);
  GameObject* car = again.scene().findWithTag("PlayerLog");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->name(), "PlayerCar0");
  EXPECT_EQ(drawnPattern(layerUnder(*car)), third);
}

TEST(MenuFlow, TheShowroomDrawsEachVehiclesPattern) {
  // The showroom's first vehicle is catalogue vehicle 4.
  MenuGame m(withPrefs([](auto& st) { st.setInt(game::patternChoiceKey(4), 5); }));
  // The stored 5 is a pattern number and gives the name at index 4; the 4 in the key is the
  // vehicle, and the two only happen to match.
  EXPECT_EQ(drawnPattern(layerUnder(m.object("ShowroomCar1"))), scenes::patternNames()[4]);
  EXPECT_EQ(drawnPattern(layerUnder(m.object("ShowroomCar2"))), "");
}

TEST(MenuFlow, ABrokenPatternKeyDrawsNoPattern) {
  // One value below the range, one just past 16, the highest pattern number, and one far beyond
  // it. Used unchecked as an index into the names, each would read outside the list.
  for (int stored : {-1, 17, 1 << 30}) {
    MenuGame m(withPrefs([stored](auto& st) { st.setInt(game::patternChoiceKey(0), stored); }));
    EXPECT_EQ(drawnPattern(layerUnder(m.object(scenes::vehicleCatalogue()[0].label))), "");
  }
}

TEST(MenuFlow, TheShopShowsOwnershipAndTheFiguresTheRaceWillUse) {
  MenuGame m(withPrefs([](auto& st) { st.setFloat(keys::scor, 8000); }));
  const auto& spec = scenes::vehicleCatalogue()[0];
  // The expected figures are worked out from the vehicle's drive specification, not read back from
  // the shop's labels.
  auto base = game::figuresOf(scenes::driveSpecOf(spec));
  EXPECT_EQ(m.text("ShopVehicleName"), spec.title);
  EXPECT_EQ(m.text("ShopStatus"), "NOT OWNED");
  EXPECT_EQ(m.text("ShopTorque"),
            "Torque: " + engine::formatFloat(std::round(base.torqueNm)) + " Nm");
  EXPECT_NE(m.text("ShopZeroTo100").find(" s"), std::string::npos) << m.text("ShopZeroTo100");
  m.click("ShopBuy");
  m.click("BuyConfirm");
  m.frames(1);
  EXPECT_EQ(m.text("ShopStatus"), "SELECTED FOR RACING")
      << "vehicle 0 races until another is chosen";
  EXPECT_EQ(m.text("ShopSelectText"), "SELECTED");
  m.click("ShopNext");
  m.frames(1);
  EXPECT_EQ(m.text("ShopVehicleName"), scenes::vehicleCatalogue()[1].title);
  EXPECT_EQ(m.text("ShopStatus"), "NOT OWNED");
  m.click("ShopBuy");
  m.click("BuyConfirm");
  m.frames(1);
  EXPECT_EQ(m.text("ShopStatus"), "OWNED");
  EXPECT_EQ(m.text("ShopOwnedCount"), "Owned: 2 of 20");
  EXPECT_EQ(m.text("ShopSelectText"), "SELECT");
  // Back to vehicle 0, because the upgrade is bought for the vehicle on show and base holds the
  // figures of vehicle 0.
  m.click("ShopPrev");
  m.frames(1);

  // The torque upgrade: the race adds 100 N·m; the card and the vehicle info follow it.
  m.click("ShopUpgrades");
  m.click("UpgradeBuy4");
  m.click("UpgradeConfirm");
  m.frames(1);
  const std::string torque =
      "Torque: " + engine::formatFloat(std::round(base.torqueNm + 100)) + " Nm";
  EXPECT_NE(m.text("UpgradeFigures").find(engine::formatFloat(std::round(base.torqueNm + 100))),
            std::string::npos);
  m.click("UpgradeBack");
  EXPECT_EQ(m.text("ShopTorque"), torque);
  auto width = [&](const char* bar) {
    return m.object(bar).getComponent<engine::RectTransform>()->sizeDelta.x;
  };
  EXPECT_GT(width("ShopTorqueBarUpgraded"), width("ShopTorqueBarBase"))
      << "the upgrade's share shows";
  // Only torque was bought, so the top speed bar must show no upgraded share.
  EXPECT_EQ(width("ShopTopSpeedBarUpgraded"), width("ShopTopSpeedBarBase"));
  m.click("ShopCustomise");
  m.click("OpenGeneral");
  EXPECT_EQ(m.text("GeneralLine" + std::to_string(spec.labelNumber) + "_3"), torque);
}

TEST(MenuFlow, ThePanelsMarkTheFinishesAndTheRimStyleInUse) {
  MenuGame m(withPrefs(ownFirst));
  const std::string k = std::to_string(scenes::vehicleCatalogue()[0].labelNumber);
  m.click("ShopCustomise");
  m.click("OpenPaint");
  EXPECT_TRUE(m.visible("PaintColor" + k + "_0On")) << "the factory paint at first";
  m.click("PaintColor" + k + "_3");
  m.click("WheelColor" + k + "_2");
  m.frames(1);
  EXPECT_FALSE(m.visible("PaintColor" + k + "_0On"));
  EXPECT_TRUE(m.visible("PaintColor" + k + "_3On"));
  EXPECT_TRUE(m.visible("WheelColor" + k + "_2On"));
  // Gives the turntable a second to slide; the move is spread over frames, so its place right
  // after the click proves nothing.
  m.frames(60);
  // Sideways: the turntable stands a little above the floor.
  auto slid = [&] {
    const engine::Vec3 p = m.object("Turntable").transform().position();
    return glm::length(engine::Vec2(p.x, p.z));
  };
  EXPECT_GT(slid(), 1.0f) << "the vehicle makes room for the panel";
  m.click("OpenRims");
  m.click("RimStyle" + k + "_4");
  m.frames(1);
  // A rim style in use is marked by the colour of its button, while paints and wheel colours have
  // a separate object ending in "On".
  auto colour = [&](int st) {
    return m.object("RimStyle" + k + "_" + std::to_string(st)).getComponent<engine::Image>()->color;
  };
  EXPECT_EQ(colour(4), scenes::ui::colorOf(scenes::ui::Kind::Primary));
  EXPECT_EQ(colour(1), scenes::ui::colorOf(scenes::ui::Kind::Secondary));
  m.click("RimDone" + k);
  m.frames(60);
  EXPECT_LT(slid(), 0.05f);
}

// The rims show the style the stored value equals exactly; a value of no style (as a damaged
// save may hold) marks none.
TEST(MenuFlow, TheRimStyleMarkedIsTheStoredOneOrNone) {
  const float inf = std::numeric_limits<float>::infinity();
  // The style is the stored value plus one, so 3 marks style 4 and 0 marks style 1, while 2.5
  // falls between two styles. NaN, the infinities and 1e10 do not fit an int, and casting them to
  // one is undefined in C++, so they must be ruled out without a plain cast.
  const struct {
    float jant;
    int marked;  // 1..5, 0 for none
  } cases[] = {{3, 4},   {0, 1},    {2.5f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
               {inf, 0}, {-inf, 0}, {1e10f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jant);
    MenuGame m(withPrefs([&](auto& st) {
      ownFirst(st);
      st.setFloat(keys::jant, c.jant);
    }));
    const std::string k = std::to_string(scenes::vehicleCatalogue()[0].labelNumber);
    m.click("ShopCustomise");
    m.click("OpenRims");
    m.frames(1);
    // With marked at 0 no style matches, so all five must have the secondary colour.
    for (int st = 1; st <= 5; ++st)
      EXPECT_EQ(
          m.object("RimStyle" + k + "_" + std::to_string(st)).getComponent<engine::Image>()->color,
          scenes::ui::colorOf(st == c.marked ? scenes::ui::Kind::Primary
                                             : scenes::ui::Kind::Secondary))
          << "style " << st;
  }
}

// Choosing a vehicle leaves only its flag in the shop's memory; an owned vehicle must not be
// offered for sale, and paid for, again.
TEST(MenuFlow, AfterChoosingAVehicleTheOthersOwnedStayOwned) {
  // The coins are plentiful on purpose: if vehicle 19 were wrongly offered and bought again, the
  // sale would go through and show in the balance checked at the end.
  MenuGame m(withPrefs([](auto& st) {
    for (int v : {3, 19}) st.setInt(keys::Moto(v), 1);
    st.setInt(keys::secili, 18);
    st.setFloat(keys::scor, 200000);
  }));
  m.click("ShopPrev");
  m.click("ShopPrev");
  // Two steps and twelve more lead from vehicle 18 to vehicle 4. One further step reaches 3, which
  // is selected, and sixteen forward from there end at 19.
  for (int i = 0; i < 12; ++i) m.click("ShopPrev");
  ASSERT_EQ(m.text("ShopVehicleName"), scenes::vehicleCatalogue()[4].title);
  m.click("ShopPrev");
  m.click("ShopSelect");
  EXPECT_EQ(m.store().getInt(keys::secili), 3);
  for (int i = 0; i < 16; ++i) m.click("ShopNext");
  ASSERT_EQ(m.text("ShopVehicleName"), scenes::vehicleCatalogue()[19].title);
  EXPECT_FALSE(m.visible("ShopBuy"));
  EXPECT_TRUE(m.visible("ShopSelect"));
  EXPECT_EQ(m.store().getFloat(keys::scor), 200000.0f);
}

TEST(EntryFlow, EnterConfirmsTheNameFormAndEscLeavesItAsItIs) {
  Options entry;
  entry.scene = "entry";
  MenuGame m(entry);
  ASSERT_TRUE(m.visible("NameForm"));
  // The form has no screen to go back to, so Esc must neither close it nor store a name, and the
  // form still takes one afterwards.
  m.key(Key::Escape);
  EXPECT_EQ(m.sceneName(), "entry");
  EXPECT_TRUE(m.visible("NameForm"));
  m.tap("NameField");
  m.engine.input().text("Ayşe");
  m.frames(1);
  m.key(Key::Enter);
  m.frames(1);
  EXPECT_EQ(m.sceneName(), "1");
  EXPECT_EQ(m.store().getString("User0"), "Ayşe");
  EXPECT_EQ(m.store().getInt(keys::UsersCount), 1);
  // The menu is a different scene, so the name shown there has come through the store.
  EXPECT_EQ(m.text("PlayerName"), "Ayşe");
}

}  // namespace
