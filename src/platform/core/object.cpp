/*
 * Places game objects in a tree of transforms and passes changes of parent and active state on to
 * the scene. A transform stores local values; world values are worked out through the parents at
 * each call, and the world setters convert back to local ones. Switching an object and moving it
 * to another parent both end in refreshHierarchy, which settles the flags of the subtree before
 * the scene is told. Components reach the scene and its services through their owner, so they need
 * to be attached first.
 */
#include "platform/core/object.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

namespace engine {

// ---- Transform ----

Vec3 Transform::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Multiplies the scales axis by axis and ignores rotations between the levels, so it can't express
// the skew that a turned child of an unevenly scaled parent has in localToWorld.
Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(Vec3 p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::tellScene() {
  owner_->scene().transformChanged();
}

void Transform::rotate(Vec3 e, Space space) {
  Quat q = euler(e);
  // The order picks the axes: q on the right turns about the object's own axes, q on the left
  // about the world's.
  if (space == Space::Self)
    setRotation(rotation() * q);
  else
    setRotation(q * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
  Quat q = angleAxis(degrees, axis);
  if (space == Space::Self)
    setRotation(rotation() * q);
  else
    setRotation(q * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = angleAxis(degrees, axis);
  // Swings the offset from the point: about the origin and the up axis, 90 degrees take (0, 0, 1)
  // to (1, 0, 0). The object then turns by the same q, so it keeps its side to the point.
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::translate(Vec3 d, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
  Vec3 f = target - position();
  if (glm::length(f) < 1e-9f) return;
  f = glm::normalize(f);
  Vec3 r = glm::cross(worldUp, f);  // left-handed: up x forward = right
  // Looking along worldUp leaves no sideways direction, so right is fixed. Straight up, f is (0,
  // 1, 0) and u comes out as (0, 0, -1).
  if (glm::length(r) < 1e-9f) r = kRight;
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  setRotation(glm::normalize(glm::quat_cast(m)));
}

Mat4 Transform::localToWorld() const {
  // Read from the right: a point is scaled, then turned, then moved.
  Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1), localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 Transform::transformPoint(Vec3 p) const {
  return Vec3(localToWorld() * Vec4(p, 1));
}

// Needs a matrix that has an inverse, so no scale from here up to the root may be zero.
Vec3 Transform::inverseTransformPoint(Vec3 p) const {
  return Vec3(glm::inverse(localToWorld()) * Vec4(p, 1));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a loop
  // Taken before the parent changes, since both are worked out through parent_. Scale is not kept:
  // the local scale stays and the new parent's applies.
  Vec3 pos = position();
  Quat rot = rotation();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // A collider may have joined or left a body.
  owner_->scene().transformChanged();
  if (worldPositionStays) {
    setPosition(pos);
    setRotation(rot);
  }
  // Comes last, so that scripts woken by the move find the new parent and the final position.
  // Without a parent only the object's own switch counts.
  owner_->refreshHierarchy(parent_ ? parent_->owner_->activeInHierarchy_ : true);
}

// Looks at direct children only, inactive ones too; the first match wins.
Transform* Transform::find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->owner_->name() == childName) return c;
  return nullptr;
}

std::string Transform::path() const {
  return parent_ ? parent_->path() + "/" + owner_->name() : owner_->name();
}

// ---- Component, Behaviour, Script ----

Transform& Component::transform() const {
  return owner_->transform();
}
Scene& Component::scene() const {
  return owner_->scene();
}
Engine& Component::engine() const {
  return owner_->scene().engine();
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject().activeInHierarchy();
}

void Behaviour::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  // A script hears of the change through the scene, and only once it is awake, on an active object
  // and with the scene built; before that just the flag is kept. Other behaviours are told
  // directly, whether or not their object is active.
  if (auto* s = dynamic_cast<Script*>(this)) {
    Scene& sc = scene();
    if (!gameObject().activeInHierarchy() || sc.building() || !s->awoken_) return;
    if (on)
      sc.enableScript(*s);
    else
      sc.disableScript(*s);
  } else {
    onEnabledChanged(on);
  }
}

PrefStore& Script::store() const {
  return scene().store();
}
Random& Script::random() const {
  return scene().random();
}
Time& Script::time() const {
  return scene().time();
}
Input& Script::input() const {
  return scene().input();
}
Audio& Script::audio() const {
  return scene().audio();
}
Log& Script::log() const {
  return scene().log();
}
SceneManager& Script::sceneManager() const {
  return scene().sceneManager();
}
ads::AdService& Script::ads() const {
  return scene().ads();
}
GameObject* Script::findWithTag(std::string_view tag) const {
  return scene().findWithTag(tag);
}
GameObject* Script::find(std::string_view name) const {
  return scene().find(name);
}

void Script::invokeRepeating(std::function<void()> fn, float delay, float period) {
  scene().invokeRepeating(*this, std::move(fn), delay, period);
}
void Script::cancelInvoke() {
  scene().cancelInvoke(*this);
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

// The scene finds objects by name and tag through an index that follows these.
void GameObject::setName(std::string n) {
  scene_->rename(*this, std::move(n));
}
void GameObject::setTag(std::string t) {
  scene_->retag(*this, std::move(t));
}

void GameObject::attach(std::unique_ptr<Component> c) {
  // Set before the scene is told, because the component's scene(), transform() and engine() all go
  // through owner_.
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  scene_->componentAttached(*this, ref);
}

void GameObject::setActive(bool on) {
  if (on == activeSelf_) return;
  activeSelf_ = on;
  Transform* p = transform_.parent();
  refreshHierarchy(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::refreshHierarchy(bool parentActive) {
  // Flags first for the whole subtree, then the callbacks, so that a script woken here already
  // sees its children active.
  std::vector<GameObject*> changed;
  collectHierarchyChanges(parentActive, changed);
  for (GameObject* o : changed) {
    if (o->activeInHierarchy_)
      scene_->becameActive(*o);
    else
      scene_->becameInactive(*o);
  }
}

void GameObject::collectHierarchyChanges(bool parentActive, std::vector<GameObject*>& changed) {
  // An object switched on under an inactive parent stays inactive; it gets its turn when the
  // parent's own switch brings this walk down to it.
  bool now = parentActive && activeSelf_ && !destroyed_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    // Added before its children, so the callbacks run from parent to child.
    changed.push_back(this);
  }
  for (Transform* c : transform_.children())
    c->gameObject().collectHierarchyChanges(activeInHierarchy_, changed);
}

}  // namespace engine
