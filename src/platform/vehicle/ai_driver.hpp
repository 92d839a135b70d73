#pragma once
// The computer's driver: flat out once its engine runs, changing up near the best revs with a
// little spread, nitrous in the upper gears, and back to the middle of its lane.
#include "platform/vehicle/vehicle_controller.hpp"

namespace engine {

class AiDriver : public VehicleDriver {
 public:
  int shiftSpreadRpm = 150;  // each change up lands within ± this of the best point
  int nitrousFromGear = 3;   // burns the whole tank from this gear on, when fitted
  float laneGain = 1.5f;     // steer per metre off the lane's middle

  void drive(VehicleController& car, float dt) override;

  float nextShiftRpm() const { return nextShift_; }

 private:
  void drawShiftPoint(VehicleController& car);

  int plannedGear_ = -1;  // the gear nextShift_ was drawn for
  float nextShift_ = 0;
};

}  // namespace engine
