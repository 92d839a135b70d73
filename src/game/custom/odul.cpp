/*
 * Grants a reward by a mode that is saved on each change, so start() can restore it. verAmk() pays
 * either into the Ac key of the stored pattern number or into the coin balance.
 */
#include "game/custom/odul.hpp"

#include "game/state/coins.hpp"
#include "game/state/keys.hpp"
#include "platform/core/log.hpp"
#include "platform/core/number_text.hpp"
#include "platform/store/pref_store.hpp"

namespace game {

void odul::start() {
  hangisi = store().getInt(keys::Hangisi);
}

void odul::biryap() {
  hangisi = 1;
  store().setInt(keys::Hangisi, 1);
  log().debug("1 oldu");
}

void odul::sifiryap() {
  hangisi = 0;
  store().setInt(keys::Hangisi, 0);
  log().debug("0 oldu");
}

void odul::verAmk() {
  if (hangisi == 1) {
    ekdeger = store().getInt(keys::gelendeger);
    // With 3 stored, Ac(3) becomes 5, the value lockedPattern::update() takes as unlocked; 0
    // writes nothing.
    if (ekdeger >= 1 && ekdeger <= 16) store().setInt(keys::Ac(ekdeger), 5);
  } else if (hangisi == 0) {
    score = coins::add(store().getFloat(keys::scor), 250);
    if (scoreText) scoreText->text = engine::formatFloat(score);
    store().setFloat(keys::scor, score);
  }
}

}  // namespace game
