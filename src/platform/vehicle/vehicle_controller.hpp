#pragma once
// The drivable vehicle: engine, gearbox, tyres and brakes pushing the rigid body on the same
// object along its forward axis, with a little room to steer sideways within its lane.
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/core/object.hpp"
#include "platform/physics/physics.hpp"
#include "platform/vehicle/drivetrain.hpp"

namespace engine {

class VehicleController;

// Whoever works the pedals: the controller asks the enabled driver on its object at the start
// of every physics step, so inputs and physics never drift a step apart.
class VehicleDriver : public Script {
 public:
  virtual void drive(VehicleController& car, float dt) = 0;
};

class VehicleController : public Script {
 public:
  // Before the game's scripts, so its state is settled when theirs start.
  int executionOrder() const override { return -100; }

  // ---- set up by the scene; read and written live by scripts ----
  VehicleSpec spec;
  float topSpeed = spec.topSpeed;          // km/h; no drive at or above it
  float engineTorque = spec.engineTorque;  // N·m at the peak of the curve
  float brakeInput = 0;   // N·m on each of the four wheels, held until changed; 600 stops hard
  bool turbo = false;     // more torque once spooled
  bool nitrous = false;   // nitrous fitted; the driver fires it
  bool automatic = true;  // the gearbox shifts itself
  float laneHalfWidth = 1.2f;  // m either side of where the car started
  float lateralSpeed = 3.0f;   // m/s sideways at full steer
  HeatModel heatModel;
  LaunchModel launchModel;

  // Takes a whole VehicleSpec: drivetrain, top speed, torque, and the mass of the rigid body.
  void configure(const VehicleSpec& s);
  // The same with the shift points of `s` worked out before (searched again if they were made
  // for other figures).
  void configure(const VehicleSpec& s, const ShiftPoints& known);

  // ---- driver inputs, refreshed by a driver every frame ----
  float throttleInput = 0;    // 0..1
  float brakePedal = 0;       // 0..1 of the car's maximum brake torque
  float steerInput = 0;       // -1 left .. 1 right
  bool nitrousInput = false;  // burn nitrous while held and the tank lasts
  void shiftUp();
  void shiftDown();
  // The revs at which changing up from `gear` (1-based) gives the most thrust.
  float bestShiftRpmOf(int gear) {
    if (shiftPoints_.size() != spec.gearRatios.size()) refreshShiftPoints();
    return shiftPoint(gear - 1);
  }

  // ---- the engine ----
  void startEngine();  // nothing when it runs
  void killEngine();
  bool engineRunning() const { return running_; }
  float engineHeat() const { return heat_; }
  void setEngineHeat(float h) { heat_ = h; }

  // ---- what the car is doing ----
  float speedKmh() const { return speed_ * kMsToKmh; }
  float speed() const { return speed_; }  // m/s along its forward axis
  float rpm() const { return rpm_; }
  int gear() const { return gear_ + 1; }  // 1 .. number of gears
  int gearCount() const { return static_cast<int>(spec.gearRatios.size()); }
  bool shifting() const { return shiftTimer_ > 0; }
  float turboSpool() const { return spool_; }
  float nitrousLeft() const { return tank_; }  // seconds
  bool nitrousBurning() const { return burning_; }
  float appliedThrottle() const { return throttle_; }  // after the brake override and engine state
  float laneOffset() const { return offset_; }
  float driveForce() const { return drive_; }  // N at the tyres, last step
  // Standing still with nothing turning the wheels: the throttle revs the engine freely.
  bool atRest() const { return atRest_; }

  // The last move off from rest: how it went and the revs (share of the limiter) it met.
  struct Launch {
    LaunchKind kind = LaunchKind::None;
    float rpmFraction = 0;
    int count = 0;  // moves off so far
  };
  const Launch& lastLaunch() const { return launch_; }
  // The last change up: the gear it left (1-based), the revs at that moment, and a count.
  struct Upshift {
    int fromGear = 0;
    float rpm = 0;
    int count = 0;
  };
  const Upshift& lastUpshift() const { return upshift_; }

  // Sounds on the same object, made with the controller: the running engine, whose pitch
  // follows the revs, and the scream near the limiter, which scripts may stop.
  AudioSource* engineSound() const { return engineSound_; }
  AudioSource* highRevsSound() const { return highRevsSound_; }

  void fixedUpdate() override;
  // One physics step of dt seconds; fixedUpdate calls it with the fixed step.
  void step(float dt);

 protected:
  void attached() override;

 private:
  void updateSounds();
  void refreshShiftPoints();
  float shiftPoint(int gear) const;  // 0-based
  Rigidbody* body();
  VehicleDriver* driver();

  std::vector<float> shiftPoints_;  // best upshift revs per gear, from the car's data
  Rigidbody* body_ = nullptr;
  VehicleDriver* driver_ = nullptr;
  AudioSource* engineSound_ = nullptr;
  AudioSource* highRevsSound_ = nullptr;
  bool running_ = true;
  float heat_ = 60;
  float speed_ = 0;
  float rpm_ = 900;
  int gear_ = 0;  // 0-based
  float shiftTimer_ = 0;
  float spool_ = 0;
  float tank_ = spec.nitrousTank;
  bool burning_ = false;
  float throttle_ = 0;
  float offset_ = 0;
  float drive_ = 0;
  bool pushed_ = false;  // drive force was applied last step
  bool atRest_ = true;
  float launchRpm_ = 0;    // revs the slipping clutch holds until the road catches up
  float launchTimer_ = 0;  // s left of the launch's effect
  Launch launch_;
  Upshift upshift_;
  bool screaming_ = false;  // revs in the high-revs zone, for the sound's rising edge
};

}  // namespace engine
