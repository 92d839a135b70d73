/*
 * Simulates the particles of a scene's particle systems on the CPU and turns them into vertices.
 * update() emits and moves them, and buildVertices() then fills an additive and a blended list for
 * one eye position. The two share emitters_, which is keyed by component address and holds each
 * system's particles and emission state, and which outlives the system until its last particle
 * dies.
 */
#include "app/desktop/particles.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.hpp"
#include "platform/render/render.hpp"

namespace app::desktop {

using engine::ParticleSystem;
using engine::Vec3;
using engine::Vec4;
using Kind = engine::ParticleSystem::Kind;

// An xorshift generator: the state must not be 0, which the shifts would keep at 0. The top 24
// bits of a 32-bit state fit a float exactly, so the result is at least 0 and below 1.
float ParticleSimulator::rand01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Draws points in a cube and keeps those inside the unit ball, so that directions come out even
// instead of crowding towards the corners. About half are kept. Points very near the centre are
// rejected because dividing by their length would be unstable.
Vec3 ParticleSimulator::randomUnit() {
  for (;;) {
    Vec3 v(rand01() * 2 - 1, rand01() * 2 - 1, rand01() * 2 - 1);
    float l = glm::dot(v, v);
    if (l > 0.0001f && l <= 1) return v / std::sqrt(l);
  }
}

// Adds up to `n` particles; once the emitter is full, new ones are dropped and the old stay. A
// zero direction falls back to straight up.
void ParticleSimulator::emit(Emitter& e, const ParticleSystem& ps, int n) {
  const engine::Transform& t = ps.transform();
  Vec3 origin = t.position();
  Vec3 axis = t.rotation() * ps.direction;
  axis = glm::dot(axis, axis) > 1e-8f ? glm::normalize(axis) : Vec3(0, 1, 0);
  float spread = engine::clamp01(ps.spread);
  // Smoke takes its shade from the scene's colour (light tyre smoke, dark burning oil); the
  // glowing kinds have colour ramps of their own.
  Vec4 sc = ps.startColor;
  float shade = std::clamp(0.3f * sc.x + 0.59f * sc.y + 0.11f * sc.z, 0.0f, 1.0f);
  for (int i = 0; i < n && e.particles.size() < kMaxPerEmitter; ++i) {
    // The extra 0.05 keeps some scatter at spread 0, under 3 degrees off the axis; at spread 1 the
    // axis drops out and directions are fully random.
    Vec3 dir = glm::normalize(axis * (1 - spread) + randomUnit() * (spread + 0.05f));
    Particle p{};
    p.pos = origin + randomUnit() * (ps.size * 0.15f);
    p.age = 0;
    p.life = ps.lifetime * (0.6f + 0.6f * rand01());
    float speed = ps.speed * (0.5f + rand01());
    float rise = 0;  // straight up, on top of the emitter's direction
    p.c0 = ps.startColor;
    p.c2 = ps.endColor;
    // These defaults make a straight ramp from start to end colour at constant size. Generic keeps
    // them as they are; the other kinds override them below.
    p.c1 = (p.c0 + p.c2) * 0.5f;
    p.mid = 0.5f;
    p.size0 = ps.size;
    p.size1 = ps.size;
    p.drag = 0.5f;
    p.lift = 0;
    p.spin = rand01() * 6.2832f;
    p.spinRate = (rand01() - 0.5f) * 1.5f;
    p.kind = 0;
    p.additive = false;
    switch (ps.kind) {
      case Kind::Explosion:
        if (rand01() < 0.4f) {
          // The fireball: white-hot, swelling fast, burning out through orange to dull red.
          p.additive = true;
          p.kind = 1;
          p.c0 = Vec4(1.0f, 0.85f, 0.55f, 0.5f);
          p.c1 = Vec4(1.0f, 0.4f, 0.08f, 0.38f);
          p.c2 = Vec4(0.3f, 0.05f, 0.02f, 0);
          p.mid = 0.3f;
          p.size0 = ps.size * 0.6f;
          p.size1 = ps.size * 2.2f;
          p.life *= 0.65f;
          p.drag = 3.0f;
          p.lift = 3.0f;
          speed *= 0.8f;
        } else {
          // Then a column of black smoke: puffs let out over a couple of seconds, each
          // climbing at its own pace, so the first are high up when the last leave the wreck.
          p.c0 = Vec4(0.08f, 0.075f, 0.07f, 0.6f);
          p.c1 = Vec4(0.17f, 0.165f, 0.16f, 0.45f);
          p.c2 = Vec4(0.38f, 0.37f, 0.36f, 0);
          p.mid = 0.3f;
          p.size0 = ps.size * 0.6f;
          p.size1 = ps.size * (2.5f + 1.5f * rand01());
          p.life *= 2.4f;
          // A negative age is a delay, here 0.1 to 1.9 seconds: update() leaves the particle in
          // place and buildVertices() skips it until the age reaches 0.
          p.age = -0.1f - rand01() * 1.8f;
          p.drag = 1.5f;
          p.lift = 1.5f + 2.5f * rand01();
          speed *= 0.2f;
          rise = ps.speed * 0.5f;
        }
        break;
      case Kind::Flame:
        // Tongues of flame: big soft puffs that overlap, licking upwards and shrinking.
        p.additive = true;
        p.kind = 1;
        p.pos = origin + randomUnit() * (ps.size * 0.35f);
        p.c0 = Vec4(1.0f, 0.8f, 0.4f, 0.6f);
        p.c1 = Vec4(1.0f, 0.36f, 0.05f, 0.45f);
        p.c2 = Vec4(0.3f, 0.04f, 0.0f, 0);
        p.mid = 0.4f;
        p.size0 = ps.size * 1.4f;
        p.size1 = ps.size * 0.5f;
        p.drag = 1.5f;
        p.lift = 3.0f;
        break;
      case Kind::Nitro:
        // A blue-white jet: white at the nozzle, blue, then gone.
        p.additive = true;
        p.kind = 1;
        p.c0 = Vec4(0.9f, 0.95f, 1.0f, 0.9f);
        p.c1 = Vec4(0.3f, 0.5f, 1.0f, 0.7f);
        p.c2 = Vec4(0.15f, 0.1f, 0.8f, 0);
        p.mid = 0.3f;
        p.size0 = ps.size * 1.3f;
        p.size1 = ps.size * 0.45f;
        p.drag = 1;
        break;
      case Kind::Smoke: {
        // Shade 0..1 maps to a grey of 0.25..0.8, and the growing factors lighten it with age.
        // Opacity starts at 0 and peaks a fifth into the life, at 0.165 or more even for a nearly
        // transparent start colour.
        float g0 = 0.25f + 0.55f * shade;
        p.c0 = Vec4(g0, g0, g0 * 1.02f, 0.0f);
        p.c1 = Vec4(g0 * 1.05f, g0 * 1.05f, g0 * 1.07f, 0.55f * std::max(sc.w, 0.3f));
        p.c2 = Vec4(g0 * 1.15f, g0 * 1.15f, g0 * 1.17f, 0);
        p.mid = 0.2f;
        p.size0 = ps.size * 0.6f;
        p.size1 = ps.size * 3.2f;
        p.drag = 1.4f;
        p.lift = 0.8f;
        break;
      }
      case Kind::Sparks:
        p.additive = true;
        p.kind = 2;
        p.c0 = Vec4(1.0f, 0.95f, 0.7f, 1);
        p.c1 = Vec4(1.0f, 0.6f, 0.15f, 1);
        p.c2 = Vec4(0.8f, 0.2f, 0.05f, 0);
        p.size0 = ps.size * 0.35f;
        p.size1 = ps.size * 0.15f;
        p.drag = 0.2f;
        // Negative lift acts as gravity, so sparks fall.
        p.lift = -9.8f;
        break;
      case Kind::Generic:
        break;
    }
    p.vel = dir * speed + Vec3(0, rise, 0);
    e.particles.push_back(p);
  }
}

void ParticleSimulator::update(const engine::Scene& scene, float dt) {
  for (auto& [ps, e] : emitters_) e.live = false;
  for (ParticleSystem* ps : scene.componentsOf<ParticleSystem>()) {
    Emitter& e = emitters_[ps];
    uint64_t id = ps->gameObject().id();
    // A new component can get the address of a destroyed one; a different object id shows this,
    // and the old state is discarded with its particles.
    if (e.objectId != id) e = Emitter{id, 0, 0, false, {}};
    e.live = true;
    bool on = ps->isActiveAndEnabled();
    // Any change of the counter gives one burst, however far it moved. It is noted even while the
    // system is off, so a burst missed then doesn't go off on re-enabling.
    if (ps->burstCount != e.lastBurst) {
      if (on) emit(e, *ps, ps->kind == Kind::Explosion ? 90 : std::max(1, int(ps->rate * 0.5f)));
      e.lastBurst = ps->burstCount;
    }
    if (on && ps->emitting && ps->rate > 0) {
      // The fraction is carried over so that low rates hold at any frame rate: 50 per second at
      // 1/60 s adds 0.83, so the first frame emits none and the second emits 1 and keeps 0.67.
      e.carry += ps->rate * dt;
      int n = static_cast<int>(e.carry);
      e.carry -= static_cast<float>(n);
      emit(e, *ps, n);
    } else {
      e.carry = 0;
    }
  }
  for (auto it = emitters_.begin(); it != emitters_.end();) {
    Emitter& e = it->second;
    for (Particle& p : e.particles) {
      p.age += dt;
      if (p.age < 0) continue;  // not out yet
      p.spin += p.spinRate * dt;
      // Dividing by 1 + drag * dt keeps the factor between 0 and 1 however long the frame, where
      // subtracting drag * dt could reverse the velocity.
      p.vel *= 1.0f / (1.0f + p.drag * dt);
      p.vel.y += p.lift * dt;
      p.pos += p.vel * dt;
    }
    e.particles.erase(std::remove_if(e.particles.begin(), e.particles.end(),
                                     [](const Particle& p) { return p.age >= p.life; }),
                      e.particles.end());
    // Emitters whose system went keep their particles until these die out.
    if (!e.live && e.particles.empty())
      it = emitters_.erase(it);
    else
      ++it;
  }
}

void ParticleSimulator::buildVertices(Vec3 eye) {
  additive_.clear();
  blended_.clear();
  for (auto& [ps, e] : emitters_)
    for (const Particle& p : e.particles) {
      if (p.age < 0) continue;
      float t = p.life > 0 ? p.age / p.life : 1;
      // The colour runs from c0 to c1 until `mid`, then on to c2; with mid at 0.2, t = 0.1 is
      // halfway to c1. The 1e-3 floors prevent a division by zero when `mid` is 0 or 1.
      Vec4 c = t < p.mid ? p.c0 + (p.c1 - p.c0) * (t / std::max(p.mid, 1e-3f))
                         : p.c1 + (p.c2 - p.c1) * ((t - p.mid) / std::max(1 - p.mid, 1e-3f));
      // Sizes ease out: a puff swells fast, then slowly.
      float grow = 1 - (1 - t) * (1 - t);
      // Halfway through its life a particle has made 75% of its size change. The fade-in below
      // starts at a tenth of the opacity and is complete at t = 0.075.
      float s = p.size0 + (p.size1 - p.size0) * grow;
      // Fade in over the first few percent so nothing pops.
      c.w *= std::min(1.0f, t * 12.0f + 0.1f);
      (p.additive ? additive_ : blended_)
          .push_back({p.pos.x, p.pos.y, p.pos.z, c.x, c.y, c.z, c.w, s, p.kind, p.spin});
    }
  // Blending depends on order, so these go farthest first, and the list has to be rebuilt when the
  // eye moves. Adding light gives the same sum in any order, so additive_ needs no sort.
  std::sort(blended_.begin(), blended_.end(),
            [&](const ParticleVertex& a, const ParticleVertex& b) {
              Vec3 da = Vec3(a.x, a.y, a.z) - eye, db = Vec3(b.x, b.y, b.z) - eye;
              return glm::dot(da, da) > glm::dot(db, db);
            });
}

// Includes particles still waiting out their delay, so it can exceed the number of vertices.
size_t ParticleSimulator::count() const {
  size_t n = 0;
  for (auto& [ps, e] : emitters_) n += e.particles.size();
  return n;
}

}  // namespace app::desktop
