#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Scene;

using SceneBuilder = std::function<void(Scene&)>;

// The scenes of the game by build index, each with the builder that makes it.
class BuildList {
 public:
  BuildList& add(std::string name, SceneBuilder build) {
    entries_.push_back({std::move(name), std::move(build)});
    return *this;
  }
  int size() const { return static_cast<int>(entries_.size()); }
  int indexOf(std::string_view name) const {
    for (int i = 0; i < size(); ++i)
      if (entries_[i].name == name) return i;
    return -1;
  }
  const std::string& nameAt(int i) const { return entries_.at(i).name; }
  const SceneBuilder& builderAt(int i) const { return entries_.at(i).build; }

 private:
  struct Entry {
    std::string name;
    SceneBuilder build;
  };
  std::vector<Entry> entries_;
};

// Loads replace the active scene at the start of the next frame.
class SceneManager {
 public:
  SceneManager(Engine& engine, BuildList list) : engine_(&engine), list_(std::move(list)) {}

  // false (and a log line) for a scene that is not in the build list.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  bool reload();  // the active scene, by its build index

  Scene* activeScene() const { return active_.get(); }
  std::string activeSceneName() const;
  int activeSceneBuildIndex() const;
  const BuildList& buildList() const { return list_; }
  std::optional<int> pendingLoad() const { return pending_; }

  // Engine side: tears the old scene down and builds the requested one. Returns whether a load
  // happened.
  bool applyPending();
  void unloadActive();

 private:
  Engine* engine_;
  BuildList list_;
  std::unique_ptr<Scene> active_;
  std::optional<int> pending_;
};

}  // namespace engine
