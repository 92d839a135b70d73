#include "game/race/ChaseCamera.hpp"

#include <algorithm>

#include "platform/core/time.hpp"

namespace game {

void ChaseCamera::lateUpdate() {
  if (!target_ || !target_->activeInHierarchy()) target_ = findWithTag(targetTag);
  if (!target_) return;
  engine::Transform& car = target_->transform();
  engine::Vec3 want = car.position() + car.rotation() * offset;
  engine::Transform& self = transform();
  // First sight: jump there; then ease after the car so that speed reads as distance.
  float k = placed_ ? std::min(1.0f, follow * time().deltaTime) : 1.0f;
  placed_ = true;
  self.setPosition(engine::lerp(self.position(), want, k));
  self.lookAt(car.position() + car.forward() * lookAhead + engine::Vec3(0, 0.8f, 0));
}

}  // namespace game
