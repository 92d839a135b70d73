#pragma once
// The driver's gauges: speed, gear, a rev bar with the shift light at the best shift point,
// engine heat with the danger zone from the car's overheat threshold, nitrous left, the start
// lights, and for a moment how the launch and each manual change up went.
#include <array>

#include "platform/core/object.hpp"

namespace engine {
class Text;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class baslaAracec;
class startTimer;
class RaceRecorder;

enum class ShiftRating { Perfect, Good, Early, Late };
// Perfect within 3% of the best shift revs, good within 8%, else early or late.
ShiftRating rateShift(float rpm, float bestRpm);
const char* shiftRatingText(ShiftRating r);

class RaceHud : public engine::Script {
 public:
  // After the race set-up and the countdown have found the cars.
  int executionOrder() const override { return 15; }

  baslaAracec* setup = nullptr;  // the player's overheat threshold
  startTimer* countdown = nullptr;

  engine::Text* speed = nullptr;
  engine::Text* gear = nullptr;
  engine::Text* rpm = nullptr;
  // Bars: each fill is left-aligned in its track and as wide as its share of barWidth.
  float barWidth = 400;
  engine::RectTransform* revFill = nullptr;
  engine::RectTransform* shiftMark = nullptr;   // at the best shift revs of the gear
  engine::RectTransform* launchZone = nullptr;  // the best launch revs, shown at the line
  engine::Image* shiftLight = nullptr;          // lit at and past the shift point
  float heatBarWidth = 200;
  engine::Text* heat = nullptr;
  engine::RectTransform* heatFill = nullptr;
  engine::RectTransform* heatDanger = nullptr;  // from the threshold to the end of the bar
  float nitroBarWidth = 100;
  engine::GameObject* nitroGroup = nullptr;  // shown when nitrous is fitted
  engine::RectTransform* nitroFill = nullptr;
  engine::Text* nitrous = nullptr;
  engine::GameObject* startLights = nullptr;
  std::array<engine::Image*, 4> lights{};  // three ambers and the green
  // The race's progress: each car's marker along a track of progressWidth, the finish at the
  // recorder's distance (the venue may move its finish line).
  const RaceRecorder* recorder = nullptr;
  float progressWidth = 400;
  engine::RectTransform* playerMarker = nullptr;
  engine::RectTransform* opponentMarker = nullptr;
  engine::Text* launchRating = nullptr;
  engine::Text* shiftRating = nullptr;
  float ratingTime = 1.5f;  // s a rating stays up

  void start() override;
  void update() override;

  // The heat scale of the bar.
  float heatLow() const { return 50; }
  float heatHigh() const;

 private:
  engine::GameObject* car_ = nullptr;
  engine::GameObject* rival_ = nullptr;
  engine::Vec3 carLine_{0, 0, 0}, rivalLine_{0, 0, 0};
  int shifts_ = -1;
  float launchShown_ = -1, shiftShown_ = -1;
  bool launchDone_ = false;
  int greenLaunches_ = -1;  // moves off before the green light
};

}  // namespace game
