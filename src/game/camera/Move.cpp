/*
 * Moves the object a fixed fraction of the remaining way per update and picks the next target once
 * it is near enough. start disables the script for unusable lists, so update can index them
 * unchecked.
 */
#include "game/camera/Move.hpp"

#include <string>

#include "platform/core/log.hpp"

namespace game {

void Move::start() {
  // A path without points, or with fewer orientations than points, has nothing to follow.
  if (points.empty() || orients.size() < points.size()) {
    log().debug("Move " + gameObject().name() + ": points " + std::to_string(points.size()) +
                " orients " + std::to_string(orients.size()));
    setEnabled(false);
    return;
  }
  targetPos = points[0];
  targetOr = orients[0];
  indexp = indexo = 0;
}

bool Move::V3Equal(engine::Vec3 a, engine::Vec3 b) const {
  return engine::sqrMagnitude(a - b) < accuracy;
}

void Move::update() {
  engine::Transform& t = transform();
  currentPosiition = t.position();
  // Easing only approaches the target, so arrival needs a tolerance: an accuracy of 0.25 means
  // within 0.5 units, while 0 would never pass.
  if (engine::sqrMagnitude(currentPosiition - targetPos) < accuracy) {
    const int n = static_cast<int>(points.size());
    // Both indices wrap at the number of points, which keeps them paired: with three points they
    // run 0, 1, 2, 0.
    indexp = indexp + 1 < n ? indexp + 1 : 0;
    targetPos = points[indexp];
    indexo = indexo + 1 < n ? indexo + 1 : 0;
    targetOr = orients[indexo];
  }
  t.setPosition(currentPosiition + (targetPos - currentPosiition) * 0.01f);
  t.setRotation(engine::lerpQuat(t.rotation(), engine::euler(targetOr), 0.01f));
}

}  // namespace game
