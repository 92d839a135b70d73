#pragma once
// Eases the depth-of-field focal length towards a value and, by default, back and forth.
#include "platform/core/object.hpp"
#include "platform/effects/depth_of_field.hpp"

namespace game {

class lerpDOF : public engine::Script {
 public:
  float startFL = 0;  // the other end; 0 takes the effect's own starting focal length
  float lerpTo = 8;
  float damping = 0.25f;
  float Optimizer = 0.25f;  // arrival tolerance
  bool PingPong = true;     // swap ends on arrival instead of stopping

  void awake() override;
  void update() override;

 private:
  engine::DepthOfField* dof = nullptr;
};

}  // namespace game
