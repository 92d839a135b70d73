/*
 * Plays the wired click sound, or does nothing without one.
 */
#include "game/race/buttonSound.hpp"

#include "platform/audio/audio.hpp"

namespace game {

void buttonSound::btnAc() {
  if (btnsesi) btnsesi->play();
}

}  // namespace game
