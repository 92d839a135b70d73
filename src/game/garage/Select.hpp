#pragma once
// Opens the general panel of the vehicle on show.
#include <array>

#include "platform/core/object.hpp"

namespace game {

class Select : public engine::Script {
 public:
  std::array<engine::GameObject*, 20> obj{};  // obj[0] is obj1, named with vehicle label 1
  std::array<engine::GameObject*, 20> car{};  // car[0] is car1, the general panel of vehicle 1

  void sec();
};

// Shared by Select and sec: vehicle K is on show when its object is active in the scene and
// carries label K.
bool vehicleOnShow(const engine::GameObject* o, int k);

}  // namespace game
