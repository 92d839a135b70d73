/*
 * Changes scenes in two steps: a load request only records a build index, and applyPending later
 * unloads the active scene and builds the requested one. A request therefore does not free the
 * scene it was made from. If several come before applyPending, the last valid one wins.
 */
#include "platform/core/scene_manager.hpp"

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

namespace engine {

bool SceneManager::loadScene(std::string_view name) {
  int i = list_.indexOf(name);
  if (i < 0) {
    engine_->log().debug("Scene '" + std::string(name) + "' is not in the build list");
    return false;
  }
  pending_ = i;
  return true;
}

bool SceneManager::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= list_.size()) {
    engine_->log().debug("Scene with build index " + std::to_string(buildIndex) +
                         " is not in the build list");
    return false;
  }
  pending_ = buildIndex;
  return true;
}

bool SceneManager::reload() {
  return active_ && loadScene(active_->buildIndex());
}

std::string SceneManager::activeSceneName() const {
  return active_ ? active_->name() : "";
}
int SceneManager::activeSceneBuildIndex() const {
  return active_ ? active_->buildIndex() : -1;
}

void SceneManager::unloadActive() {
  if (!active_) return;
  // The engine is told while the scene is still whole.
  engine_->sceneWillUnload();
  active_->teardown();
  active_.reset();
}

bool SceneManager::applyPending() {
  if (!pending_) return false;
  int index = *pending_;
  // Cleared before the unload and build, so a request made by a script during either is kept for
  // the next call.
  pending_.reset();
  unloadActive();
  active_ = std::make_unique<Scene>(*engine_, list_.nameAt(index), index);
  // Holds back awake() until the builder has finished; endBuild then wakes the scripts.
  active_->beginBuild();
  list_.builderAt(index)(*active_);
  active_->endBuild();
  engine_->sceneLoaded(*active_);
  return true;
}

}  // namespace engine
