// A whole race headless, and the cost of one car in the physics step.
#include <benchmark/benchmark.h>

#include "../tests/game/race/race_fixture.hpp"
#include "platform/core/engine.hpp"
#include "scenes/build_list.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

engine::BuildList raceList(float length) {
  engine::BuildList list;
  race_fixture::Options o;
  o.drivers = true;
  o.trackLength = length;
  list.add("race", [o](engine::Scene& s) { race_fixture::build(s, o); });
  return list;
}

// Countdown and a 400 m run with both drivers and every race script, gas from the last second
// of the countdown, until the finish has decided.
void runRaces(benchmark::State& state, engine::BuildList list, const char* scene) {
  engine::Engine eng(std::move(list));
  double simulated = 0;
  int decided = 0;
  for (auto _ : state) {
    eng.loadSceneNow(scene);
    eng.input().releaseAll();
    auto& fin = *eng.activeScene()->componentsOf<game::fihinish>().front();
    double t = 0;
    while (!fin.decided() && t < 60) {
      if (t >= 9) eng.input().key(engine::Key::Up, true);
      eng.frame(kFrame);
      t += kFrame;
    }
    decided += fin.decided();
    simulated += t;
  }
  // Simulated seconds per second of wall time: how many times faster than real time.
  state.counters["x_realtime"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["race_s"] = simulated / static_cast<double>(state.iterations());
  state.counters["decided"] = decided / static_cast<double>(state.iterations());
}
void BM_WholeRace(benchmark::State& state) {
  runRaces(state, raceList(400), "race");
}
BENCHMARK(BM_WholeRace)->Unit(benchmark::kMillisecond);

// The same in the game's own venue, with its forty-one car models, screens and effects, loaded
// from the game's build list as the game loads it.
void BM_WholeRaceGameVenue(benchmark::State& state) {
  runRaces(state, scenes::gameBuildList(), "v1");
}
BENCHMARK(BM_WholeRaceGameVenue)->Unit(benchmark::kMillisecond);

// One frame holding exactly one physics step, with or without a driven car in the scene.
void stepLoop(benchmark::State& state, bool withCar) {
  engine::BuildList list;
  list.add("step", [withCar](engine::Scene& s) {
    s.createObject("ground");
    if (!withCar) return;
    engine::GameObject& car = s.createObject("car");
    car.addComponent<engine::Rigidbody>();
    car.addComponent<engine::VehicleController>().configure(engine::VehicleSpec{});
    car.addComponent<engine::AiDriver>();
    engine::GameObject& col = s.createObject("carcol", &car);
    col.addComponent<engine::BoxCollider>().size = {1.8f, 1.3f, 4.2f};
  });
  engine::Engine eng(std::move(list));
  eng.loadSceneNow(0);
  eng.frame(engine::Time::kFixedDeltaTime);
  for (auto _ : state) eng.frame(engine::Time::kFixedDeltaTime);
}
void BM_EmptyStep(benchmark::State& state) {
  stepLoop(state, false);
}
void BM_VehicleStep(benchmark::State& state) {
  stepLoop(state, true);
}
BENCHMARK(BM_EmptyStep);
BENCHMARK(BM_VehicleStep);

// The controller's own step alone, without the frame around it.
void BM_ControllerStepOnly(benchmark::State& state) {
  engine::BuildList list;
  list.add("step", [](engine::Scene& s) {
    engine::GameObject& car = s.createObject("car");
    car.addComponent<engine::Rigidbody>();
    car.addComponent<engine::VehicleController>().configure(engine::VehicleSpec{});
  });
  engine::Engine eng(std::move(list));
  eng.loadSceneNow(0);
  auto* c = eng.activeScene()->findAny("car")->getComponent<engine::VehicleController>();
  c->throttleInput = 1;
  for (auto _ : state) c->step(engine::Time::kFixedDeltaTime);
}
BENCHMARK(BM_ControllerStepOnly);

}  // namespace

BENCHMARK_MAIN();
