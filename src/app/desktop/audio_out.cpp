#include "app/desktop/audio_out.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/core/engine.hpp"
#include "platform/render/render.hpp"

namespace app::desktop {

using Kind = engine::AudioClip::Kind;
namespace fs = std::filesystem;

namespace {

constexpr double kTau = 6.283185307179586;

struct Noise {
  uint32_t s = 22222;
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

// A tone with a quick attack and an exponential tail, added into `out` from `start` seconds.
// The oscillator and the tail advance by one multiplication a sample instead of a sin() and an
// exp() for every harmonic.
void tone(std::vector<float>& out, int rate, double start, double dur, double freq, float amp,
          double decay, int harmonics = 3) {
  size_t a = static_cast<size_t>(start * rate);
  size_t n = static_cast<size_t>(dur * rate);
  const double w = kTau * freq / rate;
  const double rc = std::cos(w), rs = std::sin(w), fall = std::exp(-decay / rate);
  double c = 1, sn = 0, tail = 1;  // cos and sin of the phase; exp(-t * decay)
  for (size_t i = 0; i < n && a + i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double env = std::min(1.0, t / 0.004) * tail * std::min(1.0, (dur - t) / 0.01);
    // sin(h x) for h = 1, 2, ... by sin((h + 1) x) = 2 cos(x) sin(h x) - sin((h - 1) x).
    double v = 0, prev = 0, cur = sn;
    for (int h = 1; h <= harmonics; ++h) {
      v += cur / (h * h);
      double next = 2 * c * cur - prev;
      prev = cur;
      cur = next;
    }
    out[a + i] += static_cast<float>(v * env * amp);
    double nc = c * rc - sn * rs;
    sn = sn * rc + c * rs;
    c = nc;
    tail *= fall;
  }
}

}  // namespace

std::vector<float> synthesizeClip(Kind kind, float length, int rate) {
  Noise noise;
  auto sized = [&](double seconds) {
    return std::vector<float>(static_cast<size_t>(std::max(0.01, seconds) * rate), 0.0f);
  };
  std::vector<float> out;
  switch (kind) {
    case Kind::Engine:
    case Kind::HighRevs: {
      // Two seconds that loop without a seam: every partial makes whole cycles in the loop.
      out = sized(2.0);
      bool high = kind == Kind::HighRevs;
      double f0 = high ? 180.0 : 60.0;
      int partials = high ? 10 : 8;
      float lp = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Partial h is sin(h * y): one sin() and cos() a sample, the rest by recurrence.
        double y = kTau * f0 * t + 0.7;
        double c2 = 2 * std::cos(y), prev = 0, cur = std::sin(y), v = 0;
        for (int h = 1; h <= partials; ++h) {
          v += cur / h;
          double next = c2 * cur - prev;
          prev = cur;
          cur = next;
        }
        // The firing of the cylinders: a throb at half the fundamental.
        double throb = 0.75 + 0.25 * std::sin(kTau * f0 * 0.5 * t);
        lp += (noise.next() - lp) * 0.1f;
        double whine = high ? 0.12 * std::sin(kTau * 1440.0 * t) : 0.0;
        out[i] = static_cast<float>((v * throb * 0.35 + lp * 0.4 + whine) * (high ? 0.45 : 0.55));
      }
      break;
    }
    case Kind::Click:
      out = sized(0.05);
      for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        out[i] = static_cast<float>(std::sin(kTau * 2000.0 * t) * std::exp(-t * 120.0) * 0.5 +
                                    noise.next() * std::exp(-t * 400.0) * 0.3);
      }
      break;
    case Kind::Explosion: {
      out = sized(1.8);
      float lp = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double env = std::min(1.0, t / 0.005) * std::exp(-t * 2.2);
        float cut = static_cast<float>(0.25 * std::exp(-t * 1.5) + 0.02);
        lp += (noise.next() - lp) * cut;
        double thump = std::sin(kTau * 48.0 * t * (1.0 - t * 0.25)) * std::exp(-t * 5.0);
        out[i] = static_cast<float>((lp * 2.2 + thump * 0.8) * env * 0.5);
      }
      break;
    }
    case Kind::Countdown: {
      // A beep each second and a long, higher one on the last.
      double len = std::clamp(static_cast<double>(length), 0.3, 30.0);
      out = sized(len);
      int beeps = static_cast<int>(std::floor(len));
      if (beeps < 2) {
        tone(out, rate, 0, std::min(0.25, len), 880, 0.45f, 6);
      } else {
        for (int b = 0; b < beeps - 1; ++b) tone(out, rate, b, 0.15, 660, 0.45f, 8);
        tone(out, rate, beeps - 1, std::min(0.6, len - (beeps - 1)), 990, 0.5f, 3);
      }
      break;
    }
    case Kind::Win: {
      out = sized(1.4);
      const double notes[] = {523.25, 659.25, 783.99, 1046.5};
      for (int i = 0; i < 4; ++i) tone(out, rate, i * 0.13, 0.3, notes[i], 0.35f, 6);
      for (double f : {523.25, 659.25, 783.99}) tone(out, rate, 0.55, 0.85, f, 0.22f, 3);
      break;
    }
    case Kind::Lose: {
      out = sized(1.3);
      const double notes[] = {392.0, 369.99, 349.23, 293.66};
      for (int i = 0; i < 4; ++i)
        tone(out, rate, i * 0.25, i == 3 ? 0.55 : 0.28, notes[i], 0.38f, 3);
      break;
    }
    case Kind::Music: {
      // Eight seconds of soft chords that loop.
      out = sized(8.0);
      const double chords[4][3] = {{261.63, 329.63, 392.0},
                                   {220.0, 261.63, 329.63},
                                   {174.61, 220.0, 261.63},
                                   {196.0, 246.94, 293.66}};
      for (int c = 0; c < 4; ++c)
        for (double f : chords[c]) tone(out, rate, c * 2.0, 2.0, f, 0.12f, 0.6, 2);
      break;
    }
    case Kind::Custom:
      out = sized(0.25);
      tone(out, rate, 0, 0.25, 440, 0.3f, 10);
      break;
  }
  return out;
}

