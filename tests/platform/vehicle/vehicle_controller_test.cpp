#include "platform/vehicle/vehicle_controller.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "platform/vehicle/ai_driver.hpp"
#include "platform/vehicle/player_driver.hpp"
#include "support/test_game.hpp"

namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::Scene;
using engine::VehicleController;
using engine::VehicleSpec;

constexpr double kStep = 0.02;  // one physics step per frame

// A light hatch and a heavy sports car, spanning the catalogue's range.
VehicleSpec hatch() {
  VehicleSpec s;
  s.mass = 1100;
  s.topSpeed = 185;
  s.engineTorque = 230;
  s.maxRpm = 6500;
  s.gearRatios = {3.55f, 2.10f, 1.45f, 1.10f, 0.88f};
  s.finalDrive = 4.1f;
  s.dragArea = 0.68f;
  return s;
}
VehicleSpec sports() {
  VehicleSpec s;
  s.mass = 1550;
  s.topSpeed = 300;
  s.engineTorque = 620;
  s.maxRpm = 7800;
  s.gearRatios = {3.10f, 2.10f, 1.55f, 1.22f, 1.00f, 0.84f};
  s.finalDrive = 3.45f;
  s.dragArea = 0.62f;
  s.grip = 1.25f;
  return s;
}

struct Strip {
  explicit Strip(VehicleSpec spec, bool wall = false)
      : g([spec, wall](Scene& s) {
          GameObject& car = s.createObject("car");
          car.addComponent<Rigidbody>();
          car.addComponent<VehicleController>().configure(spec);
          auto& col = car.addComponent<engine::BoxCollider>();
          col.size = {1.8f, 1.3f, 4.2f};
          if (wall) {
            GameObject& w = s.createObject("wall");
            w.transform().setPosition({0, 0, 3});
            w.addComponent<engine::BoxCollider>().size = {6, 3, 1};
          }
        }) {}
  VehicleController& car() { return *g.object("car").getComponent<VehicleController>(); }
  Rigidbody& body() { return *g.object("car").getComponent<Rigidbody>(); }
  float z() { return g.object("car").transform().position().z; }
  void run(double seconds) { g.frames(static_cast<int>(seconds / kStep + 0.5), kStep); }
  // Full throttle until `done`, at most `limit` seconds; the time it took.
  double until(const std::function<bool()>& done, double limit = 60) {
    double t = 0;
    while (!done() && t < limit) {
      g.frames(1, kStep);
      t += kStep;
    }
    return t;
  }
  double quarterMile() {
    car().throttleInput = 1;
    return until([&] { return z() >= 402.336f; });
  }
  testing_support::TestGame g;
};

TEST(VehicleController, AcceleratesShiftingUpUntilItMeetsItsCap) {
  for (VehicleSpec spec : {hatch(), VehicleSpec{}, sports()}) {
    spec.topSpeed = 170;  // within every car's top gear
    Strip s(spec);
    s.car().throttleInput = 1;
    float lastSpeed = 0;
    int lastGear = 1;
    bool fell = false, wasShifting = false;
    for (int i = 0; i < 50 * 40; ++i) {
      s.g.frames(1, kStep);
      // Only the pause of a gear change, without drive, may lose a little speed to drag.
      bool pause = s.car().shifting() || wasShifting;
      if (!pause && s.car().speedKmh() < lastSpeed - 0.01f) fell = true;
      wasShifting = s.car().shifting();
      EXPECT_GE(s.car().gear(), lastGear);
      lastSpeed = s.car().speedKmh();
      lastGear = s.car().gear();
    }
    EXPECT_FALSE(fell);
    EXPECT_NEAR(s.car().speedKmh(), 170, 2.0f);
    EXPECT_GT(s.car().gear(), 2);
  }
}

