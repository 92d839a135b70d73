/*
 * Replays an object's effects on each enable that follows a disable, looking its components up
 * afresh and counting the replays.
 */
#include "game/race/EffectOnEnable.hpp"

#include "platform/audio/audio.hpp"
#include "platform/render/render.hpp"

namespace game {

void EffectOnEnable::onEnable() {
  if (!armed_) return;
  ++shown_;
  for (auto* s : gameObject().getComponents<engine::AudioSource>()) s->play();
  for (auto* p : gameObject().getComponents<engine::ParticleSystem>()) p->burst();
}

}  // namespace game
