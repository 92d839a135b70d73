#include "platform/physics/physics.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/scene.hpp"

namespace engine {

GameObject* RaycastHit::gameObject() const {
  return collider ? &collider->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
  return collider ? &collider->transform() : nullptr;
}

Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().getComponent<Rigidbody>()) return rb;
  return nullptr;
}

void Collider::attached() {
  scene().physics().add(this);
}
void Collider::detached() {
  scene().physics().remove(this);
}
void Rigidbody::attached() {
  scene().physics().add(this);
}
void Rigidbody::detached() {
  scene().physics().remove(this);
}

void PhysicsWorld::remove(Collider* c) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
  layoutChanged_ = true;
}
void PhysicsWorld::remove(Rigidbody* b) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
  layoutChanged_ = true;
}

namespace {

bool usable(const Collider& c) {
  return c.isActiveAndEnabled();
}

bool overlapObbObb(const WorldShape& a, const WorldShape& b, Vec3* push) {
  Vec3 d = b.c - a.c;
  float best = kInfinity;
  Vec3 bestAxis(0);
  auto test = [&](Vec3 L, bool face) {
    float len = glm::length(L);
    if (len < 1e-6f) return true;
    L /= len;
    float ra = 0, rb = 0;
    for (int i = 0; i < 3; ++i) {
      ra += a.e[i] * std::abs(glm::dot(a.axis[i], L));
      rb += b.e[i] * std::abs(glm::dot(b.axis[i], L));
    }
    float dist = glm::dot(d, L);
    float overlap = ra + rb - std::abs(dist);
    if (overlap <= 0) return false;
    // Face axes are preferred for the way out; edge axes only when clearly shorter.
    float score = face ? overlap : overlap * 1.05f;
    if (score < best) {
      best = score;
      bestAxis = (dist > 0 ? -L : L) * overlap;
    }
    return true;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(a.axis[i], true) || !test(b.axis[i], true)) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(glm::cross(a.axis[i], b.axis[j]), false)) return false;
  if (push) *push = bestAxis;
  return true;
}

bool overlapSphereObb(const WorldShape& s, const WorldShape& b, Vec3* push) {
  Vec3 d = s.c - b.c;
  Vec3 closest = b.c;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    float p = glm::dot(d, b.axis[i]);
    if (p > b.e[i] || p < -b.e[i]) inside = false;
    p = std::clamp(p, -b.e[i], b.e[i]);
    closest += b.axis[i] * p;
  }
  Vec3 v = s.c - closest;
  float dist = glm::length(v);
  if (!inside && dist >= s.r) return false;
  if (push) {
    if (!inside && dist > 1e-6f) {
      *push = v / dist * (s.r - dist);
    } else {
      // Centre inside the box: out through the nearest face.
      float best = kInfinity;
      for (int i = 0; i < 3; ++i) {
        float p = glm::dot(d, b.axis[i]);
        float out = b.e[i] - std::abs(p) + s.r;
        if (out < best) {
          best = out;
          *push = b.axis[i] * (p >= 0 ? out : -out);
        }
      }
    }
  }
  return true;
}

}  // namespace

WorldShape worldShapeOf(const Collider& c) {
  WorldShape w;
  auto* box = dynamic_cast<const BoxCollider*>(&c);
  auto* sphere = box ? nullptr : dynamic_cast<const SphereCollider*>(&c);
  if (!box && !sphere) return w;
  // One walk up the parents gives the centre, the orientation and the scale that
  // transformPoint, rotation and lossyScale would each walk for.
  Vec3 p = c.center, scale(1);
  Quat r = identityQuat();
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    r = t->localRotation() * r;
    scale = t->localScale() * scale;
  }
  w.c = p;
  scale = glm::abs(scale);
  if (box) {
    w.kind = WorldShape::Box;
    w.axis[0] = r * kRight;
    w.axis[1] = r * kUp;
    w.axis[2] = r * kForward;
    w.e = glm::abs(box->size) * scale * 0.5f;
  } else {
    w.kind = WorldShape::Sphere;
    w.r = std::abs(sphere->radius) * std::max({scale.x, scale.y, scale.z});
  }
  return w;
}

