#pragma once
// Garage camera: a sideways drag turns this object about the world's vertical axis through
// its own position, faster the farther the pointer is from where the press began.
#include "platform/core/object.hpp"

namespace game {

class cameraRotation : public engine::Script {
 public:
  float turnSpeed = 4;  // degrees per unit of viewport offset, per frame
  float panSpeed = 4;   // kept for the scene; nothing reads it
  float zoomSpeed = 4;  // kept for the scene; nothing reads it

  void update() override;
  void kapali() { turnSpeed = 0; }
  void acik() { turnSpeed = 40; }

 private:
  engine::Vec3 mouseOrigin{0, 0, 0};  // pointer at the last press of button 0, 1 or 2
  bool isPanning = false;             // set by button 1, never read
  bool isRotating = false;
  bool isZooming = false;  // never set or read
};

}  // namespace game
