#pragma once
// The numbers behind a car's acceleration: torque curve, gearing, tyres, drag and engine heat.
// Plain functions and data, so the controller stays small and the model can be checked alone.
#include <vector>

#include "platform/core/math.hpp"

namespace engine {

inline constexpr float kAirDensity = 1.225f;  // kg/m³
inline constexpr float kMsToKmh = 3.6f;
inline constexpr float kRadPerSecToRpm = 9.5492966f;  // 60 / 2π

// Engine torque as a fraction of its peak over the revs as a fraction of the limiter.
struct TorqueCurve {
  std::vector<Vec2> points{{0.0f, 0.50f},  {0.15f, 0.62f}, {0.40f, 0.86f}, {0.65f, 1.00f},
                           {0.85f, 0.94f}, {1.00f, 0.82f}};  // (rpm / maxRpm, torque / peak)
  // Linear between the points, flat beyond the ends.
  float at(float rpmFraction) const;
};

// What a car is made of; the controller starts from these and the scene may change them.
struct VehicleSpec {
  float mass = 1400;         // kg, set on the rigid body
  float topSpeed = 240;      // km/h cap
  float engineTorque = 420;  // N·m at the peak of the curve
  float idleRpm = 900;
  float maxRpm = 7000;  // the limiter
  std::vector<float> gearRatios{3.40f, 2.20f, 1.60f, 1.25f, 1.00f, 0.82f};
  float finalDrive = 3.70f;
  float wheelRadius = 0.33f;         // m
  float efficiency = 0.85f;          // drivetrain losses
  float dragArea = 0.70f;            // drag coefficient × frontal area, m²
  float rollingResistance = 0.013f;  // coefficient
  float grip = 1.10f;                // tyre friction coefficient
  float driveWeightShare = 0.55f;    // share of the weight on the driven wheels at launch
  float maxBrakeTorque = 2500;       // N·m per wheel at a full brake pedal
  float shiftTime = 0.20f;           // s without drive while a gear changes
  float turboBoost = 0.25f;          // extra torque once fully spooled
  float turboSpoolTime = 1.2f;       // s, time constant of the spool
  float nitrousBoost = 0.40f;        // extra torque while nitrous burns
  float nitrousTank = 2.5f;          // s of nitrous in a full tank
  TorqueCurve curve;
};

// Revs of an engine whose clutch is locked, at road speed v (m/s).
inline float rpmAtSpeed(float v, float gearRatio, float finalDrive, float wheelRadius) {
  return v / wheelRadius * gearRatio * finalDrive * kRadPerSecToRpm;
}
// Road speed (m/s) at the given revs in a gear.
inline float speedAtRpm(float rpm, float gearRatio, float finalDrive, float wheelRadius) {
  return rpm / kRadPerSecToRpm / (gearRatio * finalDrive) * wheelRadius;
}
// Force at the tyres from engine torque through a gear.
inline float wheelForce(float torque, float gearRatio, float finalDrive, float efficiency,
                        float wheelRadius) {
  return torque * gearRatio * finalDrive * efficiency / wheelRadius;
}
// The most the driven tyres can push before they spin.
inline float tractionLimit(const VehicleSpec& s, float mass) {
  return s.grip * mass * 9.81f * s.driveWeightShare;
}
inline float aeroDrag(const VehicleSpec& s, float v) {
  return 0.5f * kAirDensity * s.dragArea * v * v;
}
inline float rollingDrag(const VehicleSpec& s, float mass) {
  return s.rollingResistance * mass * 9.81f;
}

// Revs at which changing from `gear` (0-based) to the next gives more thrust than staying,
// held below the limiter's heat zone. The top gear has none: its value is maxRpm.
float bestShiftRpm(const VehicleSpec& s, int gear);

// bestShiftRpm of every gear, with the figures it was worked out from, so that the search can
// be kept and reused for the same drivetrain.
struct ShiftPoints {
  std::vector<float> rpm;  // per gear, 0-based
  std::vector<float> gearRatios;
  float maxRpm = 0;
  std::vector<Vec2> curve;
  // Worked out from the figures of `s`.
  bool madeFor(const VehicleSpec& s) const {
    return maxRpm == s.maxRpm && gearRatios == s.gearRatios && curve == s.curve.points;
  }
};
ShiftPoints shiftPointsOf(const VehicleSpec& s);

// How a car gets off the line. While nothing turns its wheels (held at the barrier, or at rest)
// the throttle revs the engine freely; the revs the clutch meets when it moves off decide how
// well it goes for the first moments.
enum class LaunchKind { None, Bog, Good, Best, Wheelspin };

struct LaunchModel {
  float bogBelow = 0.50f;  // of the limiter: the engine bogs down below this
  float bestFrom = 0.70f;  // the best launch lies in [bestFrom, bestTo]
  float bestTo = 0.90f;
  float spinFrom = 0.97f;    // at the limiter the tyres light up
  float revUpTime = 1.2f;    // s from idle to the limiter, free and flat out
  float revDownTime = 1.5f;  // s from the limiter back to idle, off the throttle
  float effectTime = 0.8f;   // s the launch's effect lasts
  // Share of the drive at the tyres during the effect.
  float goodDrive = 0.88f;
  float bogDrive = 0.50f;
  float spinDrive = 0.60f;

  LaunchKind classify(float rpmFraction) const {
    if (rpmFraction >= spinFrom) return LaunchKind::Wheelspin;
    if (rpmFraction < bogBelow) return LaunchKind::Bog;
    if (rpmFraction >= bestFrom && rpmFraction <= bestTo) return LaunchKind::Best;
    return LaunchKind::Good;
  }
  float driveShare(LaunchKind k) const {
    switch (k) {
      case LaunchKind::Good:
        return goodDrive;
      case LaunchKind::Bog:
        return bogDrive;
      case LaunchKind::Wheelspin:
        return spinDrive;
      default:
        return 1;
    }
  }
};

// Engine heat in the units of the overheat thresholds: a warm engine idles at 60; load at high
// revs, the limiter and nitrous heat it, and it cools toward its baseline off the throttle.
struct HeatModel {
  float idleHeat = 60;        // baseline of a running engine
  float offHeat = 30;         // baseline of a stopped one
  float loadHeat = 5;         // per second at full throttle at the limiter, scaled by (revs)²
  float limiterZone = 0.93f;  // revs fraction from which the limiter heat applies
  float limiterHeat = 14;     // per second while the revs sit in the limiter zone under throttle
  float nitrousHeat = 12;     // per second while nitrous burns
  float cooling = 0.10f;      // share of the gap to the baseline lost per second

  // The heat after dt seconds. boost is the torque multiplier (turbo, nitrous) on the load.
  float step(float heat, bool running, float throttle, float rpmFraction, float boost,
             bool nitrousBurning, float dt) const;
};

}  // namespace engine