bool shapesOverlap(const WorldShape& a, const WorldShape& b, Vec3* push) {
  using K = WorldShape;
  if (a.kind == K::Box && b.kind == K::Box) return overlapObbObb(a, b, push);
  if (a.kind == K::Sphere && b.kind == K::Box) return overlapSphereObb(a, b, push);
  if (a.kind == K::Box && b.kind == K::Sphere) {
    bool hit = overlapSphereObb(b, a, push);
    if (hit && push) *push = -*push;
    return hit;
  }
  if (a.kind == K::Sphere && b.kind == K::Sphere) {
    Vec3 v = a.c - b.c;
    float dist = glm::length(v);
    if (dist >= a.r + b.r) return false;
    if (push) *push = (dist > 1e-6f ? v / dist : kUp) * (a.r + b.r - dist);
    return true;
  }
  return false;
}

bool collidersOverlap(const Collider& a, const Collider& b, Vec3* push) {
  return shapesOverlap(worldShapeOf(a), worldShapeOf(b), push);
}

bool BoxCollider::raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  WorldShape b = worldShapeOf(*this);
  Vec3 dir = glm::normalize(ray.direction);
  Vec3 o = ray.origin - b.c;
  float tmin = -kInfinity, tmax = kInfinity;
  Vec3 nmin(0);
  for (int i = 0; i < 3; ++i) {
    float e = glm::dot(b.axis[i], o);
    float f = glm::dot(b.axis[i], dir);
    if (std::abs(f) > 1e-9f) {
      float t1 = (-b.e[i] - e) / f, t2 = (b.e[i] - e) / f;
      Vec3 n1 = -b.axis[i], n2 = b.axis[i];
      if (t1 > t2) {
        std::swap(t1, t2);
        std::swap(n1, n2);
      }
      if (t1 > tmin) {
        tmin = t1;
        nmin = n1;
      }
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return false;
    } else if (-e - b.e[i] > 0 || -e + b.e[i] < 0) {
      return false;
    }
  }
  if (tmin < 0 || tmin > maxDistance) return false;
  hit.collider = const_cast<BoxCollider*>(this);
  hit.distance = tmin;
  hit.point = ray.origin + dir * tmin;
  hit.normal = nmin;
  return true;
}

bool SphereCollider::raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  WorldShape s = worldShapeOf(*this);
  Vec3 dir = glm::normalize(ray.direction);
  Vec3 m = ray.origin - s.c;
  float b = glm::dot(m, dir);
  float c = glm::dot(m, m) - s.r * s.r;
  if (c <= 0) return false;  // starts inside
  if (b > 0) return false;
  float disc = b * b - c;
  if (disc < 0) return false;
  float t = -b - std::sqrt(disc);
  if (t < 0 || t > maxDistance) return false;
  hit.collider = const_cast<SphereCollider*>(this);
  hit.distance = t;
  hit.point = ray.origin + dir * t;
  hit.normal = glm::normalize(hit.point - s.c);
  return true;
}

bool PhysicsWorld::raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
                           int layerMask) const {
  if (glm::length(ray.direction) < 1e-12f) return false;
  RaycastHit best;
  best.distance = kInfinity;
  for (Collider* c : colliders_) {
    if (!usable(*c) || !(layerMask & (1 << c->gameObject().layer()))) continue;
    RaycastHit h;
    if (c->raycast(ray, maxDistance, h) && h.distance < best.distance) best = h;
  }
  if (!best.collider) return false;
  hit = best;
  return true;
}

void PhysicsWorld::rebuild() {
  layoutChanged_ = false;
  statics_.clear();
  attached_.clear();
  for (auto& [body, own] : moving_) own.clear();
  // Bodies keep their slots so that their collider lists keep their memory.
  moving_.resize(bodies_.size());
  std::unordered_map<const Rigidbody*, size_t> slot;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    moving_[i].first = bodies_[i];
    slot.emplace(bodies_[i], i);
  }
  for (Collider* c : colliders_) {
    if (Rigidbody* b = c->attachedRigidbody()) {
      c->slot_ = static_cast<uint32_t>(attached_.size());
      attached_.push_back(c);
      if (auto it = slot.find(b); it != slot.end()) moving_[it->second].second.push_back(c);
      continue;
    }
    WorldShape shape = worldShapeOf(*c);
    if (shape.kind == WorldShape::None) continue;
    statics_.push_back({c, shape, shape.bounds()});
    for (Transform* t = &c->transform(); t; t = t->parent()) t->watchMoves();
  }
  settled_.assign(attached_.size(), 0);
  clear_.assign(attached_.size(), Clear{});
  stamp_.assign(statics_.size(), 0);
  queryId_ = 0;
  buildGrid();
}

