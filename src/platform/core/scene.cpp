/*
 * Keeps the objects of one scene and drives their scripts through waking, starting, frame hooks,
 * timed calls and destruction. An attached script wakes at once, or in endBuild during a build;
 * switching it on lists it in live_ for the frame loops and, until it has started, in dueStarts_.
 * Destroying only marks objects; destroyMarked later calls onDestroy, prunes the lists and frees
 * them. objects_ owns the objects, while the script, timer and lookup lists hold bare pointers, so
 * entries must leave those lists before their object is freed.
 */
#include "platform/core/scene.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render.hpp"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine),
      name_(std::move(name)),
      buildIndex_(buildIndex),
      physics_(std::make_unique<PhysicsWorld>()),
      render_(std::make_unique<RenderSettings>()) {}

// Tears down while the members still exist. Left to member destruction, physics_ would go before
// objects_, and components could no longer detach from it.
Scene::~Scene() {
  teardown();
}

PrefStore& Scene::store() const {
  return engine_->store();
}
Random& Scene::random() const {
  return engine_->random();
}
Time& Scene::time() const {
  return engine_->time();
}
Input& Scene::input() const {
  return engine_->input();
}
Audio& Scene::audio() const {
  return engine_->audio();
}
Log& Scene::log() const {
  return engine_->log();
}
SceneManager& Scene::sceneManager() const {
  return engine_->scenes();
}
ads::AdService& Scene::ads() const {
  return engine_->ads();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *obj;
  registerObject(std::move(obj), parent);
  return ref;
}

void Scene::registerObject(std::unique_ptr<GameObject> obj, GameObject* parent) {
  obj->id_ = nextId_++;
  GameObject& ref = *obj;
  objects_.push_back(std::move(obj));
  // Ids grow, so a new object goes last.
  if (!byName_.empty())
    if (auto it = byName_.find(ref.name_); it != byName_.end()) it->second.push_back(&ref);
  if (!byTag_.empty())
    if (auto it = byTag_.find(ref.tag_); it != byTag_.end()) it->second.push_back(&ref);
  if (parent) {
    ref.transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&ref.transform_);
  }
  // A new object has no components yet, so only its flag changes here.
  ref.activeInHierarchy_ = ref.activeSelf_ && (!parent || parent->activeInHierarchy_);
}

// Creation indexes only grow, so scripts_ stays sorted by them. During a build the script is just
// recorded, and endBuild wakes it.
void Scene::componentAttached(GameObject& obj, Component& c) {
  c.attached();
  auto* s = dynamic_cast<Script*>(&c);
  if (!s) return;
  s->creationIndex_ = nextScript_++;
  scripts_.push_back(s);
  if (building_ || !obj.activeInHierarchy_) return;
  s->awoken_ = true;
  s->awake();
  // awake() may have switched the script or its object off, or destroyed it, so the state is read
  // again.
  if (s->enabled_ && obj.activeInHierarchy_ && !s->destroyed_) enableScript(*s);
}

void Scene::endBuild() {
  building_ = false;
  // Scripts wake in creation order once the builder has set their fields.
  for (size_t i = 0; i < scripts_.size(); ++i) {
    // Indexed because awake() may attach scripts and reallocate scripts_. Those wake on
    // attachment, as building_ is already false, and the awoken_ test then skips them here.
    Script* s = scripts_[i];
    if (s->awoken_ || s->destroyed_ || !s->gameObject().activeInHierarchy_) continue;
    s->awoken_ = true;
    s->awake();
    if (s->enabled_ && s->gameObject().activeInHierarchy_ && !s->destroyed_) enableScript(*s);
  }
}

// Wakes scripts that have never been awake, then enables those switched on. The loop is indexed
// since a callback may add components to this object.
void Scene::becameActive(GameObject& obj) {
  if (building_) return;
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    auto* s = dynamic_cast<Script*>(obj.components_[i].get());
    if (!s || s->destroyed_) continue;
    if (!obj.activeInHierarchy_) return;  // a callback switched it off again
    if (!s->awoken_) {
      s->awoken_ = true;
      s->awake();
    }
    if (s->enabled_ && obj.activeInHierarchy_) enableScript(*s);
  }
}

void Scene::becameInactive(GameObject& obj) {
  if (building_) return;
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    auto* s = dynamic_cast<Script*>(obj.components_[i].get());
    if (s && s->awoken_ && s->enabled_ && !s->destroyed_) disableScript(*s);
  }
}

