#pragma once
// The computer's driver: holds its launch revs while it stands at the line, flat out once it
// moves, changing up near the best revs with a little spread, nitrous in the upper gears, and
// back to the middle of its lane.
#include "platform/vehicle/vehicle_controller.hpp"

namespace engine {

class AiDriver : public VehicleDriver {
 public:
  int shiftSpreadRpm = 150;  // each change up lands within ± this of the best point
  int nitrousFromGear = 3;   // burns the whole tank from this gear on, when fitted
  float laneGain = 1.5f;     // steer per metre off the lane's middle
  // The revs it holds at the line, drawn once per race between these shares of the limiter.
  float launchFrom = 0.62f;
  float launchTo = 0.95f;

  void drive(VehicleController& car, float dt) override;

  float nextShiftRpm() const { return nextShift_; }
  float launchTarget() const { return launchTarget_; }  // share of the limiter; < 0 until drawn

 private:
  void drawShiftPoint(VehicleController& car);

  int plannedGear_ = -1;  // the gear nextShift_ was drawn for
  float nextShift_ = 0;
  float launchTarget_ = -1;
};

}  // namespace engine
