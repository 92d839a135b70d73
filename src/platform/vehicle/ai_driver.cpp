#include "platform/vehicle/ai_driver.hpp"

#include <algorithm>

#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"

namespace engine {

void AiDriver::drawShiftPoint(VehicleController& car) {
  plannedGear_ = car.gear();
  int spread = std::max(0, shiftSpreadRpm);
  float jitter = static_cast<float>(random().range(-spread, spread + 1));
  nextShift_ = std::min(car.bestShiftRpmOf(plannedGear_) + jitter, car.spec.maxRpm * 0.985f);
}

void AiDriver::drive(VehicleController& car, float) {
  car.automatic = false;
  bool go = car.engineRunning();
  car.throttleInput = go ? 1.0f : 0.0f;
  car.brakePedal = 0;
  car.steerInput = std::clamp(-car.laneOffset() * laneGain, -1.0f, 1.0f);
  if (!go) return;
  if (car.atRest()) {
    // Standing at the line: feathered around the revs it means to launch on.
    if (launchTarget_ < 0) launchTarget_ = random().range(launchFrom, launchTo);
    car.throttleInput = car.rpm() < launchTarget_ * car.spec.maxRpm ? 1.0f : 0.0f;
    car.nitrousInput = false;
    return;
  }
  if (plannedGear_ != car.gear()) drawShiftPoint(car);
  // Changes up on the road's revs, so a car held at the line doesn't run through its gears.
  float roadRpm = rpmAtSpeed(std::max(car.speed(), 0.0f),
                             car.spec.gearRatios[static_cast<size_t>(car.gear() - 1)],
                             car.spec.finalDrive, car.spec.wheelRadius);
  if (!car.shifting() && car.gear() < car.gearCount() && roadRpm >= nextShift_) car.shiftUp();
  car.nitrousInput = car.nitrous && car.gear() >= nitrousFromGear;
}

}  // namespace engine
