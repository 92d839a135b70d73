#pragma once
// Small scene-side components of the venue scenery: they read what the race scripts already
// keep (the countdown, the live finish object, the cars) and change only what is shown.
#include <array>

#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/render.hpp"

namespace engine {
class VehicleController;
}  // namespace engine

namespace game {
class startTimer;
class RaceRecorder;
}  // namespace game

namespace scenes {

struct VehicleModel;

// A particle emitter on `o` fading from `from` to `to`; the other settings keep their defaults.
engine::ParticleSystem& particles(engine::GameObject& o, engine::ParticleSystem::Kind kind,
                                  engine::Vec4 from, engine::Vec4 to, float rate, float size);

// The green and stage bulbs of the start tree; the ambers and the red are the countdown's own
// objects (y1..y3, isik).
class StartTreeLights : public engine::Script {
 public:
  const game::startTimer* timer = nullptr;
  engine::GameObject* green = nullptr;   // lit from the start signal on
  engine::GameObject* staged = nullptr;  // pre-stage and stage, lit until the cars leave
  void update() override;

 private:
  float sinceGreen_ = 0;
};

// The finish trigger stands at whichever finish gantry is live (the nearest active one), and
// the race recorder measures to it.
class LiveFinishLine : public engine::Script {
 public:
  int executionOrder() const override { return 5; }  // after the countdown picked its gantry
  std::array<engine::GameObject*, 3> gantries{};
  std::array<float, 3> distances{};  // m from the line to each gantry's trigger face
  float lineZ = 0;                   // z of the start line
  game::RaceRecorder* recorder = nullptr;
  void start() override;
  void update() override;
  int live() const { return live_; }  // 1..3, 0 when none is active

 private:
  void place();
  int live_ = 0;
};

// Keeps its object on the active object of a tag (an effect on the car that blew up).
class FollowTagged : public engine::Script {
 public:
  const char* tag = "PlayerLog";
  engine::Vec3 offset{0, 1, 0};  // in the target's own axes
  void onEnable() override { follow(); }
  void lateUpdate() override { follow(); }

 private:
  void follow();
  engine::GameObject* target_ = nullptr;
};

// Tyre smoke at the launch and nitrous flames, switched from what the car's controller does.
class CarEffects : public engine::Script {
 public:
  engine::VehicleController* car = nullptr;
  std::array<engine::ParticleSystem*, 2> tyreSmoke{};
  std::array<engine::ParticleSystem*, 2> nitrousFlame{};
  void lateUpdate() override;

 private:
  float launch_ = 0;  // seconds of smoke left
  bool rolling_ = false;
};

// Puts tyre smoke at the rear wheels and nitrous flames at the exhausts of a race car, placed
// from its model's wheels, with the CarEffects that switches them.
CarEffects& addCarEffects(engine::Scene& scene, engine::GameObject& car,
                          engine::VehicleController& controller, const VehicleModel& model);

}  // namespace scenes
