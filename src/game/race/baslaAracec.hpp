#pragma once
// Race set-up of a venue: the player's car, a drawn opponent, the overheat threshold, the small
// bonus to one side; then, every frame, the overheat explosions and the bought upgrades.
#include <array>
#include <vector>

#include "platform/core/object.hpp"

namespace engine {
class VehicleController;
}

namespace game {

class baslaAracec : public engine::Script {
 public:
  // Its start must come before the countdown's, which finds the cars activated here.
  int executionOrder() const override { return -10; }

  std::vector<engine::GameObject*> motoGp;    // the player's cars, index as in "secili"
  std::vector<engine::GameObject*> motoGpAI;  // the opponents; the special venue uses [20]
  int secildi = 0;

 private:
  engine::VehicleController* uprageCars = nullptr;
  engine::VehicleController* Enemys = nullptr;

 public:
  std::array<int, 5> uprages{};  // uprages[0] is uprages1

 private:
  float playerYan = 0;
  float EnemyYan = 0;
  int randomRanc = 0;
  int randomRancer = 0;
  int coopisi = 0;

 public:
  engine::GameObject* carsLo = nullptr;
  engine::GameObject* carsLoenemys = nullptr;

 private:
  bool sSpeed = true;
  bool sTorque = true;

 public:
  engine::GameObject* bomPlayer = nullptr;
  engine::GameObject* bomSes = nullptr;
  engine::GameObject* bomAlev = nullptr;
  engine::GameObject* bomSprit = nullptr;
  engine::GameObject* bomEnemy = nullptr;
  engine::GameObject* bomAlevE = nullptr;

  void start() override;
  void update() override;
  void isinmaAsimiPlayer() {}
  void isinmaAsimiAI() {}

  // Read-only views of the draws, for the result screen and tests.
  float playerFlag() const { return playerYan; }
  float enemyFlag() const { return EnemyYan; }
  int opponentIndex() const { return randomRanc; }
  int bonusDraw() const { return randomRancer; }
  int threshold() const { return coopisi; }

  // Overheat threshold of the player's car by its index 0..19.
  static int thresholdOf(int vehicle);
};

}  // namespace game
