/*
 * Turns the object while the left button is held, by the pointer's offset from mouseOrigin. That
 * origin stays put during the drag, so a pointer held still off-centre keeps turning the object.
 */
#include "game/camera/cameraRotation.hpp"

#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/render/render.hpp"

namespace game {

void cameraRotation::update() {
  const engine::Input& in = input();
  if (in.getMouseButtonDown(0)) {
    mouseOrigin = in.mousePosition3();
    isRotating = true;
  }
  if (in.getMouseButtonDown(1)) {
    mouseOrigin = in.mousePosition3();
    isPanning = true;
  }
  // The buttons share one origin, so pressing another one during a drag measures the offset from
  // there.
  if (in.getMouseButtonDown(2)) mouseOrigin = in.mousePosition3();

  if (!in.getMouseButton(0)) {
    isRotating = false;
    return;
  }
  if (isRotating) {
    engine::Vec3 offset = in.mousePosition3() - mouseOrigin;
    // Without a main camera there is no viewport to measure the drag against.
    engine::Camera* cam = engine::Camera::main(scene());
    if (!cam) return;
    engine::Vec3 pos = cam->screenToViewportPoint(offset);
    // An offset of 0.1 viewport widths at turnSpeed 4 gives 0.4 degrees per update; at 0 the drag
    // is still tracked but turns nothing.
    transform().rotateAround(transform().position(), engine::kUp, pos.x * turnSpeed);
  }
}

}  // namespace game
