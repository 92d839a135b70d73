/*
 * Shows one of five object groups according to a single stored style number. A button only sets
 * and saves the number; the groups follow on the next update(), which reapplies them all.
 */
#include "game/custom/JantDeistir.hpp"

#include <string>

#include "game/state/keys.hpp"
#include "platform/core/log.hpp"
#include "platform/store/pref_store.hpp"

namespace game {

void JantDeistir::start() {
  jant = store().getFloat(keys::jant);
  applyGroups(false);
}

void JantDeistir::update() {
  applyGroups(true);
}

void JantDeistir::applyGroups(bool storeEach) {
  for (int i = 0; i < 5; ++i) {
    // After butn(2), 2.0 matches only group 2; a stored value such as 7 or 1.5 matches none and
    // hides every group.
    const bool chosen = jant == static_cast<float>(i);
    for (engine::GameObject* o : jantler[i]) {
      if (!o) continue;
      o->setActive(chosen);
      if (storeEach) store().setFloat(keys::jant, jant);
    }
  }
}

// The debug text numbers the buttons from 1 while the styles count from 0.
void JantDeistir::butn(int k) {
  jant = static_cast<float>(k);
  store().setFloat(keys::jant, static_cast<float>(k));
  log().debug("buton " + std::to_string(k + 1));
}

void JantDeistir::Butn0() {
  butn(0);
}
void JantDeistir::Butn1() {
  butn(1);
}
void JantDeistir::Butn2() {
  butn(2);
}
void JantDeistir::Butn3() {
  butn(3);
}
void JantDeistir::Butn4() {
  butn(4);
}

}  // namespace game
