/*
 * Shows the state of a race in the scenery and on the cars. The scripts poll a timer, other
 * objects or a car controller each frame and switch bulbs, emitters and positions to match; the
 * one value written into race code is the recorder's track length. addCarEffects() builds its
 * emitters through particles(), leaves them switched off and hands them to a CarEffects script,
 * which from then on decides when they emit.
 */
#include "scenes/venue_props.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/race/RaceRecorder.hpp"
#include "game/race/startTimer.hpp"
#include "platform/core/time.hpp"
#include "platform/render/render.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "scenes/vehicles.hpp"

namespace scenes {

engine::ParticleSystem& particles(engine::GameObject& o, engine::ParticleSystem::Kind kind,
                                  engine::Vec4 from, engine::Vec4 to, float rate, float size) {
  auto& p = o.addComponent<engine::ParticleSystem>();
  p.kind = kind;
  p.startColor = from;
  p.endColor = to;
  p.rate = rate;
  p.size = size;
  return p;
}

void StartTreeLights::update() {
  if (!timer) return;
  const bool go = timer->ended();
  // Grows only in frames where the timer has ended, so the stage bulbs go out at the first update
  // whose sum reaches 0.8 s.
  if (go) sinceGreen_ += time().deltaTime;
  if (green && green->activeSelf() != go) green->setActive(go);
  // Staged until the launch has carried the cars off the beams.
  const bool stage = !go || sinceGreen_ < 0.8f;
  if (staged && staged->activeSelf() != stage) staged->setActive(stage);
}

void LiveFinishLine::start() {
  place();
}

void LiveFinishLine::update() {
  place();
}

void LiveFinishLine::place() {
  // Counted from 1, with 0 for no active gantry yet; the strict comparison below keeps the lower
  // number when two distances are equal.
  int best = 0;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* g = gantries[static_cast<size_t>(i)];
    if (!g || !g->activeInHierarchy()) continue;
    if (best == 0 || distances[static_cast<size_t>(i)] < distances[static_cast<size_t>(best - 1)])
      best = i + 1;
  }
  // The line moves and the recorder is written only when the live gantry changes. With none
  // active, both stay as they were.
  if (best == live_ || best == 0) return;
  live_ = best;
  const float d = distances[static_cast<size_t>(best - 1)];
  engine::Vec3 p = transform().position();
  transform().setPosition({p.x, p.y, lineZ + d});
  if (recorder) recorder->trackLength = d;
}

void FollowTagged::follow() {
  // The tag is searched again only when the target is missing or inactive; if nothing is found the
  // object stays where it last was.
  if (!target_ || !target_->activeInHierarchy()) target_ = findWithTag(tag);
  if (!target_) return;
  const engine::Transform& t = target_->transform();
  transform().setPosition(t.position() + t.right() * offset.x + t.up() * offset.y +
                          t.forward() * offset.z);
}

void CarEffects::lateUpdate() {
  if (!car) return;
  const float dt = time().deltaTime;
  // The launch: the first pull away under throttle smokes the rear tyres for a moment.
  if (!rolling_ && car->speed() > 0.3f && car->appliedThrottle() > 0.5f) {
    // Latched and not cleared here, so a car that stops and pulls away again makes no second
    // launch cloud.
    rolling_ = true;
    launch_ = 1.4f;
  }
  launch_ = std::max(0.0f, launch_ - dt);
  const bool smoke = launch_ > 0 && car->speed() < 30;
  for (engine::ParticleSystem* p : tyreSmoke)
    if (p) p->emitting = smoke;
  const bool flame = car->nitrousBurning();
  for (engine::ParticleSystem* p : nitrousFlame)
    if (p) p->emitting = flame;
}

CarEffects& addCarEffects(engine::Scene& scene, engine::GameObject& car,
                          engine::VehicleController& controller, const VehicleModel& model) {
  // The rear axle: the wheels farthest back (in the car's own axes, front along +z).
  float rearZ = -1.3f, halfTrack = 0.75f;
  // Without wheel meshes the default axle position and half track above stand.
  if (!model.wheelMeshes.empty()) {
    std::vector<engine::Vec3> wheels;  // in the car's space, each worked out once
    wheels.reserve(model.wheelMeshes.size());
    for (engine::GameObject* w : model.wheelMeshes)
      wheels.push_back(car.transform().inverseTransformPoint(w->transform().position()));
    rearZ = 1e9f;
    for (const engine::Vec3& p : wheels) rearZ = std::min(rearZ, p.z);
    halfTrack = 0;
    // Wheels within 0.3 of the rearmost count as one axle: with wheels at z = -1.3 and 1.4, those
    // behind -1.0 are measured, and the one farthest from the centre line sets the smoke's
    // sideways offset.
    for (const engine::Vec3& p : wheels)
      if (p.z < rearZ + 0.3f) halfTrack = std::max(halfTrack, std::abs(p.x));
  }
  auto& fx = car.addComponent<CarEffects>();
  fx.car = &controller;
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    engine::GameObject& smoke = scene.createObject(car.name() + (i ? "SmokeR" : "SmokeL"), &car);
    smoke.transform().setLocalPosition({side * halfTrack, 0.15f, rearZ - 0.2f});
    auto& ps = particles(smoke, engine::ParticleSystem::Kind::Smoke, {0.85f, 0.85f, 0.86f, 0.7f},
                         {0.9f, 0.9f, 0.92f, 0}, 45, 0.7f);
    ps.lifetime = 1.6f;
    ps.speed = 1.5f;
    ps.spread = 0.8f;
    ps.direction = {side * 0.5f, 0.4f, -1};
    ps.emitting = false;
    fx.tyreSmoke[static_cast<size_t>(i)] = &ps;

    engine::GameObject& flame = scene.createObject(car.name() + (i ? "NitroR" : "NitroL"), &car);
    flame.transform().setLocalPosition({side * 0.3f, 0.35f, rearZ - 0.75f});
    auto& nf = particles(flame, engine::ParticleSystem::Kind::Nitro, {0.35f, 0.55f, 1.0f, 1},
                         {0.9f, 0.3f, 1.0f, 0}, 70, 0.3f);
    nf.lifetime = 0.25f;
    nf.speed = 6;
    nf.spread = 0.08f;
    nf.direction = {0, 0.05f, -1};
    nf.emitting = false;
    fx.nitrousFlame[static_cast<size_t>(i)] = &nf;
  }
  return fx;
}

}  // namespace scenes
