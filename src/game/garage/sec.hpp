#pragma once
// Opens the paint or rim panel of the vehicle on show, and keeps the gauge needles hidden.
#include <array>

#include "platform/core/object.hpp"

namespace game {

class sec : public engine::Script {
 public:
  engine::GameObject* ibreler = nullptr;
  std::array<engine::GameObject*, 20> obj{};   // obj[0] is obj1, named with vehicle label 1
  std::array<engine::GameObject*, 20> car{};   // car[0] is car1, the paint panel of vehicle 1
  std::array<engine::GameObject*, 20> objt{};  // objt[0] is objt1, the gate of rim panel 1
  std::array<engine::GameObject*, 20> well{};  // well[0] is well1, the rim panel of vehicle 1

  void update() override;
  void boyaAc();
  void jantAc();
};

}  // namespace game