// Shift points worked out before are taken only for the figures they were made from; for any
// other drivetrain the controller searches its own.
TEST(VehicleController, KnownShiftPointsAreUsedOnlyForTheirOwnFigures) {
  const engine::ShiftPoints known = engine::shiftPointsOf(hatch());
  VehicleSpec moreGears = hatch(), higherRevs = hatch(), otherCurve = hatch();
  moreGears.gearRatios.push_back(0.7f);
  higherRevs.maxRpm = 8000;
  otherCurve.curve.points[3].y = 0.9f;
  for (const VehicleSpec& spec : {hatch(), sports(), moreGears, higherRevs, otherCurve}) {
    testing_support::TestGame g([&](Scene& s) {
      s.createObject("a").addComponent<VehicleController>().configure(spec);
      s.createObject("b").addComponent<VehicleController>().configure(spec, known);
    });
    auto* a = g.object("a").getComponent<VehicleController>();
    auto* b = g.object("b").getComponent<VehicleController>();
    for (int gear = 1; gear <= a->gearCount(); ++gear)
      EXPECT_EQ(a->bestShiftRpmOf(gear), b->bestShiftRpmOf(gear)) << spec.maxRpm << " " << gear;
  }
  // The points themselves: the search's answer for each gear.
  const VehicleSpec h = hatch();
  ASSERT_EQ(known.rpm.size(), h.gearRatios.size());
  for (int gear = 0; gear < static_cast<int>(h.gearRatios.size()); ++gear)
    EXPECT_EQ(known.rpm[static_cast<size_t>(gear)], engine::bestShiftRpm(h, gear));
}

TEST(VehicleController, LaunchFiguresFollowTheData) {
  Strip weak(hatch()), mid(VehicleSpec{}), strong(sports());
  for (Strip* s : {&weak, &mid, &strong}) s->car().throttleInput = 1;
  double w = weak.until([&] { return weak.car().speedKmh() >= 100; });
  double m = mid.until([&] { return mid.car().speedKmh() >= 100; });
  double st = strong.until([&] { return strong.car().speedKmh() >= 100; });
  // Plausible road-car 0-100 times, in the order of their power to weight.
  EXPECT_GT(w, m);
  EXPECT_GT(m, st);
  EXPECT_GT(st, 3.0);
  EXPECT_LT(w, 14.0);
}

TEST(VehicleController, MoreTopSpeedOrTorqueShortensTheQuarterMile) {
  VehicleSpec base;
  base.topSpeed = 150;  // binds before the end of the quarter
  VehicleSpec faster = base;
  faster.topSpeed = 190;
  VehicleSpec stronger = base;
  stronger.engineTorque += 100;
  stronger.topSpeed = 190;
  VehicleSpec fasterOnly = stronger;
  fasterOnly.engineTorque = base.engineTorque;
  double b = Strip(base).quarterMile();
  double f = Strip(faster).quarterMile();
  double st = Strip(stronger).quarterMile();
  double fo = Strip(fasterOnly).quarterMile();
  EXPECT_LT(f, b);
  EXPECT_LT(st, fo);
}

TEST(VehicleController, LiveTorqueAndCapChangesAct) {
  Strip a(VehicleSpec{}), b(VehicleSpec{});
  a.car().throttleInput = b.car().throttleInput = 1;
  b.car().engineTorque += 100;
  // First gear is grip-bound for both; the torque shows from the upper gears on.
  a.run(8);
  b.run(8);
  EXPECT_GT(b.car().speedKmh(), a.car().speedKmh() + 3);
  // Lowering the cap below the speed takes the drive away; the car coasts down toward it.
  float before = a.car().speedKmh();
  a.car().topSpeed = before - 30;
  a.run(2);
  EXPECT_LT(a.car().speedKmh(), before);
  EXPECT_EQ(a.car().driveForce(), 0);
}

TEST(VehicleController, BrakeInputOf600StopsItHardEvenOnFullThrottle) {
  Strip s(VehicleSpec{});
  s.car().throttleInput = 1;
  s.until([&] { return s.car().speedKmh() >= 100; });
  s.car().brakeInput = 600;
  double t = s.until([&] { return s.car().speedKmh() <= 0.01f; }, 20);
  EXPECT_LT(t, 6.0);
  s.run(2);
  EXPECT_NEAR(s.car().speed(), 0, 1e-3f);  // stops, never rolls back
}

