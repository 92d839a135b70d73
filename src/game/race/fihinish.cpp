/*
 * Decides the race in the trigger handler and carries out the lasting effects in update. The
 * handler sets carpti, which locks the decision, and kanvaskapat, which makes update move the
 * controls away and stop the high-revs sounds. Update also looks up both cars every frame, and the
 * handler relies on those pointers to slow the cars.
 */
#include "game/race/fihinish.hpp"

#include "game/state/coins.hpp"
#include "game/state/keys.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/number_text.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/ui.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace game {

namespace {

void stopHighRevs(engine::VehicleController* c) {
  if (c && c->highRevsSound()) c->highRevsSound()->stop();
}

}  // namespace

void fihinish::start() {
  audio().setListenerVolume(1);
  time().timeScale = 1;

  setActive(isim, true);
  kanvaskapat = 0;

  // This reading is for display; a win reads the prize again.
  randomprcie = store().getInt(keys::Randomprcie);
  if (priceCount) priceCount->text = std::to_string(randomprcie);

  setActive(pleasewait, false);
  setActive(finish, false);

  score = store().getFloat(keys::scor);
  if (scoreText) scoreText->text = engine::formatFloat(score);
}

void fihinish::update() {
  enemy = findWithTag("Enemya");
  player = findWithTag("PlayerLog");
  uprageCarsf = engine::componentOf<engine::VehicleController>(player);
  uprageCarEnemysf = engine::componentOf<engine::VehicleController>(enemy);

  if (kanvaskapat == 1) {
    if (kontroller) kontroller->transform().setPosition({-100, -100, -100});
    stopHighRevs(uprageCarEnemysf);
    stopHighRevs(uprageCarsf);
    setActive(bomSprit, false);
  }
}

void fihinish::slowBoth() {
  engine::Rigidbody* p = engine::componentOf<engine::Rigidbody>(player);
  engine::Rigidbody* e = engine::componentOf<engine::Rigidbody>(enemy);
  // Drag and mass are added to, so a second call would slow the cars further. Both callers check
  // carpti first, which limits this to one call.
  if (p) p->drag += 0.6f;
  if (e) e->drag += 0.6f;
  if (p) p->mass += 9000;
  if (e) e->mass += 9000;
}

void fihinish::onTriggerEnter(engine::Collider& other) {
  const engine::GameObject& who = other.gameObject();

  // Either tag counts as the player. Setting carpti inside also makes the opponent's check below
  // fail within the same call.
  if ((who.compareTag("Player") || who.compareTag("PlayerLog")) && carpti == 0) {
    kanvaskapat = 1;
    carpti = 1;
    sayla = 1;
    setActive(finish, true);
    setActive(kazandin, true);
    setActive(bomSprit, false);
    setActive(isim, false);
    audio().setListenerVolume(0);
    slowBoth();
    if (uprageCarsf) uprageCarsf->killEngine();
    randomprcie = store().getInt(keys::Randomprcie);
    // The new balance is stored before it is shown, so the label matches the save.
    score = coins::add(store().getFloat(keys::scor), static_cast<float>(randomprcie));
    store().setFloat(keys::scor, score);
    if (scoreText) scoreText->text = engine::formatFloat(score);
    audio().setListenerVolume(1);
    if (audiosrc) audiosrc->play();
  }

  // The collider is matched by "Enemy", while update finds the car itself by "Enemya". A loss
  // leaves the balance untouched.
  if (who.compareTag("Enemy") && carpti == 0) {
    kanvaskapat = 1;
    carpti = 1;
    sayla = 1;
    setActive(finish, true);
    audio().setListenerVolume(0);
    setActive(kaybettin, true);
    slowBoth();
    setActive(isim, false);
    setActive(bomSprit, false);
    audio().setListenerVolume(1);
    if (audiosrc) audiosrc->play();
  }
}

void fihinish::adambul() {
  setActive(pleasewait, true);
  setActive(isim, false);
}

}  // namespace game
