// The end of a race on the game's own venues: engines that blow, the result panel's figures and
// the personal best kept in the save.
#include <gtest/gtest.h>

#include <functional>

#include "game/race/RaceRecorder.hpp"
#include "game/race/RaceResult.hpp"
#include "game/race/race_keys.hpp"
#include "game/state/keys.hpp"
#include "venue_support.hpp"

namespace {

using venue_support::kFrame;
using venue_support::VenueGame;
namespace keys = game::keys;
namespace race_keys = game::race_keys;

// The first seed from `from` whose race draws explosion flags that satisfy `want`.
uint64_t seedWith(const std::function<bool(float player, float enemy)>& want, uint64_t from = 1) {
  for (uint64_t seed = from; seed < from + 400; ++seed) {
    VenueGame g(seed);
    g.open("v1");
    if (want(g.setup().playerFlag(), g.setup().enemyFlag())) return seed;
  }
  ADD_FAILURE() << "no seed with those flags";
  return 0;
}

// Gas held from the first frame: the engine sits at the limiter until it blows.
TEST(VenueRaceEnd, BothEnginesBlownEndTheRaceWithinTwoSecondsAndPayNothing) {
  VenueGame g(seedWith([](float p, float e) { return p == 1 && e == 1; }));
  g.engine.store().setFloat(keys::scor, 1000);
  g.engine.store().setInt(keys::Randomprcie, 500);
  g.open("v1");
  g.engine.input().key(engine::Key::Up, true);
  double t = 0, blown = -1;
  bool told = false;
  while (t < 30 && !g.resultShown()) {
    g.frames(1);
    t += kFrame;
    if (blown < 0 && g.watchdog().playerBlown() && g.watchdog().enemyBlown()) blown = t;
    told = told || (g.active("HudBlown") && g.active("HudRivalBlown"));
  }
  EXPECT_TRUE(told);
  ASSERT_GE(blown, 0) << "the engines never blew";
  ASSERT_TRUE(g.resultShown());
  EXPECT_LE(t - blown, 2.0);
  // Told at once, while the race was still on; then the result says why nobody won.
  EXPECT_TRUE(g.active("NoContest"));
  EXPECT_FALSE(g.active("kazandin"));
  EXPECT_FALSE(g.active("kaybettin"));
  EXPECT_FALSE(g.active("HudBlown"));
  EXPECT_FALSE(g.active("HudRivalBlown"));
  g.frames(60 * 20);  // nothing can decide it afterwards
  EXPECT_FALSE(g.active("kazandin") || g.active("kaybettin"));
  EXPECT_EQ(g.engine.store().getFloat(keys::scor), 1000);
  EXPECT_EQ(g.text("scoreText"), "1000");
  EXPECT_EQ(g.text("ResultPrize"), "No prize");
  EXPECT_EQ(g.text("ResultPlayerTime"), "did not finish");
  EXPECT_EQ(g.text("ResultOpponentTime"), "did not finish");
  EXPECT_EQ(g.text("ResultMargin"), "-");
  // The way out works as after any race.
  g.click("Restart");
  EXPECT_EQ(g.engine.scenes().activeSceneName(), "v1");
  EXPECT_FALSE(g.resultShown());
}

TEST(VenueRaceEnd, OnlyThePlayersEngineBlownIsToldAtOnceAndTheOpponentDecides) {
  VenueGame g(seedWith([](float p, float e) { return p == 1 && e != 1; }));
  g.engine.store().setFloat(keys::scor, 1000);
  g.engine.store().setInt(keys::Randomprcie, 500);
  g.open("v1");
  g.engine.input().key(engine::Key::Up, true);
  while (!g.watchdog().playerBlown() && g.engine.time().timeSinceSceneLoad < 30) g.frames(1);
  ASSERT_TRUE(g.watchdog().playerBlown());
  g.frames(1);
  EXPECT_TRUE(g.active("HudBlown"));
  EXPECT_FALSE(g.active("HudRivalBlown"));
  EXPECT_FALSE(g.resultShown());
  ASSERT_TRUE(g.raceToResult(0));
  EXPECT_TRUE(g.active("kaybettin"));
  EXPECT_FALSE(g.active("NoContest"));
  EXPECT_FALSE(g.active("HudBlown"));
  EXPECT_EQ(g.engine.store().getFloat(keys::scor), 1000);
  EXPECT_NE(g.text("ResultOpponentTime"), "did not finish");
}

TEST(VenueRaceEnd, ResultShowsBothTimesTheMarginAndTheFigures) {
  VenueGame g(seedWith([](float p, float e) { return p != 1 && e != 1; }));
  g.engine.store().setInt(keys::secili, 12);
  g.engine.store().setInt(keys::Randomprcie, 350);
  g.engine.store().setFloat(keys::scor, 1000);
  g.open("v2");
  ASSERT_TRUE(g.raceToResult(9.0));
  const bool won = g.active("kazandin");
  EXPECT_NE(won, g.active("kaybettin"));
  // Both times, whoever won: the loser's is shown too.
  for (const char* row : {"ResultPlayerTime", "ResultOpponentTime", "ResultMargin",
                          "ResultReaction", "ResultZeroTo100", "ResultDistance"})
    EXPECT_NE(g.text(row).find(" s"), std::string::npos) << row << ": " << g.text(row);
  for (const char* row : {"ResultTrapSpeed", "ResultTopSpeed"})
    EXPECT_NE(g.text(row).find("km/h"), std::string::npos) << row;
  EXPECT_NE(g.text("ResultLaunch"), "-");
  // The strip's length, whichever finish the venue races to.
  const float length = g.script<game::RaceRecorder>().trackLength;
  EXPECT_EQ(g.text("ResultDistanceTitle"),
            length >= game::RaceRecorder::kQuarterMile
                ? std::string("Quarter mile")
                : std::to_string(static_cast<int>(std::lround(length))) + " m");
  const float you = std::stof(g.text("ResultPlayerTime"));
  const float them = std::stof(g.text("ResultOpponentTime"));
  EXPECT_EQ(won, you <= them);
  EXPECT_NEAR(std::stof(g.text("ResultMargin")), std::abs(you - them), 0.0015);
  EXPECT_EQ(g.text("ResultPrize"), won ? "+350" : "No prize");
  EXPECT_EQ(g.text("scoreText"), won ? "1350" : "1000");
  // The plot: both cars' dots placed, the player's last one near the top speed.
  auto* dot = g.object("PlotPlayer79").getComponent<engine::RectTransform>();
  auto* rival = g.object("PlotOpponent79").getComponent<engine::RectTransform>();
  EXPECT_GT(dot->anchoredPosition.x, 300);
  EXPECT_GT(dot->anchoredPosition.y, 100);
  EXPECT_GT(rival->anchoredPosition.y, 100);
  EXPECT_NE(g.text("ResultPlotScale"), "");
}

TEST(VenueRaceEnd, ALoserStuckOnItsLimiterStillGetsTheTimeItWasOnCourseFor) {
  // The venue number 3 keeps the countdown's third finish: at v4 a quarter mile out.
  for (const char* venue : {"v5", "v4"}) {
    VenueGame g(seedWith([](float p, float e) { return p != 1 && e != 1; }));
    g.engine.store().setInt(keys::secili, 12);
    g.engine.store().setInt(keys::Sahnesecimi, 3);
    g.engine.store().setInt(race_keys::gearbox, 1);  // manual, and never changed up
    g.open(venue);
    ASSERT_TRUE(g.raceToResult(9.0)) << venue;
    ASSERT_TRUE(g.active("kaybettin")) << venue;
    EXPECT_EQ(g.playerCar().gear(), 1);
    const float you = std::stof(g.text("ResultPlayerTime"));
    EXPECT_GT(you, std::stof(g.text("ResultOpponentTime"))) << venue;
    EXPECT_LT(you, 90) << venue;
    // The strip's time and the trap speed too, whichever the venue's distance.
    EXPECT_NE(g.text("ResultDistance"), "-") << venue << " " << g.text("ResultDistanceTitle");
    EXPECT_NE(g.text("ResultTrapSpeed"), "-") << venue;
    if (std::string(venue) == "v4") {
      EXPECT_EQ(g.text("ResultDistanceTitle"), "Quarter mile");
    }
  }
}

TEST(VenueRaceEnd, PersonalBestIsKeptPerVenueAndVehicleAndAnnouncedWhenBeaten) {
  venue_support::TempDir dir;
  const uint64_t seed = seedWith([](float p, float e) { return p != 1 && e != 1; });
  const std::string key = race_keys::best("v3", 5);
  {
    VenueGame g(seed, dir.path);
    g.engine.store().setInt(keys::secili, 5);
    g.open("v3");
    ASSERT_TRUE(g.raceToResult(9.0));
    float time = std::stof(g.text("ResultPlayerTime"));
    EXPECT_NEAR(g.engine.store().getFloat(key), time, 0.001);
    EXPECT_EQ(g.text("ResultBest").rfind("New best! ", 0), 0u) << g.text("ResultBest");
    // Not beaten: the old best stays and is shown.
    g.engine.store().setFloat(key, 1.5f);
    g.click("Restart");
    ASSERT_TRUE(g.raceToResult(9.0));
    EXPECT_EQ(g.text("ResultBest"), "Best here: 1.500 s");
    EXPECT_FALSE(g.script<game::RaceResult>().newBest());
    // Beaten: the news says by how much it was.
    g.engine.store().setFloat(key, 99);
    g.click("Restart");
    ASSERT_TRUE(g.raceToResult(9.0));
    EXPECT_NE(g.text("ResultBest").find("(was 99.000 s)"), std::string::npos);
    EXPECT_LT(g.engine.store().getFloat(key), 99);
    // Another venue, another vehicle: their own keys.
    EXPECT_EQ(g.engine.store().getFloat(race_keys::best("v1", 5)), 0);
    EXPECT_EQ(g.engine.store().getFloat(race_keys::best("v3", 6)), 0);
  }
  VenueGame again(seed, dir.path);  // a restart of the game keeps it
  EXPECT_LT(again.engine.store().getFloat(key), 99);
  EXPECT_GT(again.engine.store().getFloat(key), 5);
}

}  // namespace
