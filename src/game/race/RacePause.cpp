/*
 * Opens and closes the pause panel, saving the clock and mute state on open and restoring them on
 * resume.
 */
#include "game/race/RacePause.hpp"

#include "platform/audio/audio.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"

namespace game {

void RacePause::start() {
  setActive(panel, false);
}

void RacePause::update() {
  if (!input().getKeyDown(engine::Key::Escape)) return;
  // Checked first, so Esc closes an open panel before the result screen is considered.
  if (paused_)
    resume();
  else if (resultPanel && resultPanel->activeInHierarchy())
    resultBack ? resultBack() : void();
  else
    open();
}

void RacePause::open() {
  // A second open would save the stopped clock as the state to restore.
  if (paused_ || (resultPanel && resultPanel->activeInHierarchy())) return;
  paused_ = true;
  timeScale_ = time().timeScale;
  muted_ = audio().muted();
  time().timeScale = 0;
  audio().setMuted(true);
  setActive(panel, true);
}

void RacePause::resume() {
  if (!paused_) return;
  paused_ = false;
  time().timeScale = timeScale_;
  audio().setMuted(muted_);
  setActive(panel, false);
}

void RacePause::onDestroy() {
  // Leaving from the panel (restart, menu) must not take a stopped clock or silence along.
  resume();
}

}  // namespace game
