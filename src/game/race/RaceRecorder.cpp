#include "game/race/RaceRecorder.hpp"

#include <algorithm>
#include <cstdio>

#include "game/race/startTimer.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/ui.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace game {

namespace {

// When a value that rose from a to b over [t0, t1] passed x.
constexpr float kJumpDistance = 1.0f;  // m; creeping up to a barrier is not a start

float crossing(float t0, float a, float t1, float b, float x) {
  return b > a ? t0 + (t1 - t0) * (x - a) / (b - a) : t1;
}

}  // namespace

void RaceRecorder::update() {
  bool over = countdown ? countdown->ended() : true;
  if (over && endTime_ < 0) {
    endTime_ = clock_;
    for (Car& c : cars_)
      if (c.figures.launched) c.figures.reactionTime = c.launchTime - endTime_;
  }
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
  for (Car& c : cars_) track(c);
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

  if (f.trace.size() < kMaxTrace)
    f.trace.push_back({clock_, kmh, v.rpm(), v.gear(), v.engineHeat()});
  f.topSpeed = std::max(f.topSpeed, kmh);
  f.peakHeat = std::max(f.peakHeat, v.engineHeat());

  // Leaving the line: moving once the countdown is over, or clearly gone before it (a jump).
  if (!f.launched && kmh > 0.5f && (endTime_ >= 0 || dist > kJumpDistance)) {
    f.launched = true;
    c.launchTime = crossing(c.lastTime, c.lastSpeed, clock_, kmh, 0.5f);
    if (endTime_ >= 0) f.reactionTime = c.launchTime - endTime_;
  }
  if (f.launched) {
    if (f.zeroTo100 < 0 && kmh >= 100)
      f.zeroTo100 = crossing(c.lastTime, c.lastSpeed, clock_, kmh, 100) - c.launchTime;
    if (f.quarterMileTime < 0 && trackLength >= kQuarterMile && dist >= kQuarterMile) {
      f.quarterMileTime =
          crossing(c.lastTime, c.lastDistance, clock_, dist, kQuarterMile) - c.launchTime;
      f.quarterMileSpeed = kmh;
    }
    if (f.finishTime < 0 && dist >= trackLength) {
      f.finishTime = crossing(c.lastTime, c.lastDistance, clock_, dist, trackLength) - c.launchTime;
      f.finishSpeed = kmh;
    }
  }
  c.lastTime = clock_;
  c.lastSpeed = kmh;
  c.lastDistance = dist;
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
  s += line("Reaction", f.reactionTime < 0 && f.launched ? 0 : f.reactionTime, "s");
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