void PhysicsWorld::buildGrid() {
  Grid& g = grid_;
  g.start.clear();
  g.items.clear();
  g.everywhere.clear();
  g.nx = g.nz = 0;
  Vec3 lo(kInfinity), hi(-kInfinity);
  // Out past this (or not a number) a collider is tested by every query instead: the grid's
  // arithmetic stays well inside a float.
  auto finite = [](const Aabb& b) {
    constexpr float kFar = 1e15f;  // metres
    return std::abs(b.lo.x) < kFar && std::abs(b.lo.z) < kFar && std::abs(b.hi.x) < kFar &&
           std::abs(b.hi.z) < kFar;
  };
  for (const Static& st : statics_)
    if (finite(st.box)) {
      lo = glm::min(lo, st.box.lo);
      hi = glm::max(hi, st.box.hi);
    }
  // About four cells a collider keeps the grid small enough to stay in the cache.
  const int kMaxCells = std::clamp(static_cast<int>(std::sqrt(4.0 * statics_.size())), 1, 256);
  constexpr float kMinCell = 2.0f;  // metres: about half a car
  if (lo.x <= hi.x) {
    g.origin = lo;
    g.cell = std::max({kMinCell, (hi.x - lo.x) / static_cast<float>(kMaxCells),
                       (hi.z - lo.z) / static_cast<float>(kMaxCells)});
    g.inverseCell = 1 / g.cell;
    g.nx = std::clamp(static_cast<int>((hi.x - lo.x) / g.cell) + 1, 1, kMaxCells);
    g.nz = std::clamp(static_cast<int>((hi.z - lo.z) / g.cell) + 1, 1, kMaxCells);
    g.sizeX = static_cast<float>(g.nx);
    g.sizeZ = static_cast<float>(g.nz);
  }
  // Two passes: count per cell, then fill.
  g.start.assign(static_cast<size_t>(g.nx) * g.nz + 1, 0);
  auto cellsOf = [&](const Aabb& b, int& x0, int& x1, int& z0, int& z1) {
    auto at = [&](float v, float o, int n) {
      return std::clamp(static_cast<int>(std::floor((v - o) / g.cell)), 0, n - 1);
    };
    x0 = at(b.lo.x, g.origin.x, g.nx);
    x1 = at(b.hi.x, g.origin.x, g.nx);
    z0 = at(b.lo.z, g.origin.z, g.nz);
    z1 = at(b.hi.z, g.origin.z, g.nz);
  };
  // A collider over more than a quarter of the cells (a ground slab) is tested by every query.
  const long kWideCells = std::max(16L, static_cast<long>(g.nx) * g.nz / 4);
  std::vector<bool> wide(statics_.size(), false);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      for (size_t i = 1; i < g.start.size(); ++i) g.start[i] += g.start[i - 1];
      g.items.resize(g.start.back());
    }
    std::vector<uint32_t> fill(pass == 1 ? g.start.begin() : g.start.end(), g.start.end());
    for (uint32_t i = 0; i < statics_.size(); ++i) {
      const Aabb& b = statics_[i].box;
      int x0, x1, z0, z1;
      if (pass == 0) {
        if (!finite(b) || g.nx == 0) {
          wide[i] = true;
        } else {
          cellsOf(b, x0, x1, z0, z1);
          wide[i] = static_cast<long>(x1 - x0 + 1) * (z1 - z0 + 1) > kWideCells;
        }
        if (wide[i]) g.everywhere.push_back(i);
      }
      if (wide[i]) continue;
      cellsOf(b, x0, x1, z0, z1);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
          size_t cell = static_cast<size_t>(z) * g.nx + x;
          if (pass == 0)
            ++g.start[cell + 1];
          else
            g.items[fill[cell]++] = i;
        }
    }
  }
}

