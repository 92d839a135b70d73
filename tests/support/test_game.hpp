/*
 * Wraps an engine that loads its first scene during construction and then advances as a test calls
 * frames(), so a test can look up objects and step time in the order it needs.
 */
#pragma once
// A small engine with scenes of a test's own, driven frame by frame.
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

namespace testing_support {

struct TestGame {
  // Scenes by build index; the first is loaded at once.
  explicit TestGame(std::vector<std::pair<std::string, engine::SceneBuilder>> scenes,
                    uint64_t seed = 1)
      : engine(makeList(std::move(scenes)), options(seed)) {
    engine.loadSceneNow(0);
  }
  explicit TestGame(engine::SceneBuilder build, uint64_t seed = 1)
      : TestGame({{"test", std::move(build)}}, seed) {}

  // Simulated time comes from dt, not the clock: frames(60) at the default step asks for about one
  // second.
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  engine::Scene& scene() { return *engine.activeScene(); }
  // A missing name throws with that name in the message, so a misspelt lookup doesn't become a
  // null dereference.
  engine::GameObject& object(std::string_view name) {
    engine::GameObject* o = scene().findAny(name);
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }

  engine::Engine engine;

 private:
  // Static, because it runs in the initializer list before the engine member exists.
  static engine::BuildList makeList(std::vector<std::pair<std::string, engine::SceneBuilder>> s) {
    engine::BuildList list;
    for (auto& [name, b] : s) list.add(name, std::move(b));
    return list;
  }
  static engine::EngineOptions options(uint64_t seed) {
    engine::EngineOptions o;
    o.seed = seed;
    return o;
  }
};

}  // namespace testing_support
