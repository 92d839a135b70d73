#include "platform/core/math.hpp"

#include <cmath>

namespace engine {

namespace {
float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Quat angleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  if (len < 1e-12f) return identityQuat();
  return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat euler(Vec3 d) {
  return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

Vec3 eulerAngles(Quat q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; the rotation is Ry * Rx * Rz, whose row 1, column 2 is -sin(x).
  auto r = [&](int row, int col) { return m[col][row]; };
  float sx = -r(1, 2);
  sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(r(0, 2), r(2, 2));
    z = std::atan2(r(1, 0), r(1, 1));
  } else {
    // Looking straight up or down: the z turn folds into y.
    z = 0;
    y = std::atan2(-r(2, 0), r(0, 0));
  }
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

float angleBetween(Vec3 a, Vec3 b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-15f || lb < 1e-15f) return 0;
  float c = glm::dot(a, b) / (la * lb);
  c = c > 1 ? 1 : (c < -1 ? -1 : c);
  return glm::degrees(std::acos(c));
}

Quat lerpQuat(Quat a, Quat b, float t) {
  t = clamp01(t);
  // q and -q are the same rotation; take the one on a's side so the blend never passes
  // through zero or goes the long way round.
  if (glm::dot(a, b) < 0) b = -b;
  Quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
         a.z + (b.z - a.z) * t);
  float len = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
  if (len < 1e-12f) return identityQuat();
  return Quat(r.w / len, r.x / len, r.y / len, r.z / len);
}

}  // namespace engine
