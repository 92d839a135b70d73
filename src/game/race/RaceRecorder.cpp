#include "game/race/RaceRecorder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/race/startTimer.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/ui.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace game {

namespace {

constexpr float kJumpDistance = 1.0f;  // m; creeping up to a barrier is not a start
constexpr float kMoving = 0.5f;        // km/h: faster than this the car has left the line

// When a value that rose from a to b over [t0, t1] passed x.
float crossing(float t0, float a, float t1, float b, float x) {
  return b > a ? t0 + (t1 - t0) * (x - a) / (b - a) : t1;
}

}  // namespace

void RaceRecorder::update() {
  if (!figuresText) return;
  // Written when the result shows (the loser may not have crossed yet) and again at the line.
  bool decided = resultPanel && resultPanel->activeInHierarchy();
  bool finished = cars_[0].figures.finishTime >= 0;
  if ((decided && !shownDecided_) || (finished && !shownFinish_)) {
    figuresText->text = summary();
    shownDecided_ = shownDecided_ || decided;
    shownFinish_ = finished;
  }
}

void RaceRecorder::fixedUpdate() {
  // The steps so far have run with the barrier up; this one is the first after the green.
  if (endTime_ < 0 && (!countdown || countdown->ended())) {
    endTime_ = clock_;
    for (Car& c : cars_) {
      if (c.controller) c.launchesAtGreen = c.controller->lastLaunch().count;
      if (c.figures.launched) c.figures.reactionTime = c.launchTime - endTime_;
    }
  }
  for (Car& c : cars_) track(c);
  if (!settled_ && resultPanel && resultPanel->activeInHierarchy()) {
    for (Car& c : cars_) project(c);
    settled_ = true;
  }
  clock_ += time().fixedDeltaTime;
}

void RaceRecorder::track(Car& c) {
  if (!c.object || !c.object->activeInHierarchy()) {
    c.object = findWithTag(c.tag);
    c.controller = c.object ? c.object->getComponent<engine::VehicleController>() : nullptr;
    if (!c.controller) return;
    c.line = c.object->transform().position();
    c.ahead = c.object->transform().forward();
  }
  if (!c.controller) return;
  RaceFigures& f = c.figures;
  const engine::VehicleController& v = *c.controller;
  const float kmh = v.speedKmh();
  const float dist = glm::dot(c.object->transform().position() - c.line, c.ahead);
  const float since = endTime_ >= 0 ? clock_ - endTime_ : clock_ - 1e6f;

  if (f.trace.size() < kMaxTrace && endTime_ >= 0)
    f.trace.push_back({since, kmh, v.rpm(), v.gear(), v.engineHeat()});
  f.topSpeed = std::max(f.topSpeed, kmh);
  f.peakHeat = std::max(f.peakHeat, v.engineHeat());

  // Leaving the line: moving once the countdown is over, or clearly gone before it (a jump).
  if (!f.launched && kmh > kMoving && (endTime_ >= 0 || dist > kJumpDistance)) {
    f.launched = true;
    c.launchTime = crossing(c.lastTime, c.lastSpeed * engine::kMsToKmh, clock_, kmh, kMoving);
    if (endTime_ >= 0) f.reactionTime = std::max(0.0f, c.launchTime - endTime_);
  }
  if (f.launched && f.launch == engine::LaunchKind::None && endTime_ >= 0 &&
      v.lastLaunch().count > c.launchesAtGreen) {
    f.launch = v.lastLaunch().kind;
    f.launchRevs = v.lastLaunch().rpmFraction;
  }
  if (f.launched) {
    if (f.zeroTo100 < 0 && kmh >= 100)
      f.zeroTo100 =
          crossing(c.lastTime, c.lastSpeed * engine::kMsToKmh, clock_, kmh, 100) - c.launchTime;
    if (f.quarterMileTime < 0 && trackLength >= kQuarterMile && dist >= kQuarterMile && !settled_) {
      f.quarterMileTime =
          crossing(c.lastTime, c.lastDistance, clock_, dist, kQuarterMile) - c.launchTime;
      f.quarterMileSpeed = kmh;
    }
    if (f.finishTime < 0 && dist >= trackLength && !settled_) {
      float at = crossing(c.lastTime, c.lastDistance, clock_, dist, trackLength);
      f.finishTime = at - c.launchTime;
      f.raceTime = endTime_ >= 0 ? at - endTime_ : -1;
      f.finishSpeed = kmh;
    }
  }
  const float dt = clock_ - c.lastTime;
  c.accel = dt > 0 ? (v.speed() - c.lastSpeed) / dt : 0;
  c.lastTime = clock_;
  c.lastSpeed = v.speed();
  c.lastDistance = dist;
}

void RaceRecorder::project(Car& c) {
  // The result has slowed both cars; a car short of the line gets the time it was on course
  // for, from where it was and how it was gaining speed. One that was slowing down never gets
  // there.
  RaceFigures& f = c.figures;
  if (!c.controller || !f.launched || f.finishTime >= 0 || endTime_ < 0) return;
  const float left = trackLength - c.lastDistance;
  const float v = c.lastSpeed;
  // How it was gaining speed over the last half second: a car on its limiter holds its speed,
  // one braked by a blown engine loses it.
  float a = c.accel;
  if (f.trace.size() > 1) {
    const TraceSample& now = f.trace.back();
    const TraceSample& then = f.trace[f.trace.size() > 25 ? f.trace.size() - 26 : 0];
    if (now.time > then.time)
      a = (now.speedKmh - then.speedKmh) / engine::kMsToKmh / (now.time - then.time);
  }
  if (left <= 0 || v <= 1 || a < -0.5f || !c.controller->engineRunning()) return;
  a = std::max(a, 0.0f);
  // When it would have been `d` metres from the line, and how fast.
  auto reach = [&](float d, float& speedKmh) {
    const float gap = d - c.lastDistance;
    const float t = a > 1e-3f ? (-v + std::sqrt(v * v + 2 * a * gap)) / a : gap / v;
    speedKmh = (v + a * t) * engine::kMsToKmh;
    return c.lastTime + t;
  };
  const float at = reach(trackLength, f.finishSpeed);
  f.finishTime = at - c.launchTime;
  f.raceTime = at - endTime_;
  if (f.quarterMileTime < 0 && trackLength >= kQuarterMile)
    f.quarterMileTime = reach(kQuarterMile, f.quarterMileSpeed) - c.launchTime;
  f.estimated = true;
}

std::string RaceRecorder::summary() const {
  const RaceFigures& f = player();
  auto line = [](const char* what, float v, const char* unit) {
    char buf[64];
    if (v < 0)
      std::snprintf(buf, sizeof buf, "%s  -\n", what);
    else
      std::snprintf(buf, sizeof buf, "%s  %.2f %s\n", what, v, unit);
    return std::string(buf);
  };
  std::string s;
  s += line("Reaction", f.reactionTime, "s");
  s += line("0-100 km/h", f.zeroTo100, "s");
  if (trackLength >= kQuarterMile) {
    s += line("Quarter mile", f.quarterMileTime, "s");
    s += line("Quarter mile speed", f.quarterMileTime < 0 ? -1 : f.quarterMileSpeed, "km/h");
  }
  s += line("Finish", f.finishTime, "s");
  s += line("Finish speed", f.finishTime < 0 ? -1 : f.finishSpeed, "km/h");
  s += line("Top speed", f.topSpeed, "km/h");
  s += line("Peak heat", f.peakHeat, "");
  s.pop_back();
  return s;
}

}  // namespace game
