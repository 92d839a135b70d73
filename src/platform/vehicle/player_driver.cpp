#include "platform/vehicle/player_driver.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui.hpp"

namespace engine {

namespace {

bool upPressed(const Input& in) {
  return in.getKeyDown(Key::E) || in.getKeyDown(Key::RightShift);
}
bool downPressed(const Input& in) {
  return in.getKeyDown(Key::Q) || in.getKeyDown(Key::LeftShift);
}

}  // namespace

bool PlayerDriver::pedalHeld(const GameObject* pedal) const {
  if (!pedal || !pedal->activeInHierarchy()) return false;
  const Input& in = input();
  // Nothing holds a pedal without a finger or the pointer button down: skip the walk.
  if (in.touches().empty() && !in.getMouseButton(0)) return false;
  const Screen& screen = engine().screen();
  // Only where the pedal is the topmost thing: a panel over it (pause, the result) or a button
  // in front takes the finger instead.
  auto on = [&](Vec2 screenPos) {
    for (const GameObject* o =
             UiSystem::hitTest(scene(), UiSystem::screenToCanvas(screenPos, screen));
         o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
      if (o == pedal) return true;
    return false;
  };
  for (const Touch& t : in.touches())
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && on(t.position))
      return true;
  return in.getMouseButton(0) && on(in.mousePosition());
}

void PlayerDriver::update() {
  // A press in a frame whose physics steps already ran is kept for the next step.
  latchPresses();
}

void PlayerDriver::latchPresses() {
  // Each frame's presses count once, whether a physics step or update sees them first.
  if (latchedFrame_ == time().frameCount) return;
  latchedFrame_ = time().frameCount;
  const Input& in = input();
  if (upPressed(in)) ++upPresses_;
  if (downPressed(in)) ++downPresses_;
}

void PlayerDriver::drive(VehicleController& car, float) {
  const Input& in = input();
  latchPresses();
  gas_ = in.getKey(Key::Up) || in.getKey(Key::W) || pedalHeld(gasPedal);
  bool brake = in.getKey(Key::Down) || in.getKey(Key::S) || pedalHeld(brakePedal);
  float steer = 0;
  if (in.getKey(Key::Left) || in.getKey(Key::A)) steer -= 1;
  if (in.getKey(Key::Right) || in.getKey(Key::D)) steer += 1;

  car.throttleInput = gas_ ? 1.0f : 0.0f;
  car.brakePedal = brake ? 1.0f : 0.0f;
  car.steerInput = steer;
  car.nitrousInput = in.getKey(Key::Space) || pedalHeld(nitrousPedal);
  car.automatic = !manualGearbox;
  if (manualGearbox) {
    if (upPresses_ > 0) car.shiftUp();
    if (downPresses_ > 0) car.shiftDown();
  }
  upPresses_ = downPresses_ = 0;
}

}  // namespace engine