void Scene::enableScript(Script& s) {
  // Every switch on passes here: the frame loops visit only listed scripts.
  if (s.creationIndex_ >= listed_.size()) listed_.resize(s.creationIndex_ + 1, 0);
  // A script switched off and on again between two sweeps is still in live_; the flag keeps it
  // from being inserted twice.
  if (!listed_[s.creationIndex_]) {
    listed_[s.creationIndex_] = 1;
    live_.insert(liveAfter(s.creationIndex_), &s);
  }
  s.onEnable();
  // startQueued_ stops a script that is toggled several times before its first frame from being
  // queued more than once.
  if (!s.started_ && !s.startQueued_) {
    s.startQueued_ = true;
    dueStarts_.push_back(&s);
  }
}

// The script stays in live_ here; runStarted skips it and sweeps it out after its loop, so no
// entry is removed while that loop is walking the list.
void Scene::disableScript(Script& s) {
  s.onDisable();
}

void Scene::runDueStarts() {
  while (!dueStarts_.empty()) {
    std::vector<Script*> due;
    // Starts queued by a start() land in the emptied dueStarts_ and form the next batch, so the
    // queue is empty on return. Order holds within a batch only.
    due.swap(dueStarts_);
    std::stable_sort(due.begin(), due.end(), [](Script* a, Script* b) {
      int oa = a->executionOrder(), ob = b->executionOrder();
      if (oa != ob) return oa < ob;
      return a->creationIndex_ < b->creationIndex_;
    });
    for (Script* s : due) {
      // Cleared before the checks, so that a script skipped for being off can be queued again by
      // enableScript.
      s->startQueued_ = false;
      if (s->started_ || s->destroyed_) continue;
      // A script switched off before its first frame starts when it is switched on again.
      if (!s->isActiveAndEnabled()) continue;
      s->started_ = true;
      s->start();
    }
  }
}

void Scene::runStarted(void (Script::*hook)()) {
  // Scripts added by a call wait for the next frame; scripts switched on by a call run in
  // this loop when they come later in creation order, as if every script were visited.
  const uint64_t bound = nextScript_;
  bool stale = false;
  for (size_t i = 0; i < live_.size(); ++i) {
    Script* s = live_[i];
    // live_ is sorted by creation index, so everything from here on was added during this pass
    // too.
    if (s->creationIndex_ >= bound) break;
    if (!s->enabled_ || s->destroyed_ || !s->gameObject().activeInHierarchy_) {
      stale = true;
      continue;
    }
    if (!s->started_) continue;
    const size_t before = live_.size();
    const uint64_t at = s->creationIndex_;
    (s->*hook)();
    // The hook switched on other scripts and shifted the list. With indexes 3, 5, 8 and the hook
    // of 5 enabling 4, the list becomes 3, 4, 5, 8; i is set to 2, and the next step visits 8
    // instead of running 5 twice.
    if (live_.size() != before) i = static_cast<size_t>(liveAfter(at) - live_.begin()) - 1;
  }
  if (stale) {
    // Off the list until they are switched on again.
    auto gone = [](const Script* x) {
      return !x->enabled_ || x->destroyed_ || !x->gameObject().activeInHierarchy_;
    };
    // Flags are cleared before the erase, because remove_if leaves the tail unspecified. A script
    // that was skipped but switched on again later in the loop fails the test and keeps its place.
    for (Script* x : live_)
      if (gone(x)) listed_[x->creationIndex_] = 0;
    live_.erase(std::remove_if(live_.begin(), live_.end(), gone), live_.end());
  }
}

// First entry with a greater creation index: both the place to insert a script and the place to
// resume after it.
std::vector<Script*>::iterator Scene::liveAfter(uint64_t creationIndex) {
  return std::upper_bound(live_.begin(), live_.end(), creationIndex,
                          [](uint64_t c, const Script* x) { return c < x->creationIndex_; });
}

void Scene::fixedUpdateAll() {
  runStarted(&Script::fixedUpdate);
}
void Scene::updateAll() {
  runStarted(&Script::update);
}
void Scene::lateUpdateAll() {
  runStarted(&Script::lateUpdate);
}

void Scene::transformChanged() {
  physics_->collidersChanged();
}

