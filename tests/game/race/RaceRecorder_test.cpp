#include "game/race/RaceRecorder.hpp"

#include <gtest/gtest.h>

#include "race_venue.hpp"

namespace {

using race_fixture::Options;
using race_fixture::Venue;

constexpr double kFrame = 1.0 / 60;

Options driven(float length) {
  Options o;
  o.drivers = true;
  o.trackLength = length;
  return o;
}

// Runs the countdown, pressing the gas `gasAfterEnd` seconds after it ends (negative: before),
// then the race until it is decided.
void race(Venue& v, double gasAfterEnd) {
  double t = 0;
  bool pressed = false;
  while (!v.finish().decided() && t < 60) {
    if (!pressed && t >= 10 + gasAfterEnd) {
      v.g.engine.input().key(engine::Key::Up, true);
      pressed = true;
    }
    v.g.frames(1, kFrame);
    t += kFrame;
  }
  v.g.frames(30, kFrame);  // the recorder sees the crossing on the next steps
}

TEST(RaceRecorder, KeepsTheFiguresOfAWholeRace) {
  Venue v(driven(400), race_fixture::kVenueIndex, 11);
  race(v, -1);
  ASSERT_TRUE(v.finish().decided());
  EXPECT_TRUE(v.active("kazandin") || v.active("kaybettin"));
  const game::RaceFigures& p = v.recorder().player();
  // On the gas before the end, held by the barrier: away on the first steps after it.
  EXPECT_GE(p.reactionTime, 0);
  EXPECT_LT(p.reactionTime, 0.1);
  EXPECT_GT(p.zeroTo100, 3);
  EXPECT_LT(p.zeroTo100, 8);
  EXPECT_LT(p.quarterMileTime, 0);  // the strip is shorter than a quarter mile
  EXPECT_GT(p.finishTime, p.zeroTo100);
  EXPECT_GT(p.finishSpeed, 120);
  EXPECT_GE(p.topSpeed, p.finishSpeed);
  EXPECT_GT(p.peakHeat, 60);
  ASSERT_FALSE(p.trace.empty());
  // Traced from the green light, at the end of the ten-second countdown.
  EXPECT_NEAR(p.trace.back().time, v.g.engine.time().timeSinceSceneLoad - 10, 0.1);
  EXPECT_GE(p.trace.back().gear, 3);
  EXPECT_TRUE(v.recorder().opponent().launched);
  const std::string shown = v.g.object("figures").getComponent<engine::Text>()->text;
  EXPECT_NE(shown.find("0-100 km/h"), std::string::npos);
  EXPECT_EQ(shown.find("Quarter"), std::string::npos);
}

TEST(RaceRecorder, QuarterMileOnALongerStripAndALateReaction) {
  Venue v(driven(450), race_fixture::kVenueIndex, 11);
  race(v, 0.5);
  const game::RaceFigures& p = v.recorder().player();
  // The loser crosses later, slowed by the finish's drag and mass.
  for (int i = 0; i < 60 * 20 && p.finishTime < 0; ++i) v.g.frames(1, kFrame);
  EXPECT_NEAR(p.reactionTime, 0.5, 0.06);
  EXPECT_GT(p.quarterMileTime, 8);
  EXPECT_LT(p.quarterMileTime, p.finishTime);
  EXPECT_GT(p.quarterMileSpeed, 120);
}

}  // namespace
