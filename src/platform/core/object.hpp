#pragma once
// Scene objects, their transforms and components, and the script base class.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {

class Engine;
class Scene;
class GameObject;
class Collider;
class PrefStore;
class Random;
class Input;
class Audio;
class Log;
class SceneManager;
struct Time;
namespace ads {
class AdService;
}

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    moved();
  }
  void setLocalRotation(Quat q) {
    localRotation_ = q;
    moved();
  }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    moved();
  }
  void setLocalEulerAngles(Vec3 e) { setLocalRotation(euler(e)); }
  Vec3 localEulerAngles() const { return eulerAngles(localRotation_); }

  Vec3 position() const;
  Quat rotation() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  Vec3 eulerAnglesWorld() const { return eulerAngles(rotation()); }
  void setEulerAngles(Vec3 e) { setRotation(euler(e)); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  // Euler angles (degrees) about the object's own axes or the world's.
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void rotate(Vec3 axis, float degrees, Space space = Space::Self);
  // Turns position and orientation about `axis` through `point`.
  void rotateAround(Vec3 point, Vec3 axis, float degrees);
  void translate(Vec3 delta, Space space = Space::Self);
  void lookAt(Vec3 target, Vec3 worldUp = kUp);

  Mat4 localToWorld() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  Transform* parent() const { return parent_; }
  // Keeps the world position and orientation unless worldPositionStays is false.
  void setParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Transform* child(size_t i) const { return children_.at(i); }
  Transform* find(std::string_view childName) const;  // direct children, any activity
  std::string path() const;                           // "root/child/grandchild"

  // The scene hears of every change to this transform from now on (the physics sets it on
  // static colliders and their parents, whose index a move makes stale).
  void watchMoves() { watched_ = true; }

 private:
  friend class Scene;
  void moved() {
    if (watched_) tellScene();
  }
  void tellScene();
  GameObject* owner_;
  bool watched_ = false;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = identityQuat();
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;
  template <class T>
  T* getComponent() const;

 protected:
  Component() = default;
  // Called once the component sits on its object, and when it is destroyed; engine components
  // use them to register with the scene's systems.
  virtual void attached() {}
  virtual void detached() {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  bool destroyed_ = false;
};

// A component that can be switched on and off.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

 protected:
  // Script hooks; plain behaviours ignore them.
  virtual void onEnabledChanged(bool /*on*/) {}

 private:
  friend class Scene;
  friend class GameObject;
  bool enabled_ = true;
};

// Base of every game script and of engine components that take part in the frame.
class Script : public Behaviour {
 public:
  // Starts due in the same phase run by this order, then by creation order.
  virtual int executionOrder() const { return 0; }

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}

  bool started() const { return started_; }

 protected:
  // The engine's services, reached through the scene this script lives in.
  PrefStore& store() const;
  Random& random() const;
  Time& time() const;
  Input& input() const;
  Audio& audio() const;
  Log& log() const;
  SceneManager& sceneManager() const;
  ads::AdService& ads() const;
  GameObject* findWithTag(std::string_view tag) const;
  GameObject* find(std::string_view name) const;

  // Calls fn after `delay` seconds, then every `period` seconds, while this script runs.
  void invokeRepeating(std::function<void()> fn, float delay, float period);
  void cancelInvoke();

 private:
  friend class Scene;
  friend class GameObject;
  friend class Behaviour;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  uint64_t creationIndex_ = 0;
};

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n);
  const std::string& tag() const { return tag_; }
  void setTag(std::string t);
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l < 0 ? 0 : (l > 31 ? 31 : l); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  uint64_t id() const { return id_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args);
  template <class T>
  T* getComponent() const {
    const std::type_info* want = &typeid(T);
    for (const Found& f : found_)
      if (f.type == want && !f.component->destroyed_) return static_cast<T*>(f.as);
    for (auto& c : components_)
      if (!c->destroyed_) {
        // Most asks name the component's own type: one compare in place of a cast's walk up
        // the class tree (type names are compared as strings there).
        T* t = &typeid(*c) == want ? static_cast<T*>(c.get()) : dynamic_cast<T*>(c.get());
        if (t) {
          found_[nextFound_++ % found_.size()] = {want, c.get(), t};
          return t;
        }
      }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first from this object; inactive objects are skipped unless asked for.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Transform;
  void attach(std::unique_ptr<Component> c);
  void refreshHierarchy(bool parentActive);
  void collectHierarchyChanges(bool parentActive, std::vector<GameObject*>& changed);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the scene registers the object
  bool destroyed_ = false;
  uint64_t id_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  // The last components getComponent found, by the type asked for: components only ever join a
  // live object at the end, so one found stays the first of that type while it lives. Scripts
  // ask for the same few every frame (on the scene's thread, like every use of an object).
  struct Found {
    const std::type_info* type = nullptr;
    const Component* component = nullptr;
    void* as = nullptr;  // the component as the type asked for
  };
  mutable std::array<Found, 2> found_{};
  mutable uint8_t nextFound_ = 0;
};

// Switches an object that a scene may have left unset; nothing happens for none.
inline void setActive(GameObject* obj, bool on) {
  if (obj) obj->setActive(on);
}

// The component T of an object that a scene may have left unset.
template <class T>
T* componentOf(const GameObject* obj) {
  return obj ? obj->getComponent<T>() : nullptr;
}

template <class T>
T* Component::getComponent() const {
  return owner_->getComponent<T>();
}

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  attach(std::move(c));
  return ref;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = getComponent<T>()) return t;
  for (Transform* ch : transform_.children())
    if (auto* t = ch->gameObject().getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

}  // namespace engine
