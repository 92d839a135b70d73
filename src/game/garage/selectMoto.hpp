#pragma once
// The vehicle shop: steps through the twenty-vehicle catalogue, buys and selects vehicles.
#include <array>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/ui/ui.hpp"

namespace game {

class selectMoto : public engine::Script {
 public:
  std::vector<engine::GameObject*> motoGp;  // the catalogue, vehicle i at element i; 20 long
  int secildi = 0;

 private:
  float score = 0;

 public:
  engine::GameObject* lockg = nullptr;
  engine::GameObject* cstomm = nullptr;
  engine::GameObject* alamazsin = nullptr;
  engine::GameObject* playy = nullptr;
  engine::Text* scoreText = nullptr;
  engine::Text* carPrice = nullptr;
  engine::GameObject* select = nullptr;
  engine::GameObject* buy = nullptr;
  engine::GameObject* satinalPanel = nullptr;
  std::array<int, 20> moto{};  // moto[0] is moto0; 0 = not owned

 private:
  std::array<int, 20> motoz{};  // motoz[0] is motoz0; prices in coins

 public:
  selectMoto();

  void start() override;
  void seletMotoN();
  void seletMotoPo();
  void kontrol();
  void satinal();
  void selectMotor();

 private:
  static bool inCatalogue(int i) { return i >= 0 && i < 20; }
  bool owned(int i) const;
  void showOwnedControls();
  void showVehicle(int i);
};

}  // namespace game
