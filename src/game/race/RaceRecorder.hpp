#pragma once
// Figures of one race for the result screen, kept apart from the race's own scripts: reaction,
// 0-100 km/h, quarter mile, finish, top speed, peak heat and a trace of every physics step.
#include <string>
#include <vector>

#include "platform/core/object.hpp"

namespace engine {
class VehicleController;
class Text;
}  // namespace engine

namespace game {

class startTimer;

struct TraceSample {
  float time;  // s since the recorder started
  float speedKmh;
  float rpm;
  int gear;
  float heat;
};

struct RaceFigures {
  // Times in seconds; a negative value means "not reached".
  float reactionTime = -1;  // from the end of the countdown to leaving the line (< 0: jumped)
  bool launched = false;
  float zeroTo100 = -1;  // from leaving the line
  float quarterMileTime = -1;
  float quarterMileSpeed = 0;  // km/h
  float finishTime = -1;
  float finishSpeed = 0;  // km/h
  float topSpeed = 0;     // km/h
  float peakHeat = 0;
  std::vector<TraceSample> trace;
};

class RaceRecorder : public engine::Script {
 public:
  static constexpr float kQuarterMile = 402.336f;  // m
  static constexpr size_t kMaxTrace = 50 * 180;    // three minutes of physics steps

  // Runs after the race set-up has picked the cars.
  int executionOrder() const override { return 10; }

  startTimer* countdown = nullptr;      // the race's countdown; without it the race starts at once
  float trackLength = 400;              // m from the line to the finish
  engine::Text* figuresText = nullptr;  // the player's figures, written when they are shown
  engine::GameObject* resultPanel = nullptr;  // once it shows, figuresText is kept up to date

  void fixedUpdate() override;
  void update() override;

  const RaceFigures& player() const { return cars_[0].figures; }
  const RaceFigures& opponent() const { return cars_[1].figures; }
  bool countdownOver() const { return endTime_ >= 0; }
  // The player's figures as lines of text.
  std::string summary() const;

 private:
  struct Car {
    explicit Car(const char* t) : tag(t) {}
    const char* tag;
    engine::GameObject* object = nullptr;
    engine::VehicleController* controller = nullptr;
    engine::Vec3 line{0, 0, 0};
    engine::Vec3 ahead{0, 0, 1};
    float launchTime = -1;
    float lastSpeed = 0;
    float lastDistance = 0;
    float lastTime = 0;
    RaceFigures figures;
  };
  void track(Car& car);

  Car cars_[2]{Car{"PlayerLog"}, Car{"Enemya"}};
  float clock_ = 0;
  float endTime_ = -1;
  bool shownDecided_ = false;
  bool shownFinish_ = false;
};

}  // namespace game
