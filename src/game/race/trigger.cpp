#include "game/race/trigger.hpp"

#include "platform/core/time.hpp"

namespace game {

void trigger::update() {
  // A fixed 100 degrees a frame: the spin follows the frame rate.
  if (tenten)
    tenten->transform().rotate(engine::Vec3(0, 100, time().deltaTime * 0), engine::Space::Self);
}

}  // namespace game
