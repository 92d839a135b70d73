#include "game/race/startTimer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/state/keys.hpp"
#include "race_venue.hpp"

namespace {

using race_fixture::Venue;
namespace keys = game::keys;

std::string shown(Venue& v) {
  return v.g.object("text").getComponent<engine::Text>()->text;
}

TEST(startTimer, CountsDownWithItsSwitchesAndAppliesTheEndStateOnce) {
  Venue v;
  // Half-second frames land exactly on 3, 2.5, 2, 1 and 0 seconds left.
  v.g.frames(1, 0.5);
  EXPECT_EQ(shown(v), "10");  // 9.5 rounds to the even 10
  EXPECT_FALSE(v.opponentCar()->engineRunning());
  EXPECT_TRUE(v.active("kamera1"));
  for (const char* o : {"kamera2", "mesale1", "mesale2", "y1", "y2", "y3", "gerisayim", "vsBar"})
    EXPECT_FALSE(v.active(o)) << o;

  v.g.frames(13, 0.5);  // 3 s left
  EXPECT_EQ(v.timer().remaining(), 3.0f);
  EXPECT_EQ(shown(v), "3");
  for (const char* o : {"gerisayim", "mesale1", "mesale2", "y1"}) EXPECT_TRUE(v.active(o)) << o;
  EXPECT_FALSE(v.active("y2"));
  EXPECT_TRUE(v.active("kamera1"));  // the camera changes only below 3
  EXPECT_FALSE(v.active("kamera2"));
  EXPECT_FALSE(v.opponentCar()->engineRunning());

  v.g.frames(1, 0.5);        // 2.5 s
  EXPECT_EQ(shown(v), "2");  // 2.5 rounds to the even 2
  EXPECT_TRUE(v.opponentCar()->engineRunning());
  EXPECT_FALSE(v.active("kamera1"));
  EXPECT_TRUE(v.active("kamera2"));
  EXPECT_FALSE(v.active("y2"));

  v.g.frames(1, 0.5);  // 2 s
  EXPECT_TRUE(v.active("y2"));
  EXPECT_FALSE(v.active("y3"));
  v.g.frames(2, 0.5);  // 1 s
  EXPECT_TRUE(v.active("y3"));

  v.g.frames(2, 0.5);  // 0 s: not yet over
  EXPECT_EQ(shown(v), "0");
  EXPECT_FALSE(v.timer().ended());
  EXPECT_TRUE(v.active("box"));
  EXPECT_FALSE(v.active("vsBar"));

  v.g.frames(1, 0.5);  // below zero
  EXPECT_TRUE(v.timer().ended());
  EXPECT_TRUE(v.active("vsBar"));
  EXPECT_FALSE(v.active("box"));
  EXPECT_TRUE(v.active("box2"));
  EXPECT_FALSE(v.active("text"));
  EXPECT_FALSE(v.active("isik"));
  for (const char* o : {"y1", "y2", "y3", "gerisayim", "mesale1", "mesale2", "kamera2"})
    EXPECT_TRUE(v.active(o)) << o;

  // Once only: what is put back stays put back.
  v.g.object("box").setActive(true);
  v.g.object("vsBar").setActive(false);
  v.g.frames(3, 0.5);
  EXPECT_TRUE(v.active("box"));
  EXPECT_FALSE(v.active("vsBar"));
  // The timed switches keep being applied.
  v.g.object("y1").setActive(false);
  v.g.frames(1, 0.5);
  EXPECT_TRUE(v.active("y1"));
}

TEST(startTimer, VenueNumberChoosesTheFinishObject) {
  struct Case {
    int venue;
    bool f1, f2, f3;
  };
  for (Case c :
       {Case{1, true, false, false}, Case{2, false, true, false}, Case{3, false, false, true},
        Case{5, true, true, true}, Case{0, true, true, true}}) {
    Venue v;
    v.store().setInt(keys::Sahnesecimi, c.venue);
    v.g.frames(1);
    EXPECT_EQ(v.active("fnsh1"), c.f1) << c.venue;
    EXPECT_EQ(v.active("fnsh2"), c.f2) << c.venue;
    EXPECT_EQ(v.active("fnsh3"), c.f3) << c.venue;
  }
}

TEST(startTimer, NamesAreReadEveryFrame) {
  Venue v;
  auto& playerText = *v.g.object("playerText").getComponent<engine::Text>();
  auto& enemyText = *v.g.object("enemyText").getComponent<engine::Text>();
  v.g.frames(2);
  EXPECT_EQ(playerText.text, "Player");  // no stored name: the scene's text stays
  EXPECT_EQ(enemyText.text, "");

  v.store().setInt(keys::UsersCount, 2);
  v.store().setString(keys::User(0), "Ayse");
  v.store().setString(keys::User(1), "Mehmet");
  v.store().setString(keys::RandomName, "Deniz");
  v.g.frames(1);
  EXPECT_EQ(playerText.text, "Mehmet");
  EXPECT_EQ(enemyText.text, "Deniz");
  v.store().setString(keys::RandomName, "Ece");
  v.store().setString(keys::User(1), "Zeynep");
  v.g.frames(1);
  EXPECT_EQ(enemyText.text, "Ece");
  EXPECT_EQ(playerText.text, "Zeynep");
  v.store().setInt(keys::UsersCount, 1);
  v.g.frames(1);
  EXPECT_EQ(playerText.text, "Ayse");

  // A huge stored count shows its highest name at once, frame after frame.
  v.store().setInt(keys::UsersCount, 2000000000);
  v.store().setString(keys::User(1999999999), "Son");
  v.g.frames(60);
  EXPECT_EQ(playerText.text, "Son");
  v.store().setInt(keys::UsersCount, -4);
  playerText.text = "kept";
  v.g.frames(1);
  EXPECT_EQ(playerText.text, "kept");
}

TEST(startTimer, MissingCarsAndObjectsAreSkipped) {
  race_fixture::Options o;
  o.controllers = false;
  Venue v(o);
  v.g.frames(12 * 60);
  EXPECT_TRUE(v.timer().ended());
}

TEST(startTimer, ShortFirstFrameShowsTenAndTheLastSecondsKeepTheSoundOn) {
  Venue v;
  v.g.frames(1, 0.49);
  EXPECT_EQ(shown(v), "10");
  // Above 3 s nothing touches the listener volume; from 3 s on it is put back every frame.
  v.g.engine.audio().setListenerVolume(0);
  v.g.frames(1, 0.5);
  EXPECT_EQ(v.g.engine.audio().listenerVolume(), 0);
  v.g.frames(14, 0.5);  // 2.01 s left
  ASSERT_LT(v.timer().remaining(), 3.0f);
  v.g.engine.audio().setListenerVolume(0);
  v.g.frames(1, 0.5);
  EXPECT_EQ(v.g.engine.audio().listenerVolume(), 1);
}

TEST(startTimer, ABrokenFrameTimeNeitherFiresNorStopsTheCountdown) {
  // The engine turns a frame time that is not a number into no time, so the remaining time
  // never becomes NaN: the frame changes nothing and the countdown goes on afterwards.
  Venue v;
  v.g.frames(1, 0.5);
  v.g.frames(1, std::numeric_limits<double>::quiet_NaN());
  EXPECT_FLOAT_EQ(v.timer().remaining(), 9.5f);
  for (const char* o : {"gerisayim", "mesale1", "mesale2", "y1", "y2", "y3", "kamera2", "vsBar"})
    EXPECT_FALSE(v.active(o)) << o;
  EXPECT_TRUE(v.active("kamera1"));
  v.g.frames(20, 0.5);
  EXPECT_TRUE(v.timer().ended());
  EXPECT_TRUE(v.active("vsBar"));
  EXPECT_TRUE(v.opponentCar()->engineRunning());
}

TEST(startTimer, StartsAfterTheRaceSetUpWhicheverIsMadeFirst) {
  testing_support::TestGame g([](engine::Scene& s) {
    s.createObject("early").addComponent<game::startTimer>();
    race_fixture::build(s);
  });
  g.frames(1);
  auto* early = g.object("early").getComponent<game::startTimer>();
  ASSERT_NE(early->carsLo, nullptr);
  ASSERT_NE(early->carsLoenemys, nullptr);
  EXPECT_EQ(early->carsLo, g.scene().findWithTag("PlayerLog"));
  EXPECT_EQ(early->carsLoenemys, g.scene().findWithTag("Enemya"));
}

}  // namespace
