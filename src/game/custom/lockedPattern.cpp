/*
 * Opens patterns from two sources in the store: flags read once in start() and Ac keys polled in
 * update(). LockPatt() saves a number that kilidiAc() later acts on. Unlocking goes one way here;
 * no method shows a lock again.
 */
#include "game/custom/lockedPattern.hpp"

#include "game/state/coins.hpp"
#include "game/state/keys.hpp"
#include "platform/core/log.hpp"
#include "platform/core/number_text.hpp"
#include "platform/store/pref_store.hpp"

namespace game {

void lockedPattern::showUnlocked(int p) {
  if (patternPasife[p]) patternPasife[p]->setActive(false);
  if (patternActive[p]) patternActive[p]->setActive(true);
}

void lockedPattern::start() {
  if (odulluIzle) odulluIzle->setActive(false);
  for (int p = 0; p < 16; ++p) patternActivez[p] = store().getInt(keys::PatternActive(p));
  for (int p = 0; p < 16; ++p)
    if (patternActivez[p] == 1) showUnlocked(p);
}

void lockedPattern::update() {
  // Read again on each update so that a reward written while the scene runs still shows: Ac(3) at
  // 5 calls showUnlocked(2).
  for (int n = 1; n <= 16; ++n) ac[n - 1] = store().getInt(keys::Ac(n));
  for (int n = 1; n <= 16; ++n)
    if (ac[n - 1] == 5) showUnlocked(n - 1);
}

void lockedPattern::LockPatt(int degeri) {
  if (degeri >= 1 && degeri <= 16) store().setInt(keys::gelendeger, degeri);
}

void lockedPattern::kilidiAc() {
  ekdeger = store().getInt(keys::gelendeger);
  if (ekdeger == 1) {
    // The float write would turn a reward's integer 5 into a lock again; keep the reward.
    if (store().getInt(keys::Ac(1)) != 5) store().setFloat(keys::Ac(1), 1.0f);
    // Adds to the stored balance, since other scripts also write it.
    score = coins::add(store().getFloat(keys::scor), 100);
    if (scoreText) scoreText->text = engine::formatFloat(score);
    store().setFloat(keys::scor, score);
  } else if (ekdeger == 2) {
    showUnlocked(0);
    store().setInt(keys::PatternActive(0), 1);
    log().debug("1. kilit açıldı ");
  }
}

}  // namespace game