TEST(VehicleController, HeatRisesAtTheLimiterAndFallsOffTheThrottle) {
  // Held by a wall, the engine revs freely up to the limiter and sits there.
  Strip s(VehicleSpec{}, true);
  EXPECT_LT(s.car().engineHeat(), 80);
  s.car().throttleInput = 1;
  s.run(2);
  EXPECT_GE(s.car().rpm(), s.car().spec.maxRpm * 0.95f);
  s.run(3);
  float hot = s.car().engineHeat();
  EXPECT_GT(hot, 100);
  EXPECT_LT(hot, 125);
  s.car().throttleInput = 0;
  s.run(2);
  EXPECT_LT(s.car().engineHeat(), hot - 5);
  s.run(30);
  EXPECT_LT(s.car().engineHeat(), 65);
}

TEST(VehicleController, CarefulRunStaysCoolAndCarelessNitrousDoesNot) {
  Strip careful(VehicleSpec{}), nitrous(VehicleSpec{});
  nitrous.car().nitrous = true;
  careful.quarterMile();
  // Nitrous from the fourth gear on, when the engine is already warm.
  nitrous.car().throttleInput = 1;
  nitrous.until([&] { return nitrous.car().gear() >= 4; });
  nitrous.car().nitrousInput = true;
  nitrous.until([&] { return nitrous.z() >= 402.336f; });
  EXPECT_LT(careful.car().engineHeat(), 90);
  EXPECT_GT(nitrous.car().engineHeat(), careful.car().engineHeat() + 10);
  EXPECT_EQ(nitrous.car().nitrousLeft(), 0);  // the tank is gone

  // Revving at the line and then burning the tank is careless enough to pass 100.
  Strip line(VehicleSpec{}, true);
  line.car().throttleInput = 1;
  line.car().nitrous = true;
  line.run(2.5);
  line.g.scene().destroy(line.g.object("wall"));
  line.car().nitrousInput = true;
  line.run(4);
  EXPECT_GT(line.car().engineHeat(), 100);
}

TEST(VehicleController, KilledEngineGivesNoDriveAndAStartedOneDoes) {
  Strip s(VehicleSpec{});
  s.car().killEngine();
  s.car().throttleInput = 1;
  s.run(2);
  EXPECT_FALSE(s.car().engineRunning());
  EXPECT_EQ(s.car().speed(), 0);
  EXPECT_FALSE(s.car().engineSound()->isPlaying());
  s.car().startEngine();
  s.run(2);
  EXPECT_GT(s.car().speedKmh(), 20);
  float rpm = s.car().rpm();
  s.car().startEngine();  // already running: nothing changes
  EXPECT_EQ(s.car().rpm(), rpm);
  EXPECT_TRUE(s.car().engineSound()->isPlaying());
}

TEST(VehicleController, RigidBodyDragAndMassSlowIt) {
  Strip plain(VehicleSpec{}), finished(VehicleSpec{});
  for (Strip* s : {&plain, &finished}) {
    s->car().throttleInput = 1;
    s->run(6);
  }
  finished.body().drag += 0.6f;
  finished.body().mass += 9000;
  plain.run(3);
  finished.run(3);
  EXPECT_LT(finished.car().speedKmh(), plain.car().speedKmh() - 40);
}

TEST(VehicleController, TurboAddsThrustOnceSpooled) {
  Strip plain(VehicleSpec{}), turbo(VehicleSpec{});
  turbo.car().turbo = true;
  double took[2];
  for (Strip* s : {&plain, &turbo}) {
    s->car().throttleInput = 1;
    took[s == &turbo] = s->until([&] { return s->car().speedKmh() >= 160; });
  }
  EXPECT_GT(turbo.car().turboSpool(), 0.9f);
  EXPECT_LT(took[1], took[0] - 0.5);
}

