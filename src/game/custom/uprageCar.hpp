#pragma once
// Performance upgrades: five one-time upgrades bought with coins, shown as owned or not, and
// applied to the vehicle on the upgrade screen.
#include <array>

#include "platform/core/object.hpp"
#include "platform/ui/ui.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace game {

class uprageCar : public engine::Script {
 private:
  engine::VehicleController* uprageCars = nullptr;

 public:
  std::array<engine::GameObject*, 5> aktif{};  // aktif[0] is aktif1; shown while not owned
  std::array<engine::GameObject*, 5> pasif{};  // pasif[0] is pasif1; shown once owned
  engine::GameObject* carsLo = nullptr;        // the vehicle whose controller gets the effects
  std::array<int, 5> uprages{};                // uprages[0] is uprages1; 1 = owned

 private:
  std::array<float, 5> up{8000, 8000, 8000, 8000, 8000};  // up[0] is up1; prices in coins
  float score = 0;

 public:
  engine::Text* scoreText = nullptr;
  engine::GameObject* satinaliy = nullptr;
  engine::GameObject* alamazsin = nullptr;

 private:
  int hangisi = 0;  // the upgrade the confirmation panel is for, 1..5; 0 for none

 public:
  void start() override;
  void update() override;  // the balance refresh
  void uprageCar1() { choose(1); }
  void uprageCar2() { choose(2); }
  void uprageCar3() { choose(3); }
  void uprageCar4() { choose(4); }
  void uprageCar5() { choose(5); }
  void alUprage();
  void ekleCoin();

 private:
  void choose(int n);
  void showOwned(int n, bool owned);
  void applyEffect(int n);
};

}  // namespace game
