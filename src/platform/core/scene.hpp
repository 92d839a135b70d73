#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/object.hpp"

namespace engine {

class PhysicsWorld;
class AudioSource;
struct RenderSettings;

// One loaded scene: owns its objects, runs their scripts, and hands out the engine's services.
class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine& engine() const { return *engine_; }

  // Objects are created active. During the scene's build, awake and onEnable wait until the
  // builder has set every field; afterwards they run at once.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Marks the object and its children; they go at the end of the frame.
  void destroy(GameObject& obj);

  // Finds see only objects active in the hierarchy, first in creation order.
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  GameObject* find(std::string_view name) const;
  // Any activity, by name; for builders and tests.
  GameObject* findAny(std::string_view name) const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // Every live component of type T, in creation order of the objects.
  template <class T>
  std::vector<T*> componentsOf() const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (!o->destroyed_)
        for (auto& c : o->components())
          if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }

  PhysicsWorld& physics() { return *physics_; }
  // Registered by the sources themselves as they come and go.
  std::vector<AudioSource*>& audioSources() { return audioSources_; }
  RenderSettings& renderSettings() { return *render_; }

  // Services of the engine this scene runs in.
  PrefStore& store() const;
  Random& random() const;
  Time& time() const;
  Input& input() const;
  Audio& audio() const;
  Log& log() const;
  SceneManager& sceneManager() const;
  ads::AdService& ads() const;

  // Engine side: the frame phases.
  void beginBuild() { building_ = true; }
  void endBuild();
  bool building() const { return building_; }
  void runDueStarts();
  void fixedUpdateAll();
  void updateAll();
  void lateUpdateAll();
  void runInvocations(double dt);
  void destroyMarked();
  void teardown();

  // A watched transform moved or an object changed parents: the physics indexes its static
  // colliders again.
  void transformChanged();

  void invokeRepeating(Script& owner, std::function<void()> fn, float delay, float period);
  void cancelInvoke(Script& owner);

 private:
  friend class GameObject;
  friend class Behaviour;
  void registerObject(std::unique_ptr<GameObject> obj, GameObject* parent);
  void componentAttached(GameObject& obj, Component& c);
  void becameActive(GameObject& obj);
  void becameInactive(GameObject& obj);
  void enableScript(Script& s);
  void disableScript(Script& s);
  void markDestroyed(GameObject& obj);
  void rename(GameObject& obj, std::string name);
  void retag(GameObject& obj, std::string tag);
  // Calls the hook of every started, enabled script on an active object, in creation order.
  void runStarted(void (Script::*hook)());

  struct Invocation {
    Script* owner;
    std::function<void()> fn;
    double due;
    double period;
    bool cancelled = false;
  };

  Engine* engine_;
  std::string name_;
  int buildIndex_;
  bool building_ = false;
  bool tornDown_ = false;
  bool pendingDestroy_ = false;
  uint64_t nextId_ = 1;
  uint64_t nextScript_ = 1;
  double clock_ = 0;
  std::vector<std::unique_ptr<GameObject>> objects_;
  // Objects by name and by tag, each list in creation order, for the keys asked for so far:
  // the finds that scripts make every frame look at only the objects that could match, and
  // building a scene pays nothing for names nobody looks up.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Index = std::unordered_map<std::string, std::vector<GameObject*>, KeyHash, std::equal_to<>>;
  mutable Index byName_, byTag_;
  const std::vector<GameObject*>& listed(Index& index, std::string_view key,
                                         std::string GameObject::*field) const;
  std::vector<Script*> scripts_;
  // Scripts switched on since they were last seen off, in creation order; by creation index,
  // whether one is listed.
  std::vector<Script*> live_;
  std::vector<uint8_t> listed_;
  std::vector<Script*>::iterator liveAfter(uint64_t creationIndex);
  std::vector<Script*> dueStarts_;
  std::vector<Invocation> invocations_;
  std::vector<AudioSource*> audioSources_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<RenderSettings> render_;
};

}  // namespace engine