// ---- mixer ----

void Mixer::submit(std::vector<VoiceState> voices, float master) {
  std::lock_guard<std::mutex> lock(mu_);
  pending_ = std::move(voices);
  masterPending_ = master;
  fresh_ = true;
}

size_t Mixer::playing() const {
  std::lock_guard<std::mutex> lock(mu_);
  return playingCount_;
}

void Mixer::mix(float* out, int frames, int channels) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (fresh_) {
      fresh_ = false;
      master_ = masterPending_;
      for (Playing& p : voices_) p.gone = true;
      for (VoiceState& s : pending_) {
        auto it = std::find_if(voices_.begin(), voices_.end(),
                               [&](const Playing& p) { return p.s.key == s.key; });
        if (it != voices_.end() && it->s.playCount == s.playCount && it->s.samples == s.samples) {
          it->gone = false;
          it->s.volume = s.volume;
          it->s.pitch = s.pitch;
          it->s.loop = s.loop;
          continue;
        }
        if (it != voices_.end()) voices_.erase(it);
        Playing p;
        p.s = s;
        // A source that has been playing a while (a scene the mixer joined late) goes on from
        // where it is; a fresh one starts at its first sample.
        p.pos = s.playhead > 0.1f ? static_cast<double>(s.playhead) * rate_ : 0.0;
        voices_.push_back(std::move(p));
      }
    }
    playingCount_ = voices_.size();
  }
  std::fill(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.0f);
  const float ramp = 1.0f / (0.006f * static_cast<float>(rate_));
  for (Playing& p : voices_) {
    const std::vector<float>& buf = *p.s.samples;
    const double n = static_cast<double>(buf.size());
    float target = p.gone ? 0.0f : p.s.volume * master_;
    double step = std::max(0.0f, p.s.pitch);
    for (int f = 0; f < frames; ++f) {
      if (p.gain < target)
        p.gain = std::min(target, p.gain + ramp);
      else if (p.gain > target)
        p.gain = std::max(target, p.gain - ramp);
      if (p.pos >= n) {
        if (!p.s.loop || n < 2) break;
        p.pos = std::fmod(p.pos, n);
      }
      size_t i = static_cast<size_t>(p.pos);
      double frac = p.pos - static_cast<double>(i);
      float a = buf[i];
      float b = i + 1 < buf.size() ? buf[i + 1] : (p.s.loop ? buf[0] : 0.0f);
      float v = static_cast<float>(a + (b - a) * frac) * p.gain;
      for (int c = 0; c < channels; ++c) out[f * channels + c] += v;
      p.pos += step;
    }
  }
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(),
                     [](const Playing& p) {
                       return (p.gone && p.gain <= 0.0f) ||
                              (!p.s.loop && p.pos >= static_cast<double>(p.s.samples->size()));
                     }),
      voices_.end());
  // A soft limit instead of hard clipping when many sounds pile up.
  for (int i = 0; i < frames * channels; ++i) out[i] = std::tanh(out[i]);
}

// ---- device ----

namespace {
void audioCallback(void* user, Uint8* stream, int len) {
  auto* m = static_cast<Mixer*>(user);
  int frames = len / static_cast<int>(sizeof(float) * 2);
  m->mix(reinterpret_cast<float*>(stream), frames, 2);
}

SDL_AudioDeviceID openDevice(Mixer* mixer, int& rate) {
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = audioCallback;
  want.userdata = mixer;
  SDL_AudioDeviceID d = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  rate = want.freq;
  return d;
}
}  // namespace

