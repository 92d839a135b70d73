/*
 * Shows a notice for each blown engine while the race is undecided, and ends the race without a
 * winner once both blasts have stayed visible long enough. After a decision, here or at the
 * finish, update only keeps the notices hidden.
 */
#include "game/race/RaceWatchdog.hpp"

#include <algorithm>

#include "game/race/fihinish.hpp"
#include "platform/core/time.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace game {

namespace {

bool shown(const engine::GameObject* o) {
  return o && o->activeInHierarchy();
}

void kill(engine::GameObject* car) {
  if (auto* c = engine::componentOf<engine::VehicleController>(car)) c->killEngine();
}

}  // namespace

void RaceWatchdog::start() {
  setActive(noContest, false);
  setActive(blownNotice, false);
  setActive(rivalNotice, false);
}

bool RaceWatchdog::playerBlown() const {
  return shown(playerBlast);
}
bool RaceWatchdog::enemyBlown() const {
  return shown(enemyBlast);
}

void RaceWatchdog::update() {
  const bool decided = finishLine && finishLine->decided();
  if (ended_ || decided) {
    setActive(blownNotice, false);
    setActive(rivalNotice, false);
    return;
  }
  if (playerBlown()) setActive(blownNotice, true);
  if (enemyBlown()) setActive(rivalNotice, true);
  if (!playerBlown() || !enemyBlown()) {
    // Both blasts must show without a break; if either goes out of sight, the wait starts over.
    bothFor_ = 0;
    return;
  }
  bothFor_ += time().deltaTime;
  // An endDelay of 5 still ends the race after 2 s.
  if (bothFor_ < std::min(endDelay, 2.0f)) return;
  // Nobody can finish: the result, without a winner, and the finish can no longer decide.
  ended_ = true;
  setActive(blownNotice, false);
  setActive(rivalNotice, false);
  if (finishLine) finishLine->gameObject().setActive(false);
  kill(findWithTag("PlayerLog"));
  kill(findWithTag("Enemya"));
  setActive(resultPanel, true);
  setActive(noContest, true);
}

}  // namespace game
