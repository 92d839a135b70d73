#pragma once
// Colliders, rigid bodies, ray casts and trigger contacts of one scene.
#include <cstdint>
#include <limits>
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

// A collider without a rigid body is static: the world indexes it once and again only when
// something moves it (its transform or a parent's, a new parent, a body or collider coming or
// going). Activity and isTrigger are read at each step. The shape fields (center, size, radius)
// are read into the index: after changing a static one at run time, call
// PhysicsWorld::collidersChanged().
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
  uint32_t slot_ = 0;  // among the colliders with a body, while the layout holds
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

// World-space bounds.
struct Aabb {
  Vec3 lo{0, 0, 0}, hi{0, 0, 0};
  bool overlaps(const Aabb& o) const {
    return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y && lo.z <= o.hi.z &&
           o.lo.z <= hi.z;
  }
};

// A collider's shape in world space, taken once per use so that tests against many others
// don't walk its transforms again.
struct WorldShape {
  enum Kind : uint8_t { None, Box, Sphere } kind = None;
  Vec3 c{0, 0, 0};
  Vec3 axis[3]{};
  Vec3 e{0, 0, 0};  // a box's half extents
  float r = 0;      // a sphere's radius
  Aabb bounds() const {
    Vec3 h(r);
    if (kind == Box)
      h = glm::abs(axis[0]) * e.x + glm::abs(axis[1]) * e.y + glm::abs(axis[2]) * e.z;
    return {c - h, c + h};
  }
};
WorldShape worldShapeOf(const Collider& c);
// Overlap of two shapes; `push` gets the shortest move of `a` out of `b`.
bool shapesOverlap(const WorldShape& a, const WorldShape& b, Vec3* push = nullptr);

class PhysicsWorld {
 public:
  static constexpr float kGravity = 9.81f;

  void add(Collider* c) {
    c->serial_ = ++serial_;
    colliders_.push_back(c);
    layoutChanged_ = true;
  }
  void remove(Collider* c);
  void add(Rigidbody* b) {
    bodies_.push_back(b);
    layoutChanged_ = true;
  }
  void remove(Rigidbody* b);
  // Static colliders are indexed again before the next step. The scene calls it when a watched
  // transform moves or a parent changes.
  void collidersChanged() { layoutChanged_ = true; }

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
  using Pair = std::pair<uint64_t, uint64_t>;  // (trigger, other) by collider serial
  struct Static {
    Collider* collider;
    WorldShape shape;
    Aabb box;
  };
  // A uniform grid over the ground plane (x, z) holding the static colliders, cells in one
  // flat array; colliders that cover much of it are kept aside and tested by every query.
  struct Grid {
    Vec3 origin{0, 0, 0};
    float cell = 1, inverseCell = 1;
    int nx = 0, nz = 0;
    float sizeX = 0, sizeZ = 0;   // nx, nz
    std::vector<uint32_t> start;  // nx * nz + 1 offsets into items
    std::vector<uint32_t> items;  // indices into statics_
    std::vector<uint32_t> everywhere;
  };

  void rebuild();
  void buildGrid();
  // Where a query found only empty cells: a box inside needs no look at the grid.
  struct Clear {
    bool valid = false;
    float x0 = 0, x1 = 0, z0 = 0, z1 = 0;
  };
  // Indices of the statics whose bounds overlap `box`, in registration order.
  void query(const Aabb& box, std::vector<uint32_t>& out, Clear* clear = nullptr);
  // Pushes the body out of the solid statics in found_; true if it moved.
  bool stopAtStatics(Rigidbody& b, Collider& c, WorldShape& shape);
  // Trigger pairs of `c` with the statics in found_.
  void staticContacts(Collider& c, const WorldShape& shape);
  void pair(Collider* a, const WorldShape& sa, Collider* b, const WorldShape& sb);
  void reportTriggers();

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  uint64_t serial_ = 0;
  bool layoutChanged_ = true;
  // Rebuilt when the layout changes.
  std::vector<Static> statics_;
  std::vector<std::pair<Rigidbody*, std::vector<Collider*>>> moving_;  // bodies, own colliders
  std::vector<Collider*> attached_;  // every collider with a body, in registration order
  Grid grid_;
  // Scratch kept between steps so that a step allocates nothing once warm.
  std::vector<uint32_t> stamp_;
  uint32_t queryId_ = 0;
  uint64_t stepId_ = 0;
  std::vector<uint64_t> settled_;  // by slot: the step whose contacts it has
  std::vector<Clear> clear_;       // by slot
  std::vector<uint32_t> found_, again_;
  std::vector<std::pair<Aabb, size_t>> sweep_;
  std::vector<std::pair<Collider*, WorldShape>> shapes_;
  std::vector<Pair> touching_, now_;
  std::vector<std::pair<Collider*, Collider*>> entered_;
};

// Overlap test between two colliders in world space; `push` gets the shortest move of `a` out
// of `b` when they overlap.
bool collidersOverlap(const Collider& a, const Collider& b, Vec3* push = nullptr);

}  // namespace engine
