#pragma once
// The player's hands on the car, from the frame's input snapshot.
//
// Keys: Up or W gas, Down or S brake, Left/Right or A/D steer within the lane, Space nitrous.
// With the manual gearbox: E or Right Shift changes up, Q or Left Shift changes down.
// On screen: the gas, brake and nitrous pedals are held by a finger or the held pointer.
#include <cstdint>

#include "platform/core/object.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace engine {

class PlayerDriver : public VehicleDriver {
 public:
  bool manualGearbox = false;  // automatic unless the player asks for the manual one
  // On-screen pedals (objects with a RectTransform); any may be missing.
  GameObject* gasPedal = nullptr;
  GameObject* brakePedal = nullptr;
  GameObject* nitrousPedal = nullptr;

  void update() override;  // latches the shift presses of frames without a physics step
  void drive(VehicleController& car, float dt) override;

  // What the driver asked for on the last step, for the HUD and tests.
  bool gasHeld() const { return gas_; }

 private:
  bool pedalHeld(const GameObject* pedal) const;
  void latchPresses();

  int upPresses_ = 0;
  int downPresses_ = 0;
  int64_t latchedFrame_ = -1;
  bool gas_ = false;
};

}  // namespace engine
