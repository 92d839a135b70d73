#pragma once
// The game's own venue scenes, driven frame by frame and pressed by control name.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "game/race/RaceWatchdog.hpp"
#include "game/race/baslaAracec.hpp"
#include "game/race/fihinish.hpp"
#include "game/race/startTimer.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui.hpp"
#include "platform/vehicle/player_driver.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "scenes/build_list.hpp"

namespace venue_support {

inline constexpr double kFrame = 1.0 / 60;

struct VenueGame {
  explicit VenueGame(uint64_t seed = 1, const std::filesystem::path& dir = {})
      : engine(scenes::gameBuildList(), options(seed)) {
    if (!dir.empty()) engine.openSave(dir);
  }
  ~VenueGame() { engine.shutdown(); }

  void open(const std::string& venue) {
    engine.loadSceneNow(venue);
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  engine::Scene& scene() { return *engine.activeScene(); }
  engine::GameObject& object(const std::string& name) {
    engine::GameObject* o = scene().findAny(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  bool active(const std::string& name) { return object(name).activeInHierarchy(); }
  const std::string& text(const std::string& name) {
    return object(name).getComponent<engine::Text>()->text;
  }
  // A click on the named button, as the headless script's `click` does, then two frames: a
  // scene it asks for is in place after them.
  void click(const std::string& name) {
    engine::GameObject* o = scene().find(name);
    if (!o) throw std::runtime_error("no active button " + name);
    engine.ui().queueClick(*o->getComponent<engine::Button>());
    frames(2);
  }
  // A press and release of the pointer at the centre of the named object's rect: it lands on
  // whatever lies on top there.
  void tapOn(const std::string& name) {
    engine::CanvasRect r = object(name).getComponent<engine::RectTransform>()->rect();
    engine::Vec2 p = engine::UiSystem::canvasToScreen(r.center(), engine.screen());
    engine.input().pointerMove(p);
    engine.input().pointerButton(0, true);
    frames(1);
    engine.input().pointerButton(0, false);
    frames(1);
  }
  void press(engine::Key k) {
    engine.input().key(k, true);
    frames(1);
    engine.input().key(k, false);
    frames(1);
  }

  template <class T>
  T& script() {
    return *object("RaceScripts").getComponent<T>();
  }
  game::startTimer& timer() { return script<game::startTimer>(); }
  game::baslaAracec& setup() { return script<game::baslaAracec>(); }
  game::RaceWatchdog& watchdog() { return script<game::RaceWatchdog>(); }
  game::fihinish& finish() { return *object("FinishLine").getComponent<game::fihinish>(); }
  engine::GameObject& player() { return *scene().findWithTag("PlayerLog"); }
  engine::VehicleController& playerCar() {
    return *player().getComponent<engine::VehicleController>();
  }
  engine::PlayerDriver& driver() { return *player().getComponent<engine::PlayerDriver>(); }
  bool resultShown() { return object("finish").activeInHierarchy(); }

  // Runs until the result shows (at most `limit` seconds of frames), with the gas held from
  // `gasAt` seconds after the scene started.
  bool raceToResult(double gasAt = 9.2, double limit = 90) {
    for (double t = engine.time().timeSinceSceneLoad; t < limit && !resultShown(); t += kFrame) {
      if (t >= gasAt) engine.input().key(engine::Key::Up, true);
      frames(1);
    }
    engine.input().key(engine::Key::Up, false);
    frames(2);
    return resultShown();
  }

  engine::Engine engine;

 private:
  static engine::EngineOptions options(uint64_t seed) {
    engine::EngineOptions o;
    o.seed = seed;
    return o;
  }
};

// A temporary folder for a save, removed at the end.
struct TempDir {
  TempDir() {
    path = std::filesystem::temp_directory_path() /
           ("sd_venue_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" +
            std::to_string(std::rand()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

}  // namespace venue_support

namespace venue_support {

// Every screen of a venue a player meets, in turn: the countdown with its lights, the race
// with its gauges, the pause panel, and the result after a race.
template <class Visit>
void eachScreen(const std::string& venue, Visit visit) {
  VenueGame g(5);
  g.engine.store().setInt("Uprages2", 1);  // nitrous fitted: its gauge shows
  g.engine.store().setString("RandomName", "Konstantinos");
  g.open(venue);
  g.frames(60 * 8);
  visit(g, "countdown");
  g.raceToResult(9.0, 11.5);
  g.engine.input().key(engine::Key::Up, true);
  visit(g, "race");
  g.press(engine::Key::Escape);
  visit(g, "pause");
  g.press(engine::Key::Escape);
  g.raceToResult(0);
  visit(g, "result");
}

}  // namespace venue_support
