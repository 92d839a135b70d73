#pragma once
#include "platform/core/object.hpp"

namespace engine {

// A camera image effect that blurs by distance from the focal length. Its enabled flag is the
// on/off switch; the front end draws it for the camera it sits on.
class DepthOfField : public Behaviour {
 public:
  float focalLength = 10;  // world units from the camera where the image is sharp
  float focalSize = 0.6f;  // depth of the sharp band, world units
  float aperture = 0.5f;   // strength of the blur, 0..1
};

}  // namespace engine
