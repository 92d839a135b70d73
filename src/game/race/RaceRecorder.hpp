#pragma once
// Figures of one race for the result screen, kept apart from the race's own scripts: reaction,
// launch, 0-100 km/h, quarter mile, finish, top speed, peak heat and a trace of every physics
// step, for both cars.
#include <string>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/vehicle/drivetrain.hpp"

namespace engine {
class VehicleController;
class Text;
}  // namespace engine

namespace game {

class startTimer;

struct TraceSample {
  float time;  // s since the green light (negative before it)
  float speedKmh;
  float rpm;
  int gear;
  float heat;
};

struct RaceFigures {
  // Times in seconds; a negative value means "not reached".
  float reactionTime = -1;  // from the green light to leaving the line
  bool launched = false;
  engine::LaunchKind launch = engine::LaunchKind::None;  // how it moved off
  float launchRevs = 0;                                  // share of the limiter it moved off on
  float zeroTo100 = -1;                                  // from leaving the line
  float quarterMileTime = -1;
  float quarterMileSpeed = 0;  // km/h
  float finishTime = -1;       // from leaving the line to the finish (elapsed time)
  float finishSpeed = 0;       // km/h at the line (trap speed)
  float raceTime = -1;         // from the green light to the finish
  bool estimated = false;      // the finish came after the result: its time is projected
  float topSpeed = 0;          // km/h
  float peakHeat = 0;
  std::vector<TraceSample> trace;
};

class RaceRecorder : public engine::Script {
 public:
  static constexpr float kQuarterMile = 402.336f;  // m
  static constexpr size_t kMaxTrace = 50 * 180;    // three minutes of physics steps

  // Its physics step runs before the cars' own, so it sees each step's outcome whole.
  int executionOrder() const override { return -200; }

  startTimer* countdown = nullptr;      // the race's countdown; without it the race starts at once
  float trackLength = 400;              // m from the line to the finish
  engine::Text* figuresText = nullptr;  // the player's figures, written when they are shown
  engine::GameObject* resultPanel = nullptr;  // once it shows, figuresText is kept up to date

  void fixedUpdate() override;
  void update() override;

  const RaceFigures& player() const { return cars_[0].figures; }
  const RaceFigures& opponent() const { return cars_[1].figures; }
  bool countdownOver() const { return endTime_ >= 0; }
  // The result shows and every car's finish is known or projected (or out of reach).
  bool settled() const { return settled_; }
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
    int launchesAtGreen = 0;
    float lastSpeed = 0;  // m/s
    float lastDistance = 0;
    float lastTime = 0;
    float accel = 0;  // m/s², over the last step
    RaceFigures figures;
  };
  void track(Car& car);
  void project(Car& car);

  Car cars_[2]{Car{"PlayerLog"}, Car{"Enemya"}};
  float clock_ = 0;
  float endTime_ = -1;
  bool settled_ = false;
  bool shownDecided_ = false;
  bool shownFinish_ = false;
};

}  // namespace game
