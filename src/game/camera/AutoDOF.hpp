#pragma once
// Keeps the depth-of-field focus on whatever lies straight ahead of the camera.
#include "platform/core/object.hpp"
#include "platform/effects/depth_of_field.hpp"

namespace game {

class AutoDOF : public engine::Script {
 public:
  float delay = 1;  // 0.1..10: how fast the focus follows the measured distance

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void fixedUpdate() override;  // focus following

 private:
  engine::Transform* cameraTransform = nullptr;
  engine::DepthOfField* dof = nullptr;
};

}  // namespace game
