#pragma once
// The ten-second start countdown: names, the number, the timed switches of the last seconds,
// the opponent's engine held off until 2.5 s are left, and the end state once.
#include <string>
#include <vector>

#include "platform/core/object.hpp"

namespace engine {
class VehicleController;
class Text;
}  // namespace engine

namespace game {

class startTimer : public engine::Script {
 private:
  engine::VehicleController* uprageCars = nullptr;
  engine::VehicleController* uprageCarEnemys = nullptr;

 public:
  engine::GameObject* carsLo = nullptr;
  engine::GameObject* carsLoenemys = nullptr;
  engine::GameObject* box = nullptr;
  engine::GameObject* box2 = nullptr;
  engine::GameObject* y1 = nullptr;
  engine::GameObject* y2 = nullptr;
  engine::GameObject* y3 = nullptr;
  engine::GameObject* isik = nullptr;
  engine::GameObject* kamera1 = nullptr;
  engine::GameObject* kamera2 = nullptr;
  engine::GameObject* fnsh1 = nullptr;
  engine::GameObject* fnsh2 = nullptr;
  engine::GameObject* fnsh3 = nullptr;
  engine::GameObject* mesale1 = nullptr;
  engine::GameObject* mesale2 = nullptr;
  engine::GameObject* vsBar = nullptr;

 private:
  float timeLeft = 10;
  int sahnesecimi = 0;
  int lop = 0;

 public:
  engine::Text* text = nullptr;
  engine::Text* playerText = nullptr;
  engine::Text* enemyText = nullptr;

 private:
  int usersCount = 0;
  // The name shown, of the highest index; the stored names read on the way go to nameList_
  // (a huge count costs what the stored names cost).
  std::string userNames;
  std::vector<std::string> nameList_;

 public:
  engine::GameObject* gerisayim = nullptr;
  engine::Text* scoreText = nullptr;  // declared by the game, never shown

 private:
  float score = 0;  // declared by the game, never used

 public:
  void start() override;
  void update() override;

  // Read-only views for the race recorder and tests.
  float remaining() const { return timeLeft; }
  bool ended() const { return lop == 1; }
};

}  // namespace game
