#pragma once
// What a vehicle can do, worked out from its drivetrain model the way the race drives it: the
// shop shows these before a purchase and, with the upgrades' race effects, after it.
#include "platform/vehicle/drivetrain.hpp"

namespace game {

struct VehicleFigures {
  float powerKw = 0;   // the peak of torque x revs over the curve
  float torqueNm = 0;  // peak engine torque
  float topSpeedKmh = 0;
  float zeroTo100s = -1;  // seconds from rest to 100 km/h, flat out; -1 when it never gets there
};

// The race's upgrade effects on a vehicle: turbo, top speed and torque.
struct RaceUpgrades {
  bool turbo = false;
  float extraTopSpeed = 0;
  float extraTorque = 0;
};

// Flat out from the line after the best launch, on a level road with the automatic gearbox, in
// 1/100 s steps, as the vehicle controller runs it (launch slip, shifts without drive, traction,
// drag, turbo spool).
VehicleFigures figuresOf(const engine::VehicleSpec& spec, const RaceUpgrades& up = {});

}  // namespace game
