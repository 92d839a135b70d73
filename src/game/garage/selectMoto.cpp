#include "game/garage/selectMoto.hpp"

#include <string>

#include "game/state/coins.hpp"
#include "game/state/keys.hpp"
#include "platform/core/log.hpp"
#include "platform/core/number_text.hpp"
#include "platform/store/pref_store.hpp"

namespace game {

selectMoto::selectMoto() {
  motoz[18] = 64000;
  motoz[19] = 100000;
}

void selectMoto::start() {
  for (int i = 0; i < 20; ++i) moto[i] = store().getInt(keys::Moto(i));
  setActive(cstomm, false);
  score = store().getFloat(keys::scor);
  if (scoreText) scoreText->text = engine::formatFloat(score);
  secildi = store().getInt(keys::secili);
  // Only a damaged or hand-edited save holds another value; show the first vehicle then.
  if (!inCatalogue(secildi)) {
    log().debug("secili " + std::to_string(secildi) + " out of range, showing 0");
    secildi = 0;
  }
  if (secildi < static_cast<int>(motoGp.size())) setActive(motoGp[secildi], true);
  kontrol();
}

void selectMoto::seletMotoN() {
  if (secildi == 19) return;
  showVehicle(secildi + 1);
}

void selectMoto::seletMotoPo() {
  log().debug("geri geldi");
  if (secildi <= 0) return;
  showVehicle(secildi - 1);
}

// The stored key counts too: selectMotor clears the other in-memory flags, and a vehicle
// bought earlier must not be offered for sale again.
bool selectMoto::owned(int i) const {
  return moto[i] != 0 || store().getInt(keys::Moto(i)) == 1;
}

void selectMoto::kontrol() {
  const int i = secildi;
  if (!inCatalogue(i)) return;
  if (!owned(i)) {
    setActive(buy, true);
    setActive(lockg, true);
    setActive(select, false);
    setActive(cstomm, false);
    setActive(playy, false);
    if (carPrice) carPrice->text = "BUY : " + std::to_string(motoz[i]);
    log().debug(std::to_string(motoz[i]));
  } else {
    showOwnedControls();
  }
}

void selectMoto::satinal() {
  const int i = secildi;
  // A vehicle already bought is not paid for again (a second confirm, or after selectMotor).
  if (inCatalogue(i) && store().getInt(keys::Moto(i)) == 1) {
    moto[i] = 1;
    showOwnedControls();
    return;
  }
  // Other screens of the garage (rewards, add-coins, upgrades) change the balance while the
  // shop is open; paying from the balance read at start would wipe those coins.
  score = store().getFloat(keys::scor);
  if (!inCatalogue(i) || !coins::covers(score, static_cast<float>(motoz[i]))) {
    setActive(alamazsin, true);
    setActive(satinalPanel, false);
    return;
  }
  score = coins::add(score, -static_cast<float>(motoz[i]));
  if (scoreText) scoreText->text = engine::formatFloat(score);
  store().setFloat(keys::scor, score);
  moto[i] = 1;
  store().setInt(keys::Moto(i), 1);
  showOwnedControls();
}

void selectMoto::selectMotor() {
  const int i = secildi;
  if (!inCatalogue(i)) return;
  for (int k = 0; k < 20; ++k) moto[k] = (k == i) ? 1 : 0;
  store().setInt(keys::secili, i);
}

void selectMoto::showOwnedControls() {
  setActive(buy, false);
  setActive(lockg, false);
  setActive(select, true);
  setActive(cstomm, true);
  setActive(playy, true);
}

void selectMoto::showVehicle(int i) {
  secildi = i;
  for (engine::GameObject* o : motoGp) setActive(o, false);
  // secildi is public: a value set from outside the catalogue shows nothing.
  if (secildi >= 0 && secildi < static_cast<int>(motoGp.size())) setActive(motoGp[secildi], true);
  kontrol();
}

}  // namespace game
