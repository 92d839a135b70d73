#pragma once
// Colliders, rigid bodies, ray casts and trigger contacts of one scene.
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/object.hpp"

namespace engine {

class Rigidbody;

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};
  Vec3 getPoint(float d) const { return origin + direction * d; }
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  GameObject* gameObject() const;
  Transform* transform() const;
  explicit operator bool() const { return collider != nullptr; }
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr int kAllLayers = ~0;

class Collider : public Behaviour {
 public:
  bool isTrigger = false;
  Vec3 center{0, 0, 0};  // in the object's own space

  // The rigid body on this object or the nearest parent that has one.
  Rigidbody* attachedRigidbody() const;
  // Nearest entry point of the ray within maxDistance; a ray that starts inside misses.
  virtual bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

 protected:
  void attached() override;
  void detached() override;

 private:
  friend class PhysicsWorld;
  uint64_t serial_ = 0;
};

// An oriented box: `size` in the object's own space, scaled and turned with it.
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the object's scale
  bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

class Rigidbody : public Component {
 public:
  float mass = 1;
  float drag = 0;  // velocity x 1 / (1 + drag x dt) each step
  Vec3 velocity{0, 0, 0};
  bool isKinematic = false;  // moved by its owner, not by the world
  bool useGravity = false;

  // Changes the velocity by force x dt / mass within a fixed step.
  void addForce(Vec3 force, float dt) { velocity += force * (dt / (mass > 1e-6f ? mass : 1e-6f)); }

 protected:
  void attached() override;
  void detached() override;
};

class PhysicsWorld {
 public:
  static constexpr float kGravity = 9.81f;

  void add(Collider* c) {
    c->serial_ = ++serial_;
    colliders_.push_back(c);
  }
  void remove(Collider* c);
  void add(Rigidbody* b) { bodies_.push_back(b); }
  void remove(Rigidbody* b);

  // Nearest hit among colliders active in the scene on the layers of the mask.
  bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
               int layerMask = kAllLayers) const;
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
               int layerMask = kAllLayers) const {
    return raycast(Ray{origin, direction}, hit, maxDistance, layerMask);
  }

  // Moves the bodies, stops them at solid static colliders, and reports new trigger contacts.
  void step(float dt);

  const std::vector<Collider*>& colliders() const { return colliders_; }

 private:
  void reportTriggers();

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  uint64_t serial_ = 0;
  std::set<std::pair<uint64_t, uint64_t>> touching_;  // (trigger, other) by component serial
};

// Overlap test between two colliders in world space; `push` gets the shortest move of `a` out
// of `b` when they overlap.
bool collidersOverlap(const Collider& a, const Collider& b, Vec3* push = nullptr);

}  // namespace engine
