#pragma once
// The result panel's figures once the race is over: both cars' times (or "did not finish") and
// the margin, the player's reaction, launch, 0-100 km/h, quarter mile (or the strip's length)
// with the trap speed, top speed and peak heat, the prize, a plot of both cars' speed, and the
// personal best of this venue and vehicle, kept in the save and announced when beaten.
#include <vector>

#include "platform/core/object.hpp"

namespace engine {
class Text;
class RectTransform;
}  // namespace engine

namespace game {

class RaceRecorder;
class RaceWatchdog;
class fihinish;
class baslaAracec;

class RaceResult : public engine::Script {
 public:
  // After the finish, the watchdog and the recorder.
  int executionOrder() const override { return 30; }

  RaceRecorder* recorder = nullptr;
  RaceWatchdog* watchdog = nullptr;
  fihinish* finishLine = nullptr;
  baslaAracec* setup = nullptr;  // the player's vehicle
  engine::GameObject* resultPanel = nullptr;

  engine::Text* prize = nullptr;
  engine::Text* playerTime = nullptr;
  engine::Text* opponentTime = nullptr;
  engine::Text* margin = nullptr;
  engine::Text* reaction = nullptr;
  engine::Text* launch = nullptr;
  engine::Text* zeroTo100 = nullptr;
  engine::Text* distanceTitle = nullptr;  // "Quarter mile" or the strip's length
  engine::Text* distanceTime = nullptr;
  engine::Text* trapSpeed = nullptr;
  engine::Text* topSpeed = nullptr;
  engine::Text* peakHeat = nullptr;
  engine::Text* best = nullptr;       // the personal best, or its news
  engine::Text* plotScale = nullptr;  // top of the speed axis
  engine::Text* plotTime = nullptr;   // end of the time axis
  // Dots of the plot, left to right, placed in a plot area of plotWidth x plotHeight.
  std::vector<engine::RectTransform*> playerPlot;
  std::vector<engine::RectTransform*> opponentPlot;
  float plotWidth = 400, plotHeight = 200;

  void update() override;

  bool shown() const { return shown_; }
  bool newBest() const { return newBest_; }

 private:
  void show();
  bool shown_ = false;
  bool newBest_ = false;
};

}  // namespace game
