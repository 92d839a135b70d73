/*
 * Checks the calculated vehicle figures against a simulated run of the real controller.
 * controllerZeroTo100 builds a car from the same spec and upgrades, revs it against a barrier,
 * removes the barrier and times the sprint; the first test compares that time with figuresOf for
 * several vehicles, with and without turbo. Both sides use a negative time for a car that never
 * reaches 100 km/h.
 */
#include "game/garage/vehicle_figures.hpp"

#include <gtest/gtest.h>

#include "platform/physics/physics.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "scenes/vehicles.hpp"
#include "scenes/venue.hpp"
#include "support/test_game.hpp"

namespace {

// The time the race's own controller takes to 100 km/h from the line, flat out after a launch
// on revs in the middle of the best window, held there by a barrier that then goes.
float controllerZeroTo100(const engine::VehicleSpec& spec, const game::RaceUpgrades& up) {
  testing_support::TestGame g([&](engine::Scene& s) {
    auto& car = s.createObject("car");
    car.addComponent<engine::Rigidbody>();
    auto& c = car.addComponent<engine::VehicleController>();
    c.configure(spec);
    c.topSpeed += up.extraTopSpeed;
    c.engineTorque += up.extraTorque;
    c.turbo = up.turbo;
    car.addComponent<engine::BoxCollider>().size = {1.8f, 1.3f, 4.2f};
    auto& barrier = s.createObject("barrier");
    barrier.transform().setPosition({0, 0, 2.35f});
    barrier.addComponent<engine::BoxCollider>().size = {6, 3, 0.4f};
  });
  auto& c = *g.object("car").getComponent<engine::VehicleController>();
  // The middle of the launch window in revs: with bounds of 0.5 and 0.7 and a maxRpm of 6000, it
  // would be 3600.
  const float hold = c.spec.maxRpm * (c.launchModel.bestFrom + c.launchModel.bestTo) / 2;
  // 150 steps of 0.02 s give three seconds to settle; the throttle switches on below the target
  // and off at or above it.
  for (int i = 0; i < 150; ++i) {
    c.throttleInput = c.rpm() < hold ? 1.0f : 0.0f;
    g.frames(1, 0.02);
  }
  g.scene().destroy(g.object("barrier"));
  c.throttleInput = 1;
  // Timing starts once the barrier is gone, counts in steps of 0.02 s and gives up after a minute.
  for (float t = 0; t < 60; t += 0.02f) {
    if (c.speedKmh() >= 100) return t;
    g.frames(1, 0.02);
  }
  return -1;
}

TEST(VehicleFigures, TheSprintIsTheOneTheRacesControllerDrives) {
  const auto& cat = scenes::vehicleCatalogue();
  for (int index : {0, 7, 15, 18, 19}) {
    for (bool turbo : {false, true}) {
      SCOPED_TRACE(std::string(cat[index].title) + (turbo ? " turbo" : ""));
      game::RaceUpgrades up;
      up.turbo = turbo;
      up.extraTorque = turbo ? 100 : 0;
      const engine::VehicleSpec spec = scenes::driveSpecOf(cat[index]);
      const game::VehicleFigures f = game::figuresOf(spec, up);
      const float real = controllerZeroTo100(spec, up);
      if (real < 0) {
        EXPECT_LT(f.zeroTo100s, 0) << "never gets to 100 km/h";
        continue;
      }
      // Allows 3% plus one time step: 0.26 s on a sprint of 8 s.
      EXPECT_NEAR(f.zeroTo100s, real, 0.03f * real + 0.02f);
      EXPECT_EQ(f.torqueNm, spec.engineTorque + up.extraTorque);
      EXPECT_EQ(f.topSpeedKmh, spec.topSpeed);
      EXPECT_GT(f.powerKw, 0);
    }
  }
}

TEST(VehicleFigures, MoreTorqueAndTheTurboAreQuickerAndStrongerNeverSlower) {
  const engine::VehicleSpec spec = scenes::driveSpecOf(scenes::vehicleCatalogue()[5]);
  const auto base = game::figuresOf(spec);
  game::RaceUpgrades up;
  up.extraTorque = 100;
  up.extraTopSpeed = 40;
  up.turbo = true;
  const auto tuned = game::figuresOf(spec, up);
  EXPECT_GT(tuned.powerKw, base.powerKw);
  EXPECT_LE(tuned.zeroTo100s, base.zeroTo100s);
  EXPECT_EQ(tuned.topSpeedKmh, base.topSpeedKmh + 40);
  // A car that can't reach 100 says so rather than giving a time.
  engine::VehicleSpec slow = spec;
  // Below 100 km/h, so the sprint can't be finished.
  slow.topSpeed = 80;
  EXPECT_LT(game::figuresOf(slow).zeroTo100s, 0);
}

}  // namespace
