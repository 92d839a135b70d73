/*
 * Finds peak power by sampling the torque curve, then the time to 100 km/h by stepping a simulated
 * launch. Each step picks the gear, derives revs and torque from it, and moves the speed on by the
 * net force.
 */
#include "game/garage/vehicle_figures.hpp"

#include <algorithm>
#include <cmath>

namespace game {

VehicleFigures figuresOf(const engine::VehicleSpec& s, const RaceUpgrades& up) {
  VehicleFigures f;
  f.torqueNm = s.engineTorque + up.extraTorque;
  f.topSpeedKmh = s.topSpeed + up.extraTopSpeed;
  const float boostMax = up.turbo ? 1 + s.turboBoost : 1;
  for (int i = 0; i <= 100; ++i) {
    const float x = static_cast<float>(i) / 100.0f;
    const float rpm = x * s.maxRpm;
    // Nm times rpm over 9549.3 gives kW: 400 Nm at 6000 rpm is about 251 kW. Boost counts as full
    // at every rev here, unlike the spool below.
    f.powerKw = std::max(f.powerKw, f.torqueNm * boostMax * s.curve.at(x) * rpm / 9549.3f);
  }
  // Without gears, revs or a wheel radius there is nothing to simulate, so zeroTo100s stays -1.
  if (s.gearRatios.empty() || s.maxRpm <= 0 || s.wheelRadius <= 0) return f;

  std::vector<float> shifts;
  for (int g = 0; g < static_cast<int>(s.gearRatios.size()); ++g)
    shifts.push_back(engine::bestShiftRpm(s, g));
  const float dt = 0.01f;
  const float mass = std::max(s.mass, 1.0f);
  // Launched as the race does best: revs held in the best launch window at the line, the clutch
  // slipping there until the road catches up.
  const engine::LaunchModel launch;
  float slipRpm = s.maxRpm * (launch.bestFrom + launch.bestTo) / 2;
  float v = 0, spool = 0, shiftTimer = 0;
  size_t gear = 0;
  for (float t = 0; t < 60; t += dt) {
    if (v * engine::kMsToKmh >= 100) {
      f.zeroTo100s = t;
      break;
    }
    if (up.turbo) spool += (1 - spool) * std::min(1.0f, dt / std::max(s.turboSpoolTime, 0.01f));
    if (shiftTimer > 0) shiftTimer = std::max(0.0f, shiftTimer - dt);
    float roadRpm = engine::rpmAtSpeed(v, s.gearRatios[gear], s.finalDrive, s.wheelRadius);
    if (shiftTimer <= 0 && gear + 1 < s.gearRatios.size() && roadRpm >= shifts[gear]) {
      ++gear;
      shiftTimer = s.shiftTime;
      roadRpm = engine::rpmAtSpeed(v, s.gearRatios[gear], s.finalDrive, s.wheelRadius);
    }
    // Once the road catches up, the slip ends for good; otherwise the lower revs after an upshift
    // could start it again.
    if (roadRpm >= slipRpm) slipRpm = 0;
    const float rpm = std::min(std::max({roadRpm, slipRpm, s.idleRpm}), s.maxRpm);
    float torque = f.torqueNm * s.curve.at(rpm / s.maxRpm) * (1 + s.turboBoost * spool);
    if (roadRpm >= s.maxRpm * 0.995f || shiftTimer > 0) torque = 0;
    // Drive fades over the last 1.5 km/h below top speed: 0.75 below leaves half the torque.
    torque *= std::clamp((f.topSpeedKmh - v * engine::kMsToKmh) / 1.5f, 0.0f, 1.0f);
    float drive =
        engine::wheelForce(torque, s.gearRatios[gear], s.finalDrive, s.efficiency, s.wheelRadius);
    drive = std::min(std::max(drive, 0.0f), engine::tractionLimit(s, mass));
    float resist = engine::aeroDrag(s, v) + (v > 0.05f ? engine::rollingDrag(s, mass) : 0);
    v = std::max(0.0f, v + (drive - resist) * dt / mass);
  }
  return f;
}

}  // namespace game
