/*
 * Counts down to the start and stages the scene around it. Start sets the waiting look and chooses
 * the finish; update refreshes the names, lowers timeLeft and acts as it passes each mark. Most of
 * these steps merely set a state and can repeat every frame, while lop limits the final switch to
 * one run.
 */
#include "game/race/startTimer.hpp"

#include "game/menu/user_names.hpp"
#include "game/state/keys.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/number_text.hpp"
#include "platform/core/time.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/ui.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace game {

void startTimer::start() {
  audio().setListenerVolume(1);

  setActive(gerisayim, false);
  lop = 0;
  setActive(vsBar, false);

  setActive(kamera1, true);
  setActive(kamera2, false);
  setActive(mesale1, false);
  setActive(mesale2, false);
  setActive(y1, false);
  setActive(y2, false);
  setActive(y3, false);

  carsLoenemys = findWithTag("Enemya");
  carsLo = findWithTag("PlayerLog");
  uprageCars = engine::componentOf<engine::VehicleController>(carsLo);
  uprageCarEnemys = engine::componentOf<engine::VehicleController>(carsLoenemys);

  // The opponent's engine stays off until update starts it at 2.5 s.
  if (uprageCarEnemys) uprageCarEnemys->killEngine();

  sahnesecimi = store().getInt(keys::Sahnesecimi);
  // A value other than 1, 2 or 3 leaves the finishes as the scene has them.
  if (sahnesecimi == 1) {
    setActive(fnsh1, true);
    setActive(fnsh2, false);
    setActive(fnsh3, false);
  } else if (sahnesecimi == 2) {
    setActive(fnsh1, false);
    setActive(fnsh2, true);
    setActive(fnsh3, false);
  } else if (sahnesecimi == 3) {
    setActive(fnsh1, false);
    setActive(fnsh2, false);
    setActive(fnsh3, true);
  }
}

void startTimer::update() {
  usersCount = store().getInt(keys::UsersCount, 0);
  if (usersCount >= 1) {
    userNames = readUserNames(store(), usersCount, nameList_);
    if (playerText) playerText->text = userNames;
  }
  if (enemyText) enemyText->text = store().getString(keys::RandomName, "");

  timeLeft = timeLeft - time().deltaTime;

  // Halves round to the even number, so 3.5 shows 4 and 2.5 shows 2.
  if (text) text->text = engine::formatFloat(engine::roundHalfEven(timeLeft));

  // From here y1, y2 and y3 come on a second apart, at 3, 2 and 1.
  if (timeLeft <= 3) {
    audio().setListenerVolume(1);
    setActive(gerisayim, true);
    setActive(mesale1, true);
    setActive(mesale2, true);
    setActive(y1, true);
  }
  if (timeLeft <= 2.5f && uprageCarEnemys) uprageCarEnemys->startEngine();
  if (timeLeft <= 2) setActive(y2, true);
  if (timeLeft <= 1) setActive(y3, true);
  if (timeLeft < 3) {
    setActive(kamera1, false);
    setActive(kamera2, true);
  }

  // The test is strict, so exactly 0 still waits for the next frame.
  if (timeLeft < 0 && lop == 0) {
    lop = 1;
    setActive(vsBar, true);
    setActive(box, false);
    setActive(box2, true);
    if (text) text->gameObject().setActive(false);
    setActive(isik, false);
  }
}

}  // namespace game
