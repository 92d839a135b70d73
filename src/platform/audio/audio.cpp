/*
 * Keeps the play state of sound sources: each joins its scene's list when attached and leaves it
 * when detached, and advance walks that list to move the play heads.
 */
#include "platform/audio/audio.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.hpp"

namespace engine {

void AudioSource::play() {
  playing_ = true;
  playhead_ = 0;
  ++plays_;
}

void AudioSource::stop() {
  playing_ = false;
  playhead_ = 0;
}

void AudioSource::attached() {
  scene().audioSources().push_back(this);
}

void AudioSource::detached() {
  auto& v = scene().audioSources();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Audio::advance(Scene* scene, float dt) {
  if (!scene) return;
  for (AudioSource* s : scene->audioSources()) {
    if (!s->playing_ || !s->clip) continue;
    if (!s->isActiveAndEnabled()) continue;
    s->playhead_ += dt * (s->pitch > 0 ? s->pitch : 0);
    if (s->playhead_ >= s->clip->length) {
      // A loop keeps the overshoot: with length 2, a head at 2.5 goes on from 0.5.
      if (s->loop)
        s->playhead_ = std::fmod(s->playhead_, s->clip->length > 0 ? s->clip->length : 1.0f);
      else
        s->stop();
    }
  }
}

}  // namespace engine
