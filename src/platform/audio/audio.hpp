#pragma once
// The audio model: sources on scene objects and the global listener volume. Sound itself is
// made by the front end's mixer; headless runs stay silent but keep the same play state.
#include <memory>
#include <string>

#include "platform/core/object.hpp"

namespace engine {

// What a source plays. Clips are synthesised by the front end from their kind.
struct AudioClip {
  enum class Kind { Engine, HighRevs, Click, Explosion, Countdown, Win, Lose, Music, Custom };
  std::string name;
  Kind kind = Kind::Custom;
  float length = 1.0f;  // seconds at pitch 1
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A Script only for its onEnable: a source that plays on awake starts whenever its object is
// switched on, as sources do on the scene's own objects.
class AudioSource : public Script {
 public:
  AudioClipPtr clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  bool spatial = false;  // louder nearer the listening camera

  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  float playhead() const { return playhead_; }   // seconds into the clip
  uint64_t playCount() const { return plays_; }  // how often play() started it

 private:
  friend class Audio;
  void attached() override;
  void detached() override;
  void onEnable() override {
    if (playOnAwake) play();
  }
  bool playing_ = false;
  float playhead_ = 0;
  uint64_t plays_ = 0;
};

class Audio {
 public:
  // AudioListener.volume of the scripts: 0 silent, 1 full.
  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float v) { listenerVolume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
  bool muted() const { return muted_; }  // the player's own switch, kept apart from the scripts'
  void setMuted(bool m) { muted_ = m; }

  // Engine side: moves the play heads on; a clip that is not looping stops at its end.
  void advance(Scene* scene, float dt);
  void sceneUnloaded() {}

 private:
  float listenerVolume_ = 1.0f;
  bool muted_ = false;
};

}  // namespace engine