// The due time is absolute on the scene's own clock, which moves only in runInvocations.
void Scene::invokeRepeating(Script& owner, std::function<void()> fn, float delay, float period) {
  invocations_.push_back({&owner, std::move(fn), clock_ + delay, period});
}

// Only marks the entries, since the call may come from a callback while runInvocations is walking
// the vector; that method erases them at its end.
void Scene::cancelInvoke(Script& owner) {
  for (auto& inv : invocations_)
    if (inv.owner == &owner) inv.cancelled = true;
}

void Scene::runInvocations(double dt) {
  clock_ += dt;
  // Calls added by a callback lie beyond n and wait for the next run, even with no delay.
  size_t n = invocations_.size();
  for (size_t i = 0; i < n; ++i) {
    // Index access: a call may add invocations and reallocate the vector.
    if (invocations_[i].cancelled) continue;
    Script* owner = invocations_[i].owner;
    if (owner->destroyed_) {
      invocations_[i].cancelled = true;
      continue;
    }
    if (!owner->isActiveAndEnabled()) continue;
    int guard = 0;
    // Catches up on missed periods: due at 1.0 with period 0.5 and the clock at 2.1, it fires for
    // 1.0, 1.5 and 2.0 and leaves 2.5. The small tolerance absorbs rounding in the summed clock,
    // and the guard caps one run at 64 calls, leaving the rest due.
    while (!invocations_[i].cancelled && invocations_[i].due <= clock_ + 1e-9 && guard++ < 64) {
      double period = invocations_[i].period;
      // The entry is settled before the call, so a cancel from inside fn holds. A period of zero
      // or less makes it fire once.
      invocations_[i].due += period > 0 ? period : 0;
      if (period <= 0) invocations_[i].cancelled = true;
      // Runs a copy, because fn may add invocations and the reallocation would move the stored
      // function while it executes.
      auto fn = invocations_[i].fn;
      fn();
    }
  }
  invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                    [](const Invocation& v) { return v.cancelled; }),
                     invocations_.end());
}

void Scene::destroy(GameObject& obj) {
  if (obj.destroyed_) return;
  markDestroyed(obj);
  pendingDestroy_ = true;
}

// Children go first, so their scripts are disabled before the parent's. Marking an object again is
// harmless, as it is already inactive.
void Scene::markDestroyed(GameObject& obj) {
  for (Transform* c : obj.transform_.children()) markDestroyed(c->gameObject());
  if (obj.activeInHierarchy_) {
    obj.refreshHierarchy(false);  // onDisable for its scripts
  }
  obj.destroyed_ = true;
  obj.activeInHierarchy_ = false;
}

