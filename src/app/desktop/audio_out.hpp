#pragma once
// Sound: clips synthesised from their kind, and a mixer fed once a frame with a copy of the
// scene's playing sources. The SDL callback only ever sees that copy.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/audio.hpp"

namespace engine {
class Engine;
class Camera;
class Log;
}  // namespace engine

namespace app::desktop {

using Samples = std::shared_ptr<const std::vector<float>>;

// A clip of `kind` as mono samples at `rate`; `length` shapes the countdown's beeps.
std::vector<float> synthesizeClip(engine::AudioClip::Kind kind, float length, int rate);

// One playing source as copied on the main thread.
struct VoiceState {
  uint64_t key = 0;        // the source's identity
  uint64_t playCount = 0;  // a change restarts the voice
  Samples samples;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  float playhead = 0;  // seconds, where a voice joining late starts
};

class Mixer {
 public:
  explicit Mixer(int rate) : rate_(rate) {}
  // Main thread: this frame's sources and the listener volume.
  void submit(std::vector<VoiceState> voices, float master);
  // Audio thread: `frames` frames of interleaved float samples.
  void mix(float* out, int frames, int channels);
  int rate() const { return rate_; }
  size_t playing() const;

 private:
  struct Playing {
    VoiceState s;
    double pos = 0;
    float gain = 0;
    bool gone = false;
  };
  int rate_;
  mutable std::mutex mu_;
  std::vector<VoiceState> pending_;
  bool fresh_ = false;
  float masterPending_ = 1;
  // Audio thread only.
  std::vector<Playing> voices_;
  float master_ = 1;
  size_t playingCount_ = 0;
};

// Whether there is anything to play through: a playback device under /dev/snd, a PulseAudio or
// PipeWire socket, or a driver named in SDL_AUDIODRIVER. False with the reason otherwise.
bool soundOutputLikely(std::string& reason);

class AudioOutput {
 public:
  // Opens the default sound device, or SDL's dummy driver (said once in the log) without one.
  // Clips are synthesised on a worker thread the first time a source plays them.
  explicit AudioOutput(engine::Log& log);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Copies the active scene's playing sources to the mixer.
  void update(engine::Engine& engine, const engine::Camera* listener);
  bool dummy() const { return dummy_; }
  bool open() const { return device_ != 0; }
  // The clip's samples, or null while the worker is still making them (asked for on the first
  // call). `wait` blocks until they are there.
  Samples clip(engine::AudioClip::Kind kind, float length, bool wait = false);

 private:
  using ClipKey = std::pair<int, int>;
  void synthLoop();

  std::unique_ptr<Mixer> mixer_;
  uint32_t device_ = 0;
  bool dummy_ = false;
  bool init_ = false;
  std::mutex clipsMu_;
  std::condition_variable clipsCv_;
  std::map<ClipKey, Samples> clips_;  // a null entry: asked for, not made yet
  std::deque<std::pair<ClipKey, float>> wanted_;
  bool stopping_ = false;
  std::thread synth_;
};

}  // namespace app::desktop
