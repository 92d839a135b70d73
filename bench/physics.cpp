// The physics step as the number of driven cars grows, with and without far scenery.
#include "platform/physics/physics.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/vehicle/ai_driver.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace {

constexpr float kLane = 3;           // m between cars, side by side
constexpr float kSceneryNear = 400;  // m: the closest scenery to the start
constexpr int kBackToStart = 100;    // frames (2 s) before the cars go back to their lanes

// args: driven cars, scenery colliders. The scenery lies in a ring around the start, every
// piece at least kSceneryNear away; the cars go back to the start before they reach it.
void BM_PhysicsStep(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const int scenery = static_cast<int>(state.range(1));
  engine::BuildList list;
  list.add("step", [=](engine::Scene& s) {
    for (int i = 0; i < cars; ++i) {
      engine::GameObject& car = s.createObject("car" + std::to_string(i));
      car.transform().setPosition({kLane * static_cast<float>(i), 0, 0});
      car.addComponent<engine::Rigidbody>();
      car.addComponent<engine::VehicleController>().configure(engine::VehicleSpec{});
      car.addComponent<engine::AiDriver>();
      engine::GameObject& col = s.createObject("carcol", &car);
      col.addComponent<engine::BoxCollider>().size = {1.8f, 1.3f, 4.2f};
    }
    for (int i = 0; i < scenery; ++i) {
      // A golden-angle spiral fills the ring evenly.
      float a = static_cast<float>(i) * 2.39996f;
      float r = kSceneryNear + 600 * std::sqrt(static_cast<float>(i) / static_cast<float>(scenery));
      engine::GameObject& o = s.createObject("scenery" + std::to_string(i));
      o.transform().setPosition({r * std::cos(a), 0, r * std::sin(a)});
      o.addComponent<engine::BoxCollider>().size = {4, 6, 4};
    }
  });
  engine::Engine eng(std::move(list));
  eng.loadSceneNow(0);
  std::vector<engine::Transform*> bodies;
  for (auto* b : eng.activeScene()->componentsOf<engine::Rigidbody>())
    bodies.push_back(&b->transform());
  eng.frame(engine::Time::kFixedDeltaTime);
  int frame = 0;
  for (auto _ : state) {
    eng.frame(engine::Time::kFixedDeltaTime);
    if (++frame == kBackToStart) {
      frame = 0;
      for (size_t i = 0; i < bodies.size(); ++i)
        bodies[i]->setPosition({kLane * static_cast<float>(i), 0, 0});
    }
  }
  state.counters["cars"] = cars;
  state.counters["scenery"] = scenery;
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"cars", "scenery"})
    ->Args({2, 0})
    ->Args({2, 1000})
    ->Args({20, 0})
    ->Args({20, 1000})
    ->Args({200, 0})
    ->Args({200, 1000});

}  // namespace

BENCHMARK_MAIN();