namespace {

bool unlist(std::vector<GameObject*>& list, const GameObject& obj) {
  auto it = std::find(list.begin(), list.end(), &obj);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

// Creation order is id order.
void enlist(std::vector<GameObject*>& list, GameObject& obj) {
  list.insert(std::upper_bound(list.begin(), list.end(), obj.id(),
                               [](uint64_t id, const GameObject* o) { return id < o->id(); }),
              &obj);
}

template <class Index>
void reindex(Index& index, GameObject& obj, const std::string& from, const std::string& to) {
  // Only keys that have been looked up have a list. Any other key needs no update, since its first
  // lookup scans the objects.
  if (auto it = index.find(from); it != index.end()) unlist(it->second, obj);
  if (auto it = index.find(to); it != index.end()) enlist(it->second, obj);
}

template <class Pred>
GameObject* firstOf(const std::vector<GameObject*>& list, Pred ok) {
  for (GameObject* o : list)
    if (ok(*o)) return o;
  return nullptr;
}

}  // namespace

void Scene::rename(GameObject& obj, std::string name) {
  // Must precede the assignment: reindex needs the old name to find the list to leave, and the new
  // one before it is moved from.
  reindex(byName_, obj, obj.name_, name);
  obj.name_ = std::move(name);
}

void Scene::retag(GameObject& obj, std::string tag) {
  reindex(byTag_, obj, obj.tag_, tag);
  obj.tag_ = std::move(tag);
}

void Scene::destroyMarked() {
  if (!pendingDestroy_) return;
  pendingDestroy_ = false;
  // One pass over each list that loses objects.
  auto drop = [](Index& index, const std::string& key) {
    auto it = index.find(key);
    if (it == index.end()) return;
    auto& list = it->second;
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const GameObject* o) { return o->destroyed_; }),
        list.end());
  };
  // The lookup lists are pruned while the objects still exist, because the test reads destroyed_
  // through each pointer.
  for (auto& o : objects_) {
    if (!o->destroyed_) continue;
    drop(byName_, o->name_);
    drop(byTag_, o->tag_);
  }
  for (auto& o : objects_) {
    if (!o->destroyed_) continue;
    for (auto& c : o->components_) {
      // Only scripts that woke hear onDestroy, and they hear it before being flagged, so
      // getComponent still finds them during the call.
      if (auto* s = dynamic_cast<Script*>(c.get()); s && s->awoken_ && !c->destroyed_)
        s->onDestroy();
      c->destroyed_ = true;
      c->detached();
    }
    // The parent is still allocated even if it is marked too, as nothing is freed until the last
    // step.
    if (Transform* p = o->transform_.parent_) {
      auto& sib = p->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &o->transform_), sib.end());
    }
  }
  scripts_.erase(std::remove_if(scripts_.begin(), scripts_.end(),
                                [](Script* s) { return s->gameObject().destroyed_; }),
                 scripts_.end());
  // The listed_ flags of these scripts may stay set, because creation indexes are never reused.
  live_.erase(std::remove_if(live_.begin(), live_.end(),
                             [](Script* s) { return s->gameObject().destroyed_; }),
              live_.end());
  dueStarts_.erase(std::remove_if(dueStarts_.begin(), dueStarts_.end(),
                                  [](Script* s) { return s->gameObject().destroyed_; }),
                   dueStarts_.end());
  invocations_.erase(
      std::remove_if(invocations_.begin(), invocations_.end(),
                     [](const Invocation& v) { return v.owner->gameObject().destroyed_; }),
      invocations_.end());
  // Frees the objects and their components, so it comes after every list that reaches them through
  // a pointer.
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; }),
                 objects_.end());
}

void Scene::teardown() {
  if (tornDown_) return;
  // Set first, so the destructor's call does nothing after an explicit teardown. Every onDisable
  // runs before the first onDestroy, with all objects still allocated.
  tornDown_ = true;
  // The whole scene goes: scripts hear onDisable and onDestroy, then every object is freed.
  for (Script* s : scripts_)
    if (s->awoken_ && s->enabled_ && !s->destroyed_ && s->gameObject().activeInHierarchy_)
      s->onDisable();
  for (Script* s : scripts_)
    if (s->awoken_ && !s->destroyed_) s->onDestroy();
  for (auto& o : objects_)
    for (auto& c : o->components_) {
      c->destroyed_ = true;
      c->detached();
    }
  invocations_.clear();
  dueStarts_.clear();
  scripts_.clear();
  live_.clear();
  byName_.clear();
  byTag_.clear();
  objects_.clear();
}

// Serves names and tags alike through the field pointer. A key with no matches is stored with an
// empty list, so repeated misses do not scan the scene again.
const std::vector<GameObject*>& Scene::listed(Index& index, std::string_view key,
                                              std::string GameObject::*field) const {
  auto it = index.find(key);
  if (it == index.end()) {
    // First time this key is asked for: gather it, then keep it up to date.
    std::vector<GameObject*> list;
    for (auto& o : objects_)
      if (!o->destroyed_ && (*o).*field == key) list.push_back(o.get());
    it = index.emplace(std::string(key), std::move(list)).first;
  }
  return it->second;
}

// Activity is tested at each lookup and not kept in the index, so switching objects on and off
// costs no index work.
GameObject* Scene::findWithTag(std::string_view tag) const {
  return firstOf(listed(byTag_, tag, &GameObject::tag_),
                 [](const GameObject& o) { return o.activeInHierarchy_; });
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* o : listed(byTag_, tag, &GameObject::tag_))
    if (o->activeInHierarchy_) out.push_back(o);
  return out;
}

GameObject* Scene::find(std::string_view name) const {
  return firstOf(listed(byName_, name, &GameObject::name_),
                 [](const GameObject& o) { return o.activeInHierarchy_; });
}

// Marked objects stay in the index until destroyMarked runs, so they are filtered out here.
GameObject* Scene::findAny(std::string_view name) const {
  return firstOf(listed(byName_, name, &GameObject::name_),
                 [](const GameObject& o) { return !o.destroyed_; });
}

}  // namespace engine
