// The race's controls on the game's own venues: the launch and the reaction time, pause and Esc,
// the gearbox kept in the save, and the result screen's interstitial.
#include <gtest/gtest.h>

#include "game/race/RacePause.hpp"
#include "game/race/RaceRecorder.hpp"
#include "game/race/race_keys.hpp"
#include "game/state/keys.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/audio/audio.hpp"
#include "venue_support.hpp"

namespace {

using engine::LaunchKind;
using venue_support::kFrame;
using venue_support::VenueGame;
namespace keys = game::keys;
namespace race_keys = game::race_keys;

// Gas pressed `lead` seconds before the frame that ends the countdown (0: in that frame,
// negative: after it), then held.
struct LaunchCase {
  double lead;
  LaunchKind launch;
  double reaction;  // s from the green light to leaving the line
};

class VenueLaunch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(VenueLaunch, RevsAtTheGreenGiveTheLaunchAndReactionRunsFromTheGreen) {
  const LaunchCase c = GetParam();
  VenueGame g(3);
  g.engine.store().setInt(keys::secili, 10);  // threshold 118: the limiter doesn't blow it
  g.open("v1");
  const auto& rec = g.script<game::RaceRecorder>();
  // Frames until the one that ends the countdown (its time drops below zero in it).
  const int toGreen = static_cast<int>(g.timer().remaining() / kFrame);
  const int pressAt = toGreen - static_cast<int>(std::lround(c.lead / kFrame));
  for (int f = 0; f <= std::max(pressAt, toGreen) + 200 && !rec.player().launched; ++f) {
    if (f == pressAt) g.engine.input().key(engine::Key::Up, true);
    g.frames(1);
    if (f == toGreen) {
      EXPECT_TRUE(g.timer().ended()) << "frame " << f;
    }
  }
  g.frames(30);
  const game::RaceFigures& p = rec.player();
  ASSERT_TRUE(p.launched);
  EXPECT_EQ(p.launch, c.launch) << "revs " << p.launchRevs;
  // The car's own first moments count too: a bogged engine takes a few steps to get rolling.
  EXPECT_NEAR(p.reactionTime, c.reaction, c.launch == LaunchKind::Bog ? 0.06 : 0.025)
      << "lead " << c.lead;
  EXPECT_GE(p.reactionTime, 0);
}

INSTANTIATE_TEST_SUITE_P(BeforeAtAndAfterTheGreen, VenueLaunch,
                         ::testing::Values(
                             // Revved up from idle for about a second: into the best window.
                             LaunchCase{0.95, LaunchKind::Best, 0.0},
                             // Held on the limiter: the tyres light up.
                             LaunchCase{3.0, LaunchKind::Wheelspin, 0.0},
                             // Barely revved: it bogs down.
                             LaunchCase{0.3, LaunchKind::Bog, 0.0},
                             // On the gas as the light goes green: off at once, from idle revs.
                             LaunchCase{0.0, LaunchKind::Bog, 0.0},
                             // Late: the reaction is the delay.
                             LaunchCase{-0.5, LaunchKind::Bog, 0.5},
                             LaunchCase{-1.25, LaunchKind::Bog, 1.25}));

TEST(VenueLaunch, ALaunchInTheWindowBeatsABogAndAWheelspinToTheLine) {
  double time[3];
  const double leads[3] = {0.95, 0.3, 3.0};
  for (int i = 0; i < 3; ++i) {
    VenueGame g(3);
    g.engine.store().setInt(keys::secili, 10);
    g.open("v1");
    ASSERT_TRUE(
        g.raceToResult(g.engine.time().timeSinceSceneLoad + g.timer().remaining() - leads[i]));
    time[i] = g.script<game::RaceRecorder>().player().finishTime;
  }
  EXPECT_LT(time[0], time[1] - 0.1);
  EXPECT_LT(time[0], time[2] - 0.1);
}

TEST(VenuePause, EscAndTheMenuControlPauseTimeAndResumeRestoresIt) {
  VenueGame g;
  g.open("v1");
  g.frames(60);
  for (const char* way : {"escape", "RaceMenu"}) {
    if (std::string(way) == "escape")
      g.press(engine::Key::Escape);
    else
      g.click(way);
    ASSERT_TRUE(g.active("PausePanel")) << way;
    EXPECT_EQ(g.engine.time().timeScale, 0) << way;
    EXPECT_TRUE(g.engine.audio().muted());
    const float left = g.timer().remaining();
    const double since = g.engine.time().timeSinceSceneLoad;
    g.frames(120);
    EXPECT_EQ(g.timer().remaining(), left);
    EXPECT_EQ(g.engine.time().timeSinceSceneLoad, since);
    // Presses on what lies under the panel do nothing.
    g.tapOn("GearboxToggle");
    EXPECT_FALSE(g.driver().manualGearbox);
    g.click("PauseResume");
    EXPECT_FALSE(g.active("PausePanel"));
    EXPECT_EQ(g.engine.time().timeScale, 1);
    EXPECT_FALSE(g.engine.audio().muted());
    EXPECT_LT(g.timer().remaining(), left);
  }
  // Esc again closes it as resume does.
  g.press(engine::Key::Escape);
  g.press(engine::Key::Escape);
  EXPECT_FALSE(g.active("PausePanel"));
  EXPECT_EQ(g.engine.time().timeScale, 1);
  // Restart rebuilds the venue running; menu leaves through Pause's back-to-menu operation.
  g.click("RaceMenu");
  g.click("PauseRestart");
  EXPECT_EQ(g.engine.scenes().activeSceneName(), "v1");
  EXPECT_FALSE(g.active("PausePanel"));
  EXPECT_EQ(g.engine.time().timeScale, 1);
  EXPECT_FALSE(g.engine.audio().muted());
  g.press(engine::Key::Escape);
  g.click("PauseMenu");
  EXPECT_EQ(g.engine.scenes().activeSceneName(), "1");
  EXPECT_EQ(g.engine.time().timeScale, 1);
  EXPECT_FALSE(g.engine.audio().muted());
}

TEST(VenuePause, EscOnTheResultGoesBackToTheMenuAndNeverPauses) {
  VenueGame g;
  g.open("v1");
  ASSERT_TRUE(g.raceToResult());
  g.click("RaceMenu");  // under the result panel: not reachable, and open() refuses anyway
  EXPECT_FALSE(g.active("PausePanel"));
  g.press(engine::Key::Escape);
  g.frames(1);
  EXPECT_EQ(g.engine.scenes().activeSceneName(), "1");
}

TEST(VenueGearbox, ChoiceIsKeptAcrossRaceAgainAndARestartOfTheGame) {
  venue_support::TempDir dir;
  {
    VenueGame g(1, dir.path);
    g.open("v1");
    EXPECT_FALSE(g.driver().manualGearbox);
    EXPECT_EQ(g.text("GearboxToggleText"), "Gearbox: auto");
    g.click("GearboxToggle");
    EXPECT_TRUE(g.driver().manualGearbox);
    EXPECT_EQ(g.text("GearboxToggleText"), "Gearbox: manual (E/Q)");
    ASSERT_TRUE(g.raceToResult());
    g.click("Restart");
    EXPECT_FALSE(g.resultShown());
    EXPECT_TRUE(g.driver().manualGearbox);
    EXPECT_EQ(g.text("GearboxToggleText"), "Gearbox: manual (E/Q)");
    EXPECT_EQ(g.engine.store().getInt(race_keys::gearbox), 1);
  }
  VenueGame g(2, dir.path);
  g.engine.store().setInt(keys::secili, 7);
  g.open("v4");
  EXPECT_TRUE(g.driver().manualGearbox);
  g.click("GearboxToggle");
  EXPECT_FALSE(g.driver().manualGearbox);
  EXPECT_EQ(g.engine.store().getInt(race_keys::gearbox), 0);
}

TEST(VenueAds, InterstitialAfterEveryThirdRaceFromTheResultOnly) {
  VenueGame g;
  engine::ads::AdService& ads = g.engine.ads();
  std::vector<int> shownAfter;
  for (int race = 1; race <= 7; ++race) {
    g.open("v1");
    // Never while racing.
    for (int f = 0; f < 60 * 12; ++f) {
      g.frames(1);
      ASSERT_EQ(ads.overlay().kind, engine::ads::Overlay::Kind::None) << "race " << race;
    }
    ASSERT_TRUE(g.raceToResult());
    EXPECT_EQ(g.engine.store().getInt(race_keys::racesRun), race);
    g.click(race % 2 ? "Restart" : "BackToMenu");
    if (ads.overlay().kind == engine::ads::Overlay::Kind::Interstitial) {
      shownAfter.push_back(race);
      // The game waits under it, and goes on once it is closed.
      EXPECT_EQ(g.engine.scenes().activeSceneName(), "v1");
      ads.closeOverlay();
      g.frames(3);
    }
    EXPECT_EQ(g.engine.scenes().activeSceneName(), race % 2 ? "v1" : "1") << race;
  }
  EXPECT_EQ(shownAfter, (std::vector<int>{3, 6}));
  // A second way out of the same result asks for none.
  g.open("v1");
  ASSERT_TRUE(g.raceToResult());  // race 8
  g.engine.store().setInt(race_keys::racesRun, 9);
  g.engine.store().setInt(race_keys::adAskedAt, 9);
  g.click("Restart");
  EXPECT_EQ(ads.overlay().kind, engine::ads::Overlay::Kind::None);
}

}  // namespace

