#pragma once
// Vector and rotation helpers in the engine's conventions: x right, y up, z forward
// (left-handed), angles in degrees, Euler angles applied z first, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

inline Quat identityQuat() {
  return Quat(1, 0, 0, 0);
}

// Rotation by `degrees` about `axis` (need not be unit length). A positive angle about the up
// axis turns forward toward right.
Quat angleAxis(float degrees, Vec3 axis);
// Euler angles in degrees (x, y, z): z first, then x, then y.
Quat euler(Vec3 degrees);
inline Quat euler(float x, float y, float z) {
  return euler(Vec3(x, y, z));
}
// The inverse of euler(): each angle in [0, 360).
Vec3 eulerAngles(Quat q);
// Unsigned angle in degrees between two vectors; 0 when either is (nearly) zero.
float angleBetween(Vec3 a, Vec3 b);
// Component-wise interpolation then normalisation, along the shorter arc; t clamped to [0, 1].
Quat lerpQuat(Quat a, Quat b, float t);
inline float clamp01(float t) {
  return t < 0 ? 0 : (t > 1 ? 1 : t);
}
// Linear interpolation with the fraction clamped to [0, 1].
inline float lerp(float a, float b, float t) {
  return a + (b - a) * clamp01(t);
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * clamp01(t);
}
inline float sqrMagnitude(Vec3 v) {
  return glm::dot(v, v);
}

}  // namespace engine
