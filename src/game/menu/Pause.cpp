/*
 * Loads the scene named "1", as opeScenee::openMenu() does.
 */
#include "game/menu/Pause.hpp"

#include "platform/core/engine.hpp"

namespace game {

void Pause::menugit() {
  sceneManager().loadScene("1");
}

}  // namespace game
