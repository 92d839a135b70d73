#include "scenes/venue_props.hpp"

#include "game/race/RaceRecorder.hpp"
#include "game/race/startTimer.hpp"
#include "platform/core/time.hpp"
#include "platform/render/render.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace scenes {

void StartTreeLights::update() {
  if (!timer) return;
  const bool go = timer->ended();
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
  int best = 0;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* g = gantries[static_cast<size_t>(i)];
    if (!g || !g->activeInHierarchy()) continue;
    if (best == 0 || distances[static_cast<size_t>(i)] < distances[static_cast<size_t>(best - 1)])
      best = i + 1;
  }
  if (best == live_ || best == 0) return;
  live_ = best;
  const float d = distances[static_cast<size_t>(best - 1)];
  engine::Vec3 p = transform().position();
  transform().setPosition({p.x, p.y, lineZ + d});
  if (recorder) recorder->trackLength = d;
}

void FollowTagged::follow() {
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

}  // namespace scenes