namespace {

TEST(VenuePedals, AnswerTheFingerOnlyWhereNothingLiesOverThem) {
  VenueGame g;
  g.open("v1");
  engine::CanvasRect r = g.object("GasPedal").getComponent<engine::RectTransform>()->rect();
  g.engine.input().pointerMove(engine::UiSystem::canvasToScreen(r.center(), g.engine.screen()));
  g.engine.input().pointerButton(0, true);
  g.frames(3);
  EXPECT_TRUE(g.driver().gasHeld());
  // The result panel over the pedals takes the finger.
  g.object("finish").setActive(true);
  g.frames(3);
  EXPECT_FALSE(g.driver().gasHeld());
  g.engine.input().pointerButton(0, false);
}

}  // namespace

namespace {

struct ShiftCase {
  float share;  // of the best shift revs when E is pressed; 0: at the limiter
  const char* shown;
};

class VenueShiftRating : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(VenueShiftRating, ManualChangeUpIsRatedAgainstTheBestShiftRevs) {
  const ShiftCase c = GetParam();
  VenueGame g(3);
  g.engine.store().setInt(keys::secili, 10);
  g.engine.store().setInt(race_keys::gearbox, 1);
  g.open("v1");
  engine::VehicleController& car = g.playerCar();
  const float best = car.bestShiftRpmOf(1);
  const float at = c.share > 0 ? best * c.share : car.spec.maxRpm * 0.99f;
  ASSERT_LT(at, car.spec.maxRpm);
  // A modest launch, so the clutch soon holds and the revs climb with the road.
  g.frames(static_cast<int>((g.timer().remaining() - 0.6f) / kFrame));
  g.engine.input().key(engine::Key::Up, true);
  g.frames(60);
  float last = car.rpm();
  for (int f = 0; f < 60 * 20 && !(car.rpm() >= at && car.rpm() > last); ++f) {
    last = car.rpm();
    g.frames(1);
  }
  ASSERT_EQ(car.gear(), 1);
  g.press(engine::Key::E);
  EXPECT_EQ(car.gear(), 2);
  EXPECT_TRUE(g.active("HudShiftRating"));
  EXPECT_EQ(g.text("HudShiftRating"), c.shown) << car.lastUpshift().rpm / best;
  g.frames(120);  // for a moment only
  EXPECT_FALSE(g.active("HudShiftRating"));
}

INSTANTIATE_TEST_SUITE_P(PerfectGoodEarlyLate, VenueShiftRating,
                         ::testing::Values(ShiftCase{1.0f, "Perfect shift!"},
                                           ShiftCase{1.05f, "Good shift"},
                                           ShiftCase{0.75f, "Early shift"},
                                           ShiftCase{0, "Late shift"}));

TEST(VenueShiftRating, TheAutomaticGearboxIsNotRated) {
  VenueGame g(3);
  g.open("v1");
  g.engine.input().key(engine::Key::Up, true);
  for (int f = 0; f < 60 * 20 && g.playerCar().gear() < 3; ++f) {
    g.frames(1);
    ASSERT_FALSE(g.active("HudShiftRating"));
  }
  EXPECT_EQ(g.playerCar().gear(), 3);
}

}  // namespace
