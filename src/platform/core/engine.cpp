#include "platform/core/engine.hpp"

#include <cmath>

#include "platform/ads/ad_service.hpp"
#include "platform/physics/physics.hpp"

namespace engine {

Engine::Engine(BuildList buildList, EngineOptions options)
    : random_(options.seed), scenes_(*this, std::move(buildList)) {
  log_.setVerbose(options.verbose);
  screen_.width = options.screenWidth;
  screen_.height = options.screenHeight;
  devTools_ = options.devTools;
  ads_ = ads::makeOfflineAdService(*this);
}

Engine::~Engine() {
  scenes_.unloadActive();
  ads_.reset();
  store_.close();
  reportSaveError();
  log_.closeFile();
}

void Engine::reportSaveError() {
  // A write the save refused (disk full, locked by another copy of the game) must not pass
  // unseen; the changes stay queued and are tried again.
  std::string err = store_.lastError();
  if (!err.empty() && err != lastSaveError_) log_.notice("The save could not be written: " + err);
  lastSaveError_ = err;
}

void Engine::setAds(std::unique_ptr<ads::AdService> service) {
  ads_ = std::move(service);
}

StoreOpenReport Engine::openSave(const std::filesystem::path& dataDir) {
  StoreOpenReport report = store_.open(dataDir);
  log_.openFile(dataDir / "sprintduel.log");
  if (report.movedAside) {
    const size_t n = report.keptRows;
    const std::string rows = n == 0 ? "a new save: no row of it could be read"
                                    : "the " + std::to_string(n) + (n == 1 ? " row" : " rows") +
                                          " of it that could still be read";
    log_.notice("The save " + report.file.string() + " could not be used as it was (" +
                report.reason + "); it was kept as " + report.movedAside->string() +
                " and the game goes on with " + rows + ".");
  }
  return report;
}

void Engine::shutdown() {
  store_.flush();
  reportSaveError();
}

void Engine::sceneWillUnload() {
  ui_.reset();
  audio_.sceneUnloaded();
}

void Engine::sceneLoaded(Scene&) {
  // Every scene load waits for the save to be on disk.
  store_.flush();
  reportSaveError();
  fixedAccumulator_ = 0;
  time_.timeSinceSceneLoad = 0;
}

bool Engine::loadSceneNow(std::string_view name) {
  return scenes_.loadScene(name) && scenes_.applyPending();
}

bool Engine::loadSceneNow(int buildIndex) {
  return scenes_.loadScene(buildIndex) && scenes_.applyPending();
}

void Engine::fixedStep(Scene& scene) {
  time_.inFixedStep = true;
  time_.deltaTime = time_.fixedDeltaTime;
  scene.runDueStarts();
  scene.fixedUpdateAll();
  scene.physics().step(time_.fixedDeltaTime);
  time_.inFixedStep = false;
}

void Engine::frame(double dt) {
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;  // a broken clock must not poison the time
  // 1. A requested load replaces the scene before anything else runs.
  scenes_.applyPending();
  // 2. This frame's input.
  input_.readFrame();
  // 3. Time.
  time_.unscaledDeltaTime = static_cast<float>(dt);
  if (!std::isfinite(time_.timeScale) || time_.timeScale < 0) time_.timeScale = 0;
  float scaled = static_cast<float>(dt) * time_.timeScale;
  time_.smoothDeltaTime =
      firstFrame_ ? scaled : time_.smoothDeltaTime + (scaled - time_.smoothDeltaTime) * 0.2f;
  firstFrame_ = false;
  const double scaledExact = dt * static_cast<double>(time_.timeScale);
  time_.time += scaledExact;
  time_.unscaledTime += dt;
  time_.timeSinceSceneLoad += scaledExact;
  Scene* scene = scenes_.activeScene();
  if (scene) {
    // 4. Fixed steps; what is over the cap is dropped.
    fixedAccumulator_ += scaledExact;
    int steps = 0;
    while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime &&
           steps < Time::kMaxFixedStepsPerFrame) {
      fixedStep(*scene);
      fixedAccumulator_ -= time_.fixedDeltaTime;
      ++steps;
    }
    if (steps == Time::kMaxFixedStepsPerFrame && fixedAccumulator_ >= time_.fixedDeltaTime)
      fixedAccumulator_ = 0;
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    time_.deltaTime = scaled;
    // 5. Update, with the buttons clicked this frame before the scripts.
    scene->runDueStarts();
    // An advertisement covers the whole game: nothing under it takes a press or a click.
    if (ads_->overlay().kind == ads::Overlay::Kind::None)
      ui_.dispatch(*scene, input_, screen_);
    else
      ui_.reset();
    scene->updateAll();
    // 6. Invocations.
    scene->runInvocations(scaledExact);
    // 7. Late update.
    scene->lateUpdateAll();
  } else {
    time_.deltaTime = scaled;
  }
  audio_.advance(scene, static_cast<float>(dt));
  ads_->update(dt);
  // 8. Work handed over from other threads.
  mainThread_.drain();
  // 9. Objects destroyed this frame.
  if (Scene* s = scenes_.activeScene()) s->destroyMarked();
  // Without a writer thread the save's commits are made here, on the same schedule.
  store_.pump();
  ++time_.frameCount;
}

}  // namespace engine