bool soundOutputLikely(std::string& reason) {
#ifdef __EMSCRIPTEN__
  // A browser always has Web Audio; it starts on the first touch or key.
  (void)reason;
  return true;
#endif
  // A driver asked for by name is the user's call.
  if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && *d) return true;
  if (const char* p = std::getenv("PULSE_SERVER"); p && *p) return true;
  std::error_code ec;
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg)
    for (const char* sock : {"pulse/native", "pipewire-0"})
      if (fs::exists(fs::path(xdg) / sock, ec)) return true;
  if (fs::exists("/run/pulse/native", ec)) return true;
  // ALSA playback devices are named pcmC<card>D<device>p.
  for (fs::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (n.rfind("pcm", 0) == 0 && n.back() == 'p') return true;
  }
  reason = "no playback device under /dev/snd and no PulseAudio or PipeWire server";
  return false;
}

AudioOutput::AudioOutput(engine::Log& log) {
  mixer_ = std::make_unique<Mixer>(48000);
  int rate = 48000;
  std::string reason;
  // Without anything to play through, alsa-lib would print a burst of "cannot find card" lines
  // before SDL gave up; go straight to the dummy driver instead.
  if (soundOutputLikely(reason)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      init_ = true;
      device_ = openDevice(mixer_.get(), rate);
      if (!device_) reason = SDL_GetError();
    } else {
      reason = SDL_GetError();
    }
  }
  if (!device_) {
    if (init_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    init_ = false;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      init_ = true;
      device_ = openDevice(mixer_.get(), rate);
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    dummy_ = true;
    log.notice("No sound device (" + (reason.empty() ? std::string("none found") : reason) +
               "); the game plays silently through SDL's dummy audio driver.");
  }
#ifndef __EMSCRIPTEN__
  synth_ = std::thread([this] { synthLoop(); });
#endif
  if (device_) SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (init_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  {
    std::lock_guard<std::mutex> lock(clipsMu_);
    stopping_ = true;
  }
  clipsCv_.notify_all();
  if (synth_.joinable()) synth_.join();
}

void AudioOutput::synthLoop() {
  std::unique_lock<std::mutex> lock(clipsMu_);
  for (;;) {
    clipsCv_.wait(lock, [&] { return stopping_ || !wanted_.empty(); });
    if (stopping_) return;
    auto [key, length] = wanted_.front();
    wanted_.pop_front();
    lock.unlock();
    auto s = std::make_shared<const std::vector<float>>(
        synthesizeClip(static_cast<Kind>(key.first), length, mixer_->rate()));
    lock.lock();
    clips_[key] = std::move(s);
    clipsCv_.notify_all();
  }
}

Samples AudioOutput::clip(Kind kind, float length, bool wait) {
  // Only the countdown's shape depends on the clip's length.
  int tenths = kind == Kind::Countdown ? static_cast<int>(std::lround(length * 10)) : 0;
  ClipKey key(static_cast<int>(kind), tenths);
  std::unique_lock<std::mutex> lock(clipsMu_);
  auto it = clips_.find(key);
  if (it == clips_.end() && !synth_.joinable()) {
    // No worker (the browser build has no threads): made here, once.
    auto s =
        std::make_shared<const std::vector<float>>(synthesizeClip(kind, length, mixer_->rate()));
    return clips_[key] = std::move(s);
  }
  if (it == clips_.end()) {
    clips_.emplace(key, nullptr);
    wanted_.emplace_back(key, length);
    clipsCv_.notify_all();
  }
  if (wait) clipsCv_.wait(lock, [&] { return stopping_ || clips_[key] != nullptr; });
  return clips_[key];
}

void AudioOutput::update(engine::Engine& engine, const engine::Camera* listener) {
  std::vector<VoiceState> voices;
  engine::Scene* scene = engine.activeScene();
  if (scene) {
    engine::Vec3 ear = listener ? listener->transform().position() : engine::Vec3(0);
    for (engine::AudioSource* s : scene->audioSources()) {
      if (!s->isPlaying() || !s->clip || !s->isActiveAndEnabled()) continue;
      VoiceState v;
      // Object id and slot on the object: stable while the source lives.
      const auto& comps = s->gameObject().components();
      size_t slot = 0;
      for (; slot < comps.size() && comps[slot].get() != s; ++slot) {
      }
      v.key = s->gameObject().id() * 64 + slot;
      v.playCount = s->playCount();
      v.samples = clip(s->clip->kind, s->clip->length);
      if (!v.samples) continue;  // joins once its clip is made
      v.volume = std::clamp(s->volume, 0.0f, 1.0f);
      if (s->spatial && listener) {
        float d = glm::length(s->transform().position() - ear);
        v.volume /= 1.0f + std::max(0.0f, d - 2.0f) / 8.0f;
      }
      v.pitch = s->pitch;
      v.loop = s->loop;
      v.playhead = s->playhead();
      voices.push_back(std::move(v));
    }
  }
  float master = engine.audio().muted() ? 0.0f : engine.audio().listenerVolume();
  mixer_->submit(std::move(voices), master);
}

}  // namespace app::desktop
