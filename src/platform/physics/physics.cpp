#include "platform/physics/physics.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.hpp"

namespace engine {

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().getComponent<Rigidbody>()) return rb;
  return nullptr;
}

void Collider::attached() { scene().physics().add(this); }
void Collider::detached() { scene().physics().remove(this); }
void Rigidbody::attached() { scene().physics().add(this); }
void Rigidbody::detached() { scene().physics().remove(this); }

void PhysicsWorld::remove(Collider* c) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}
void PhysicsWorld::remove(Rigidbody* b) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
}

namespace {

struct Obb {
  Vec3 c;
  Vec3 axis[3];
  Vec3 e;  // half extents
};

Obb obbOf(const BoxCollider& b) {
  const Transform& t = b.transform();
  Quat r = t.rotation();
  Vec3 s = glm::abs(t.lossyScale());
  return {t.transformPoint(b.center), {r * kRight, r * kUp, r * kForward}, glm::abs(b.size) * s * 0.5f};
}

struct Sphere {
  Vec3 c;
  float r;
};

Sphere sphereOf(const SphereCollider& s) {
  const Transform& t = s.transform();
  Vec3 sc = glm::abs(t.lossyScale());
  return {t.transformPoint(s.center), std::abs(s.radius) * std::max({sc.x, sc.y, sc.z})};
}

bool usable(const Collider& c) { return c.isActiveAndEnabled(); }

bool overlapObbObb(const Obb& a, const Obb& b, Vec3* push) {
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

bool overlapSphereObb(const Sphere& s, const Obb& b, Vec3* push) {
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

bool collidersOverlap(const Collider& a, const Collider& b, Vec3* push) {
  auto* ba = dynamic_cast<const BoxCollider*>(&a);
  auto* bb = dynamic_cast<const BoxCollider*>(&b);
  auto* sa = dynamic_cast<const SphereCollider*>(&a);
  auto* sb = dynamic_cast<const SphereCollider*>(&b);
  if (ba && bb) return overlapObbObb(obbOf(*ba), obbOf(*bb), push);
  if (sa && bb) return overlapSphereObb(sphereOf(*sa), obbOf(*bb), push);
  if (ba && sb) {
    bool hit = overlapSphereObb(sphereOf(*sb), obbOf(*ba), push);
    if (hit && push) *push = -*push;
    return hit;
  }
  if (sa && sb) {
    Sphere x = sphereOf(*sa), y = sphereOf(*sb);
    Vec3 v = x.c - y.c;
    float dist = glm::length(v);
    if (dist >= x.r + y.r) return false;
    if (push) *push = (dist > 1e-6f ? v / dist : kUp) * (x.r + y.r - dist);
    return true;
  }
  return false;
}

bool BoxCollider::raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Obb b = obbOf(*this);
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
  Sphere s = sphereOf(*this);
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

void PhysicsWorld::step(float dt) {
  for (Rigidbody* b : bodies_) {
    if (b->isKinematic || !b->gameObject().activeInHierarchy()) continue;
    if (b->useGravity) b->velocity.y -= kGravity * dt;
    b->velocity *= 1.0f / (1.0f + b->drag * dt);
    Transform& t = b->transform();
    t.setPosition(t.position() + b->velocity * dt);
    // Solid static colliders stop the body.
    for (Collider* own : colliders_) {
      if (own->isTrigger || !usable(*own) || own->attachedRigidbody() != b) continue;
      for (Collider* other : colliders_) {
        if (other == own || other->isTrigger || !usable(*other) || other->attachedRigidbody())
          continue;
        Vec3 push;
        if (!collidersOverlap(*own, *other, &push)) continue;
        t.setPosition(t.position() + push);
        float len = glm::length(push);
        if (len > 1e-9f) {
          Vec3 n = push / len;
          float vn = glm::dot(b->velocity, n);
          if (vn < 0) b->velocity -= vn * n;
        }
      }
    }
  }
  reportTriggers();
}

void PhysicsWorld::reportTriggers() {
  std::set<std::pair<uint64_t, uint64_t>> now;
  std::vector<std::pair<Collider*, Collider*>> entered;
  for (Collider* t : colliders_) {
    if (!t->isTrigger || !usable(*t)) continue;
    for (Collider* o : colliders_) {
      if (o == t || !usable(*o)) continue;
      if (o->isTrigger && o->serial_ < t->serial_) continue;  // each trigger pair once
      if (!t->attachedRigidbody() && !o->attachedRigidbody()) continue;
      if (!collidersOverlap(*t, *o)) continue;
      auto key = std::make_pair(t->serial_, o->serial_);
      now.insert(key);
      if (!touching_.count(key)) entered.emplace_back(t, o);
    }
  }
  touching_.swap(now);
  // Both sides hear of the contact, the trigger's side first.
  auto tell = [](Collider* self, Collider* other) {
    auto& comps = self->gameObject().components();
    for (size_t i = 0; i < comps.size(); ++i)
      if (auto* s = dynamic_cast<Script*>(comps[i].get()))
        if (self->gameObject().activeInHierarchy()) s->onTriggerEnter(*other);
  };
  for (auto& [t, o] : entered) {
    tell(t, o);
    tell(o, t);
  }
}

}  // namespace engine
