#include "game/race/AIcolor.hpp"

#include "platform/core/random.hpp"

namespace game {

void AIcolor::start() {
  aiColor = random().range(35);
}

void AIcolor::update() {
  // A short list has no material at the drawn index: the body keeps what it has.
  if (aiColor < 0 || aiColor >= static_cast<int>(aiRed.size())) return;
  if (auto* r = getComponent<engine::MeshRenderer>())
    r->setMaterial(aiRed[static_cast<size_t>(aiColor)]);
}

}  // namespace game
