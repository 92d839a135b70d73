#pragma once
// Showroom camera: orbits a target, zooms within limits, circles by itself when idle, picks a
// new target where the player taps, and fades "obstacle" objects that block the view.
// MyCamera is the component; CamRotation and Rays are plain objects it owns and drives.
#include <cstdint>
#include <string>

#include "platform/core/object.hpp"
#include "platform/physics/physics.hpp"

namespace game {

// Which engine callback runs an owned object.
enum class everyFrameOptions : int32_t { Update = 0, LateUpdate = 1, FixedUpdate = 2 };

// Orbit state and motion.
class CamRotation {
 public:
  bool Enable = true;
  bool GetInput = true;
  float Optimizer = 0.5f;  // per-axis arrival tolerance of a glide, world units
  bool Arrange = true;     // gliding into the orbit position
  bool idleRotation = true;
  bool useCurrentLoc = true;
  everyFrameOptions Frame = everyFrameOptions::FixedUpdate;
  engine::Transform* targetObject = nullptr;
  engine::Vec3 targetOffset{0, -0.75f, 0};
  float averageDistance = 8;
  engine::Vec2 DistanceMinMax{7, 12};
  engine::Vec2 YLimit{-3, 25};       // lowest, highest pitch
  engine::Vec2 sensivety{200, 200};  // horizontal, vertical drag gain
  int zoomSpeed = 40;
  float zoomDampening = 5;
  float idleWait = 1;
  float idleSpeed = 200;
  engine::Vec2 RoationMinMax{47, 10.4f};  // the orbit angles in use: x yaw, y pitch

  // The orbit set-up, once the camera starts.
  void Start(engine::Transform& trans);
  // One orbit step; with Enable off it only asks for a glide back once re-enabled.
  void Move(engine::Transform& trans);

  void ToggleInput() { GetInput = !GetInput; }
  void ToggleEnable() { Enable = !Enable; }
  void SetInput(bool value) { GetInput = value; }
  void SetEnable(bool value) { Enable = value; }
  static float ClampAngle(float angle, float min, float max);

  // Read-only views of the orbit state.
  float distanceNow() const { return currentDistance; }
  float distanceAimed() const { return desiredDistance; }
  float idleTime() const { return idleTimer; }
  float idleRamp() const { return idleSmooth; }
  engine::Vec3 orbitPosition() const { return position; }

 private:
  void orbitStep(engine::Transform& trans);

  float currentDistance = 0;
  float desiredDistance = 0;
  // Always written before they are read.
  engine::Quat currentRotation{0, 0, 0, 0};
  engine::Quat desiredRotation{0, 0, 0, 0};
  engine::Quat rotation{0, 0, 0, 0};
  engine::Vec3 position{0, 0, 0};
  float idleTimer = 0;
  float idleSmooth = 0;
};

// Target picking and the straight-ahead probe.
class Rays {
 private:
  engine::Ray ray{{0, 0, 0}, {0, 0, 0}};
  engine::RaycastHit hit;

 public:
  std::string EventToSend;     // kept for the scene; nothing reads it
  int layer = 8;               // 0 lifts the layer condition
  std::string Tag = "Player";  // empty lifts the tag condition
  engine::Transform* hitted = nullptr;
  float refreshrate = 1;  // seconds between probes
  everyFrameOptions Frame = everyFrameOptions::FixedUpdate;

  // Ray cast without a length limit; a miss returns nullptr and leaves hitted alone.
  engine::Transform* castray(engine::Scene& scene, engine::Vec3 position, engine::Vec3 direction);
  // The picking step: a tap or click on an eligible object makes it the orbit target.
  void Pick(engine::Transform& trans);

  const engine::Ray& lastRay() const { return ray; }

 private:
  bool eligible(const engine::GameObject& obj) const;
};

class MyCamera : public engine::Script {
 public:
  CamRotation Rotation;
  Rays RaysCaster;

  void start() override;
  void update() override;
  void lateUpdate() override;
  void fixedUpdate() override;
  // The straight-ahead probe.
  void check();

  engine::Transform* probed() const { return hit; }
  engine::Transform* currentObstacle() const { return obstacle; }

 private:
  void run(everyFrameOptions when);
  void obstacleFade();

  engine::Transform* hit = nullptr;
  engine::Transform* obstacle = nullptr;  // kept after it stops being hit, so it fades back
};

}  // namespace game
