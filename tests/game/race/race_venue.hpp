/*
 * Wraps a test game around the miniature race scene and gives tests short ways to reach its
 * scripts, cars and store. The scene is loaded in the constructor but no frame is run, so a test
 * can still change stored values or objects before the scripts start. Cars are looked up by tag on
 * each call rather than kept, which stays correct after a reload replaces them.
 */
#pragma once
// A test game whose race scene sits at a chosen build index (9 is the special venue).
#include <string>
#include <utility>
#include <vector>

#include "race_fixture.hpp"
#include "support/test_game.hpp"

namespace race_fixture {

inline constexpr int kVenueIndex = 2;
inline constexpr int kSpecialIndex = 9;

struct Venue {
  explicit Venue(Options o = {}, int buildIndex = kVenueIndex, uint64_t seed = 1)
      : g(list(o, buildIndex), seed) {
    g.engine.loadSceneNow(buildIndex);
  }
  engine::Scene& scene() { return g.scene(); }
  engine::PrefStore& store() { return g.engine.store(); }
  game::baslaAracec& setup() { return race_fixture::setup(scene()); }
  game::startTimer& timer() { return race_fixture::timer(scene()); }
  game::fihinish& finish() { return race_fixture::finish(scene()); }
  game::RaceRecorder& recorder() { return race_fixture::recorder(scene()); }
  GameObject* player() { return scene().findWithTag("PlayerLog"); }
  GameObject* opponent() { return scene().findWithTag("Enemya"); }
  engine::VehicleController* playerCar() { return controller(player()); }
  engine::VehicleController* opponentCar() { return controller(opponent()); }
  bool active(const char* name) { return g.object(name).activeInHierarchy(); }
  // Loads the scene again and runs its first frame.
  void reload() {
    g.engine.scenes().reload();
    g.frames(1);
  }

  // Initialised from the static list function below, which needs no other member to exist yet.
  testing_support::TestGame g;

 private:
  static std::vector<std::pair<std::string, engine::SceneBuilder>> list(Options o, int index) {
    std::vector<std::pair<std::string, engine::SceneBuilder>> scenes;
    // A scene's place in the list is its build index, so empty scenes fill the places before it:
    // index 2 gives s0, s1, race. The builder captures the options by value because it runs again
    // on a reload, after the constructor's argument is gone.
    for (int i = 0; i <= index; ++i) {
      if (i == index)
        scenes.emplace_back("race", [o](engine::Scene& s) { build(s, o); });
      else
        scenes.emplace_back("s" + std::to_string(i), [](engine::Scene&) {});
    }
    return scenes;
  }
};

}  // namespace race_fixture