void PhysicsWorld::query(const Aabb& box, std::vector<uint32_t>& out, Clear* clear) {
  out.clear();
  const Grid& g = grid_;
  if (g.nx == 0) return;
  // Still inside the empty cells it was in last time: nothing to look at.
  if (clear && clear->valid && box.lo.x >= clear->x0 && box.hi.x <= clear->x1 &&
      box.lo.z >= clear->z0 && box.hi.z <= clear->z1)
    return;
  // The stamps tell a collider met in an earlier cell of the same query.
  bool stamped = false;
  auto take = [&](uint32_t i) {
    if (!stamped) {
      stamped = true;
      if (++queryId_ == 0) {  // wrapped: old stamps could match again
        std::fill(stamp_.begin(), stamp_.end(), 0);
        queryId_ = 1;
      }
    }
    if (stamp_[i] == queryId_) return;
    stamp_[i] = queryId_;
    if (statics_[i].box.overlaps(box)) out.push_back(i);
  };
  for (uint32_t i : g.everywhere) take(i);
  // Cell coordinates of the box, clamped to the grid; NaN bounds fail every test and find
  // nothing.
  float x0 = (box.lo.x - g.origin.x) * g.inverseCell, x1 = (box.hi.x - g.origin.x) * g.inverseCell;
  float z0 = (box.lo.z - g.origin.z) * g.inverseCell, z1 = (box.hi.z - g.origin.z) * g.inverseCell;
  if (x1 >= 0 && z1 >= 0 && x0 < g.sizeX && z0 < g.sizeZ) {
    // Clamped before the casts, which truncate: a box far out has no int of its own.
    int cx0 = static_cast<int>(std::max(x0, 0.0f)), cz0 = static_cast<int>(std::max(z0, 0.0f));
    int cx1 = static_cast<int>(std::min(x1, g.sizeX - 1));
    int cz1 = static_cast<int>(std::min(z1, g.sizeZ - 1));
    bool empty = g.everywhere.empty();
    for (int z = cz0; z <= cz1; ++z) {
      const uint32_t* row = g.start.data() + static_cast<size_t>(z) * g.nx;
      for (int x = cx0; x <= cx1; ++x) {
        empty = empty && row[x] == row[x + 1];
        for (uint32_t k = row[x]; k < row[x + 1]; ++k) take(g.items[k]);
      }
    }
    // Cells at the grid's edge reach no further than the grid itself.
    // A little inside the cells, so that rounding at their edges can't hide a neighbour.
    if (clear && empty && box.lo.x >= g.origin.x && box.lo.z >= g.origin.z && x1 < g.sizeX &&
        z1 < g.sizeZ) {
      const float m = g.cell * 1e-3f;
      *clear = {true, g.origin.x + static_cast<float>(cx0) * g.cell + m,
                g.origin.x + static_cast<float>(cx1 + 1) * g.cell - m,
                g.origin.z + static_cast<float>(cz0) * g.cell + m,
                g.origin.z + static_cast<float>(cz1 + 1) * g.cell - m};
    }
  }
  if (out.size() > 1) std::sort(out.begin(), out.end());
}

bool PhysicsWorld::stopAtStatics(Rigidbody& b, Collider& c, WorldShape& shape) {
  bool pushed = false;
  Transform& t = b.transform();
  // Each static once, in registration order; a push asks the grid again for what lies ahead
  // of it in that order.
  for (size_t k = 0; k < found_.size(); ++k) {
    uint32_t i = found_[k];
    const Static& st = statics_[i];
    if (st.collider->isTrigger || !usable(*st.collider)) continue;
    Vec3 push;
    if (!shapesOverlap(shape, st.shape, &push)) continue;
    pushed = true;
    t.setPosition(t.position() + push);
    float len = glm::length(push);
    if (len > 1e-9f) {
      Vec3 n = push / len;
      float vn = glm::dot(b.velocity, n);
      if (vn < 0) b.velocity -= vn * n;
    }
    shape = worldShapeOf(c);
    query(shape.bounds(), again_);
    again_.erase(again_.begin(), std::upper_bound(again_.begin(), again_.end(), i));
    found_.swap(again_);
    k = static_cast<size_t>(-1);
  }
  return pushed;
}

