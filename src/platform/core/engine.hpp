#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_thread_queue.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_manager.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/ui.hpp"

namespace engine {

namespace ads {
class AdService;
}

struct EngineOptions {
  uint64_t seed = 1;
  bool verbose = false;
  int screenWidth = 1280;
  int screenHeight = 720;
  // Testers' conveniences in the scenes (the upgrade screen's add-coins control); never in a
  // player's game.
  bool devTools = false;
};

// The size of the surface the game is shown on, in pixels.
struct Screen {
  int width = 1280;
  int height = 720;
};

// One running game: services, the active scene and the frame loop. Many can live side by side.
class Engine {
 public:
  Engine(BuildList buildList, EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Opens the save in `dataDir` and the log file beside it. Without it the store lives in
  // memory only. Throws StoreError when the folder can't be used.
  StoreOpenReport openSave(const std::filesystem::path& dataDir);

  // One frame of `dt` seconds of real time.
  void frame(double dt);
  // Requests a scene and applies it at once, without running a frame (runners and tests).
  bool loadSceneNow(std::string_view name);
  bool loadSceneNow(int buildIndex);
  // Flushes the save; the scene stays. Called at exit by the front ends.
  void shutdown();

  PrefStore& store() { return store_; }
  Random& random() { return random_; }
  Time& time() { return time_; }
  Input& input() { return input_; }
  Audio& audio() { return audio_; }
  Log& log() { return log_; }
  SceneManager& scenes() { return scenes_; }
  MainThreadQueue& mainThread() { return mainThread_; }
  UiSystem& ui() { return ui_; }
  ads::AdService& ads() { return *ads_; }
  void setAds(std::unique_ptr<ads::AdService> service);
  Screen& screen() { return screen_; }
  bool devTools() const { return devTools_; }
  Scene* activeScene() { return scenes_.activeScene(); }

  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // Engine side: called by the scene manager around a load.
  void sceneWillUnload();
  void sceneLoaded(Scene& scene);

 private:
  void fixedStep(Scene& scene);
  void reportSaveError();

  Log log_;
  PrefStore store_;
  Random random_;
  Time time_;
  Input input_;
  Audio audio_;
  MainThreadQueue mainThread_;
  UiSystem ui_;
  Screen screen_;
  std::unique_ptr<ads::AdService> ads_;
  SceneManager scenes_;
  double fixedAccumulator_ = 0;
  bool firstFrame_ = true;
  std::string lastSaveError_;
  std::atomic<bool> quit_{false};
  bool devTools_ = false;
};

}  // namespace engine
