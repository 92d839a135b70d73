#pragma once
#include <cstdint>

namespace engine {

// Frame time as the scripts see it. Inside a fixed step deltaTime is the fixed step.
struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr int kMaxFixedStepsPerFrame = 8;

  float deltaTime = 0;          // this frame's time x timeScale (the fixed step inside one)
  float unscaledDeltaTime = 0;  // this frame's time
  float smoothDeltaTime = 0;    // deltaTime smoothed over recent frames
  float fixedDeltaTime = kFixedDeltaTime;
  float timeScale = 1;
  double time = 0;          // scaled seconds since the engine started
  double unscaledTime = 0;  // real seconds since the engine started
  double timeSinceSceneLoad = 0;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