void PhysicsWorld::step(float dt) {
  if (layoutChanged_) rebuild();
  // Contacts are gathered as the bodies settle; the callbacks run once every body has moved.
  now_.clear();
  entered_.clear();
  shapes_.clear();
  ++stepId_;
  for (auto& [b, own] : moving_) {
    if (b->isKinematic || !b->gameObject().activeInHierarchy()) continue;
    if (b->useGravity) b->velocity.y -= kGravity * dt;
    b->velocity *= 1.0f / (1.0f + b->drag * dt);
    Transform& t = b->transform();
    t.setPosition(t.position() + b->velocity * dt);
    // Solid static colliders stop the body.
    bool pushed = false;
    Collider* last = nullptr;
    WorldShape lastShape;
    for (Collider* c : own) {
      if (c->isTrigger || !usable(*c)) continue;
      lastShape = worldShapeOf(*c);
      query(lastShape.bounds(), found_, &clear_[c->slot_]);
      pushed = stopAtStatics(*b, *c, lastShape) || pushed;
      last = c;
    }
    // The body is where it stays this step: its contacts with the statics.
    for (Collider* c : own) {
      if (!usable(*c)) continue;
      if (c != last || pushed) {
        lastShape = worldShapeOf(*c);
        query(lastShape.bounds(), found_, &clear_[c->slot_]);
      }
      settled_[c->slot_] = stepId_;
      shapes_.emplace_back(c, lastShape);
      staticContacts(*c, lastShape);
      last = nullptr;
    }
  }
  reportTriggers();
}

void PhysicsWorld::staticContacts(Collider& c, const WorldShape& shape) {
  for (uint32_t i : found_) {
    Static& st = statics_[i];
    if (usable(*st.collider)) pair(&c, shape, st.collider, st.shape);
  }
}

void PhysicsWorld::pair(Collider* a, const WorldShape& sa, Collider* b, const WorldShape& sb) {
  if (!a->isTrigger && !b->isTrigger) return;
  // Between two triggers the older one is the trigger of the pair.
  bool aFirst = a->isTrigger && (!b->isTrigger || a->serial_ < b->serial_);
  Collider* t = aFirst ? a : b;
  Collider* o = aFirst ? b : a;
  if (!shapesOverlap(sa, sb)) return;
  Pair key{t->serial_, o->serial_};
  now_.push_back(key);
  if (!std::binary_search(touching_.begin(), touching_.end(), key)) entered_.emplace_back(t, o);
}

void PhysicsWorld::reportTriggers() {
  // Pairs with a body on at least one side: each collider with a body against the static
  // index (those of moving bodies already did as they settled), and, where one of them is a
  // trigger, those with bodies among themselves.
  bool dynamicTriggers = false;
  for (Collider* c : attached_) {
    if (!usable(*c)) continue;
    dynamicTriggers = dynamicTriggers || c->isTrigger;
    if (settled_[c->slot_] == stepId_) continue;
    WorldShape shape = worldShapeOf(*c);
    query(shape.bounds(), found_, &clear_[c->slot_]);
    shapes_.emplace_back(c, shape);
    staticContacts(*c, shape);
  }
  if (dynamicTriggers) {
    // Sweep along x: only neighbours whose spans meet are tested.
    sweep_.clear();
    for (size_t i = 0; i < shapes_.size(); ++i) sweep_.push_back({shapes_[i].second.bounds(), i});
    std::sort(sweep_.begin(), sweep_.end(),
              [](const auto& x, const auto& y) { return x.first.lo.x < y.first.lo.x; });
    for (size_t i = 0; i < sweep_.size(); ++i)
      for (size_t j = i + 1; j < sweep_.size() && sweep_[j].first.lo.x <= sweep_[i].first.hi.x;
           ++j) {
        if (!sweep_[i].first.overlaps(sweep_[j].first)) continue;
        auto& [a, sa] = shapes_[sweep_[i].second];
        auto& [b, sb] = shapes_[sweep_[j].second];
        pair(a, sa, b, sb);
      }
  }
  std::sort(now_.begin(), now_.end());
  touching_.swap(now_);
  // In the order of the triggers, then of the others, as they were registered.
  std::sort(entered_.begin(), entered_.end(), [](const auto& x, const auto& y) {
    return std::make_pair(x.first->serial_, x.second->serial_) <
           std::make_pair(y.first->serial_, y.second->serial_);
  });
  // Both sides hear of the contact, the trigger's side first.
  auto tell = [](Collider* self, Collider* other) {
    auto& comps = self->gameObject().components();
    for (size_t i = 0; i < comps.size(); ++i)
      if (auto* s = dynamic_cast<Script*>(comps[i].get()))
        if (self->gameObject().activeInHierarchy()) s->onTriggerEnter(*other);
  };
  // A callback may add or remove colliders: take the list first.
  auto entered = entered_;
  for (auto& [t, o] : entered) {
    tell(t, o);
    tell(o, t);
  }
}

}  // namespace engine
