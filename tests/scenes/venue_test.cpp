// Whole races through the real venue scenes: the race scripts as the game wires them.
#include "scenes/venue.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "game/race/RaceRecorder.hpp"
#include "game/race/fihinish.hpp"
#include "game/state/keys.hpp"
#include "platform/physics/physics.hpp"
#include "platform/ui/ui.hpp"
#include "platform/vehicle/player_driver.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "support/test_game.hpp"

namespace {

using engine::Scene;
namespace keys = game::keys;

// The position in this list is the scene's build index: "entry" is 0, "1" is 1, and v1 to v8 take
// 2 to 9. Venue n therefore has index n + 1, which the race test checks, so a scene put in before
// the venues breaks it. The empty "1" is there for BackToMenu to land on.
std::vector<std::pair<std::string, engine::SceneBuilder>> venues() {
  std::vector<std::pair<std::string, engine::SceneBuilder>> list;
  list.emplace_back("entry", [](Scene&) {});
  list.emplace_back("1", [](Scene&) {});
  for (int v = 1; v <= 8; ++v)
    list.emplace_back("v" + std::to_string(v), [v](Scene& s) { scenes::buildVenue(s, v); });
  return list;
}

TEST(VenueRace, CatalogueCarsHavePlausibleFigures) {
  const auto& cars = scenes::vehicleCatalogue();
  for (int i = 0; i < scenes::kVehicleCount; ++i) {
    testing_support::TestGame g([i](Scene& s) {
      auto& car = s.createObject("car");
      car.addComponent<engine::Rigidbody>().mass = scenes::vehicleCatalogue()[i].massKg;
      car.addComponent<engine::VehicleController>().configure(
          scenes::driveSpecOf(scenes::vehicleCatalogue()[i]));
    });
    auto* c = g.object("car").getComponent<engine::VehicleController>();
    c->throttleInput = 1;
    // -1 means not reached yet. A car that runs out its 60 s keeps it, and the lower bounds below
    // then fail.
    double t = 0, t100 = -1, tq = -1;
    float vq = 0;
    while (t < 60 && tq < 0) {
      // Time is counted by hand in steps of 0.02 s, so both figures are exact only to one step.
      g.frames(1, 0.02);
      t += 0.02;
      if (t100 < 0 && c->speedKmh() >= 100) t100 = t;
      // 402.336 m is a quarter mile, measured from z = 0. The speed is taken on the first frame
      // past it, and setting tq ends the loop.
      if (g.object("car").transform().position().z >= 402.336f) {
        tq = t;
        vq = c->speedKmh();
      }
    }
    std::printf("%-22s 0-100 %5.2f s  quarter %5.2f s @ %5.1f km/h  heat %.0f\n",
                cars[static_cast<size_t>(i)].label.c_str(), t100, tq, vq, c->engineHeat());
    EXPECT_GT(t100, 1.5) << cars[static_cast<size_t>(i)].label;
    EXPECT_LT(t100, 25) << cars[static_cast<size_t>(i)].label;
    EXPECT_GT(tq, 6) << cars[static_cast<size_t>(i)].label;
    EXPECT_LT(tq, 30) << cars[static_cast<size_t>(i)].label;
  }
}

TEST(VenueRace, CatalogueCarsAccelerateShiftingUpToTheirOwnCap) {
  for (int i = 0; i < scenes::kVehicleCount; ++i) {
    const auto& data = scenes::vehicleCatalogue()[static_cast<size_t>(i)];
    testing_support::TestGame g([i](Scene& s) {
      auto& car = s.createObject("car");
      car.addComponent<engine::Rigidbody>();
      car.addComponent<engine::VehicleController>().configure(
          scenes::driveSpecOf(scenes::vehicleCatalogue()[static_cast<size_t>(i)]));
    });
    auto* c = g.object("car").getComponent<engine::VehicleController>();
    c->throttleInput = 1;
    float last = 0;
    int lastGear = 1;
    // These flags latch: one bad frame anywhere in the run is still known after the loop, and
    // gives one failure per car instead of one per frame.
    bool fell = false, geardown = false, wasShifting = false;
    double t = 0;
    // Ends 2 km/h short of the cap or after 60 s, and the speed check after the loop tells which.
    // t is declared outside so that the failure message can give it.
    for (; t < 60 && c->speedKmh() < data.topSpeedKmh - 2; t += 0.02) {
      g.frames(1, 0.02);
      // Only the pause of a gear change, without drive, may lose a little speed to drag.
      if (!c->shifting() && !wasShifting && c->speedKmh() < last - 0.01f) fell = true;
      geardown = geardown || c->gear() < lastGear;
      // Remembered for one more frame, so the first frame after a gear change is excused as well
      // as the change itself.
      wasShifting = c->shifting();
      last = c->speedKmh();
      lastGear = c->gear();
    }
    EXPECT_FALSE(fell) << data.label;
    EXPECT_FALSE(geardown) << data.label;
    EXPECT_GE(c->speedKmh(), data.topSpeedKmh - 2) << data.label << " after " << t << " s";
    // Held there: the cap is not passed.
    g.frames(250, 0.02);
    // 250 frames of 0.02 s are 5 s more at full throttle. The speed must stay within 2 km/h of the
    // cap on either side, and the car must be in its last gear.
    EXPECT_NEAR(c->speedKmh(), data.topSpeedKmh, 2.0f) << data.label;
    EXPECT_EQ(c->gear(), c->gearCount()) << data.label;
  }
}

TEST(VenueRace, EveryVenueRunsARaceToItsResult) {
  for (int venue = 1; venue <= 8; ++venue) {
    testing_support::TestGame g(venues(), 40 + static_cast<uint64_t>(venue));
    // These come back in the checks below: 14 in the name PlayerCar14, 300 as the score after a
    // win, and the name in enemyText. They are stored before the scene loads.
    g.engine.store().setInt(keys::secili, 14);
    g.engine.store().setInt(keys::Randomprcie, 300);
    g.engine.store().setString(keys::RandomName, "Deniz");
    g.engine.loadSceneNow("v" + std::to_string(venue));
    Scene& s = g.scene();
    EXPECT_EQ(s.buildIndex(), venue + 1);
    double t = 0;
    auto* fin = g.object("FinishLine").getComponent<game::fihinish>();
    while (!fin->decided() && t < 60) {
      if (t >= 9.5) g.engine.input().key(engine::Key::Up, true);
      g.frames(1);
      t += 1.0 / 60;
    }
    // An undecided race ends the whole test here, since the checks below need a result.
    ASSERT_TRUE(fin->decided()) << venue;
    g.frames(60);
    ASSERT_EQ(s.findAllWithTag("PlayerLog").size(), 1u);
    ASSERT_EQ(s.findAllWithTag("Enemya").size(), 1u);
    EXPECT_EQ(s.findWithTag("PlayerLog")->name(), "PlayerCar14");
    if (venue == scenes::kSpecialVenue) {
      EXPECT_EQ(s.findWithTag("Enemya")->name(), "RivalCar");
    }
    EXPECT_TRUE(g.object("finish").activeInHierarchy());
    // Exactly one of the two may show: both or neither makes the sides equal and fails.
    EXPECT_NE(g.object("kazandin").activeInHierarchy(), g.object("kaybettin").activeInHierarchy());
    EXPECT_EQ(g.object("enemyText").getComponent<engine::Text>()->text, "Deniz");
    EXPECT_EQ(g.object("kontroller").transform().position(), engine::Vec3(-100, -100, -100));
    // The result's table is filled in: the winner's time at least, and the player's 0-100.
    auto text = [&](const char* name) { return g.object(name).getComponent<engine::Text>()->text; };
    EXPECT_NE(text("ResultZeroTo100"), "-") << venue;
    EXPECT_NE(
        text(g.object("kazandin").activeInHierarchy() ? "ResultPlayerTime" : "ResultOpponentTime"),
        "did not finish")
        << venue;
    // Either side may win, so the score is checked only after a win.
    if (g.object("kazandin").activeInHierarchy()) {
      EXPECT_EQ(g.engine.store().getFloat(keys::scor), 300);
    }
  }
}

TEST(VenueRace, ResultButtonsRestartAndGoBackToTheMenu) {
  testing_support::TestGame g(venues());
  g.engine.loadSceneNow("v1");
  g.frames(2);
  // The click is only queued, so frames have to run before its effect can be read. The button is
  // looked up anew on each call because a click may have replaced the scene.
  auto click = [&](const char* name) {
    g.engine.ui().queueClick(*g.object(name).getComponent<engine::Button>());
    g.frames(2);
  };
  // The gearbox switch flips the active car's driver.
  click("GearboxToggle");
  auto* driver = g.scene().findWithTag("PlayerLog")->getComponent<engine::PlayerDriver>();
  EXPECT_TRUE(driver->manualGearbox);
  // Shown by hand instead of racing to it. It also proves the restart: the scene name would be the
  // same if nothing had happened, but only a rebuilt scene has the panel hidden again.
  g.object("finish").setActive(true);
  click("Restart");
  // A fresh build of the same venue: the result panel is hidden again.
  EXPECT_EQ(g.engine.scenes().activeSceneName(), "v1");
  EXPECT_FALSE(g.object("finish").activeSelf());
  g.object("finish").setActive(true);
  click("BackToMenu");
  EXPECT_EQ(g.engine.scenes().activeSceneName(), "1");
}

}  // namespace
