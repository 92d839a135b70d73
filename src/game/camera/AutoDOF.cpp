/*
 * Casts a ray along the camera's view on each fixed update and eases the effect's focalLength
 * towards the hit distance. awake has to run first, since the other callbacks use the pointers it
 * stores.
 */
#include "game/camera/AutoDOF.hpp"

#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render.hpp"

namespace game {

void AutoDOF::awake() {
  // The object must carry a camera and the effect; missing ones are added.
  if (!getComponent<engine::Camera>()) gameObject().addComponent<engine::Camera>();
  dof = getComponent<engine::DepthOfField>();
  if (!dof) dof = &gameObject().addComponent<engine::DepthOfField>();
  cameraTransform = &transform();
}

void AutoDOF::start() {
  if (!dof->enabled()) setEnabled(false);
}

void AutoDOF::onEnable() {
  dof->setEnabled(true);
}

void AutoDOF::onDisable() {
  dof->setEnabled(false);
}

void AutoDOF::fixedUpdate() {
  engine::RaycastHit hit;
  if (!scene().physics().raycast(cameraTransform->position(), cameraTransform->forward(), hit))
    return;
  // With delay 1 and a deltaTime of 0.02, a value of 10 moves to 10.2 for a hit at 20; a miss
  // leaves it unchanged.
  dof->focalLength = engine::lerp(dof->focalLength, hit.distance, time().deltaTime * delay);
}

}  // namespace game
