#pragma once
// Follows the player's active car from behind and above.
#include "platform/core/object.hpp"

namespace game {

class ChaseCamera : public engine::Script {
 public:
  const char* targetTag = "PlayerLog";
  engine::Vec3 offset{0, 2.6f, -7.5f};  // in the car's own axes
  float lookAhead = 6;                  // m ahead of the car the camera looks at
  float follow = 8;                     // how fast it catches up, per second

  void lateUpdate() override;

 private:
  engine::GameObject* target_ = nullptr;
  bool placed_ = false;
};

}  // namespace game
