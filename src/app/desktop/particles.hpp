#pragma once
// Particles are the front end's business: the scene's ParticleSystem components only say what
// to emit, and this moves the particles on the CPU and hands out vertices to draw.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {
class Scene;
class ParticleSystem;
}  // namespace engine

namespace app::desktop {

struct ParticleVertex {
  float x, y, z;
  float r, g, b, a;
  float size;  // metres
  float kind;  // how it is drawn: 0 a puff of smoke, 1 fire (a hot core), 2 a spark
  float spin;  // the puff's turn, radians
};

class ParticleSimulator {
 public:
  static constexpr size_t kMaxPerEmitter = 800;

  // Emits and moves by `dt` seconds. Its own random numbers, never the engine's, so drawing
  // doesn't change the game.
  void update(const engine::Scene& scene, float dt);
  // Drops every particle (a new scene).
  void clear() { emitters_.clear(); }

  // This frame's particles: glowing ones (added) and smoke (blended, back to front from `eye`).
  void buildVertices(engine::Vec3 eye);
  const std::vector<ParticleVertex>& additive() const { return additive_; }
  const std::vector<ParticleVertex>& blended() const { return blended_; }
  size_t count() const;

 private:
  struct Particle {
    engine::Vec3 pos, vel;
    float age, life;
    float size0, size1;
    // Colour over life: c0 at birth, c1 at `mid` of the life, c2 at its end.
    engine::Vec4 c0, c1, c2;
    float mid;
    float drag, lift;
    float spin, spinRate;
    float kind;
    bool additive;
  };
  struct Emitter {
    uint64_t objectId = 0;
    uint64_t lastBurst = 0;
    float carry = 0;
    bool live = false;
    std::vector<Particle> particles;
  };

  float rand01();
  engine::Vec3 randomUnit();
  void emit(Emitter& e, const engine::ParticleSystem& ps, int n);

  std::unordered_map<const engine::ParticleSystem*, Emitter> emitters_;
  std::vector<ParticleVertex> additive_, blended_;
  uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace app::desktop