TEST(VehicleController, HighRevsSoundStaysStoppedOnceAScriptStopsIt) {
  Strip s(VehicleSpec{}, true);
  s.car().throttleInput = 1;
  s.run(2);
  ASSERT_TRUE(s.car().highRevsSound()->isPlaying());
  s.car().highRevsSound()->stop();
  s.run(1);
  EXPECT_FALSE(s.car().highRevsSound()->isPlaying());
  // Out of the zone and back in, it screams again.
  s.car().throttleInput = 0;
  s.run(1);
  s.car().throttleInput = 1;
  s.run(1);
  EXPECT_TRUE(s.car().highRevsSound()->isPlaying());
}

// ---- drivers ----

struct Driven {
  template <class Driver>
  static testing_support::TestGame make(uint64_t seed = 1) {
    return testing_support::TestGame(
        [](Scene& s) {
          GameObject& car = s.createObject("car");
          car.addComponent<Rigidbody>();
          car.addComponent<VehicleController>().configure(VehicleSpec{});
          car.addComponent<Driver>();
        },
        seed);
  }
};

VehicleController& carOf(testing_support::TestGame& g) {
  return *g.object("car").getComponent<VehicleController>();
}

TEST(PlayerDriver, KeysWorkThePedalsAndSteerWithinTheLane) {
  auto g = Driven::make<engine::PlayerDriver>();
  g.engine.input().key(engine::Key::W, true);
  g.frames(200, kStep);
  EXPECT_GT(carOf(g).speedKmh(), 50);
  EXPECT_EQ(carOf(g).gear(), 2);  // automatic by default
  g.engine.input().key(engine::Key::D, true);
  g.frames(100, kStep);
  EXPECT_FLOAT_EQ(carOf(g).laneOffset(), carOf(g).laneHalfWidth);
  EXPECT_NEAR(g.object("car").transform().position().x, carOf(g).laneHalfWidth, 1e-3f);
  g.engine.input().key(engine::Key::W, false);
  g.engine.input().key(engine::Key::S, true);
  g.frames(250, kStep);
  EXPECT_NEAR(carOf(g).speed(), 0, 1e-4f);
}

TEST(PlayerDriver, ManualGearboxShiftsOnEAndQOncePerPress) {
  auto g = Driven::make<engine::PlayerDriver>();
  g.object("car").getComponent<engine::PlayerDriver>()->manualGearbox = true;
  g.engine.input().key(engine::Key::Up, true);
  g.frames(200, kStep);
  EXPECT_EQ(carOf(g).gear(), 1);  // held at the limiter, no shift of its own
  // A press in a frame without a physics step still counts, and only once.
  g.engine.input().key(engine::Key::E, true);
  g.frames(1, 0.005);
  g.engine.input().key(engine::Key::E, false);
  g.frames(20, kStep);
  EXPECT_EQ(carOf(g).gear(), 2);
  g.engine.input().key(engine::Key::Q, true);
  g.frames(1, kStep);
  g.engine.input().key(engine::Key::Q, false);
  g.frames(20, kStep);
  EXPECT_EQ(carOf(g).gear(), 1);
}

TEST(AiDriver, LaunchesWhenItsEngineRunsAndShiftsNearTheBestPoint) {
  auto g = Driven::make<engine::AiDriver>(7);
  VehicleController& car = carOf(g);
  car.killEngine();
  g.frames(50, kStep);
  EXPECT_EQ(car.speed(), 0);
  car.startEngine();
  car.nitrous = true;
  float best = car.bestShiftRpmOf(1);
  float peak = 0;
  while (car.gear() == 1) {
    peak = std::max(peak, car.rpm());
    g.frames(1, kStep);
  }
  EXPECT_NEAR(peak, best, 250);
  g.frames(50 * 12, kStep);
  EXPECT_GE(car.gear(), 5);
  EXPECT_LT(car.nitrousLeft(), car.spec.nitrousTank);  // used its nitrous
  EXPECT_NEAR(car.laneOffset(), 0, 0.05f);
}

}  // namespace
