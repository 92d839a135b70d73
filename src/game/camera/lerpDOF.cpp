#include "game/camera/lerpDOF.hpp"

#include <utility>

#include "platform/core/time.hpp"

namespace game {

void lerpDOF::awake() {
  // The object must carry the effect; a missing one is added.
  dof = getComponent<engine::DepthOfField>();
  if (!dof) dof = &gameObject().addComponent<engine::DepthOfField>();
  if (startFL == 0) startFL = dof->focalLength;
}

void lerpDOF::update() {
  dof->focalLength = engine::lerp(dof->focalLength, lerpTo, time().smoothDeltaTime * damping);
  if (dof->focalLength > lerpTo - Optimizer && dof->focalLength < lerpTo + Optimizer) {
    if (PingPong)
      std::swap(startFL, lerpTo);
    else
      setEnabled(false);
  }
}

}  // namespace game
