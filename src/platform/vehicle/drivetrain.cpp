#include "platform/vehicle/drivetrain.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float TorqueCurve::at(float x) const {
  if (points.empty()) return 1;
  if (x <= points.front().x) return points.front().y;
  for (size_t i = 1; i < points.size(); ++i) {
    if (x <= points[i].x) {
      const Vec2 a = points[i - 1], b = points[i];
      float span = b.x - a.x;
      return span > 1e-6f ? a.y + (b.y - a.y) * (x - a.x) / span : b.y;
    }
  }
  return points.back().y;
}

float bestShiftRpm(const VehicleSpec& s, int gear) {
  if (gear < 0 || gear + 1 >= static_cast<int>(s.gearRatios.size())) return s.maxRpm;
  const float lo = s.gearRatios[static_cast<size_t>(gear)];
  const float hi = s.gearRatios[static_cast<size_t>(gear) + 1];
  // Highest point before the heat zone of the limiter; shifting there costs nothing.
  const float cap = s.maxRpm * 0.9f;
  // Thrust is torque × ratio at the same road speed; the first revs at which the next gear
  // pushes harder are the best moment.
  for (float rpm = s.maxRpm * 0.5f; rpm <= cap; rpm += 25) {
    float here = s.curve.at(rpm / s.maxRpm) * lo;
    float next = s.curve.at(rpm * hi / lo / s.maxRpm) * hi;
    if (next >= here) return rpm;
  }
  return cap;
}

ShiftPoints shiftPointsOf(const VehicleSpec& s) {
  ShiftPoints out{{}, s.gearRatios, s.maxRpm, s.curve.points};
  for (int g = 0; g < static_cast<int>(s.gearRatios.size()); ++g)
    out.rpm.push_back(bestShiftRpm(s, g));
  return out;
}

float HeatModel::step(float heat, bool running, float throttle, float rpmFraction, float boost,
                      bool nitrousBurning, float dt) const {
  float gain = 0;
  if (running) {
    float r = std::clamp(rpmFraction, 0.0f, 1.0f);
    gain += loadHeat * throttle * r * r * boost;
    if (r >= limiterZone && throttle > 0.05f) gain += limiterHeat * throttle;
    if (nitrousBurning) gain += nitrousHeat;
  }
  float base = running ? idleHeat : offHeat;
  float loss = cooling * (heat - base);
  return heat + (gain - loss) * dt;
}

}  // namespace engine
