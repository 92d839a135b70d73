#include "game/custom/uprageCar.hpp"

#include <string>

#include "game/state/coins.hpp"
#include "game/state/keys.hpp"
#include "platform/core/log.hpp"
#include "platform/core/number_text.hpp"
#include "platform/store/pref_store.hpp"

namespace game {

namespace {
// The debug word of each upgrade, by number (kWords[0] is upgrade 1).
constexpr const char* kWords[5] = {"birinci", "ikinci", "üçüncü", "dördüncü", "beşinci"};

}  // namespace

void uprageCar::start() {
  score = store().getFloat(keys::scor);
  if (scoreText) scoreText->text = engine::formatFloat(score);
  // The scene-set vehicle gets the effects; the object named "Player" only stands in when
  // the scene left carsLo without a controller.
  if (carsLo) uprageCars = carsLo->getComponent<engine::VehicleController>();
  carsLo = find("Player");
  if (!uprageCars && carsLo) uprageCars = carsLo->getComponent<engine::VehicleController>();
  setActive(satinaliy, false);
  setActive(alamazsin, false);
  for (int n = 1; n <= 5; ++n) uprages[n - 1] = store().getInt(keys::Uprages(n));
  score = store().getFloat(keys::scor);
  log().debug("nos deger " + std::to_string(uprages[1]));
  for (int n = 1; n <= 5; ++n) {
    const bool owned = uprages[n - 1] == 1;
    showOwned(n, owned);
    if (owned) applyEffect(n);
  }
}

void uprageCar::update() {
  score = store().getFloat(keys::scor);
}

void uprageCar::choose(int n) {
  if (coins::covers(score, up[n - 1])) {
    hangisi = n;
    setActive(satinaliy, true);
  } else {
    setActive(alamazsin, true);
  }
}

void uprageCar::alUprage() {
  const int n = hangisi;
  if (n < 1 || n > 5) return;
  // An owned upgrade is never paid for twice, and the balance may have fallen since the
  // choice (another purchase on the same panel).
  if (uprages[n - 1] == 1) return;
  score = store().getFloat(keys::scor);  // a reward may have paid since the last refresh
  if (!coins::covers(score, up[n - 1])) {
    setActive(alamazsin, true);
    return;
  }
  score = coins::add(score, -up[n - 1]);
  store().setFloat(keys::scor, score);
  if (scoreText) scoreText->text = engine::formatFloat(score);
  log().debug(kWords[n - 1]);
  showOwned(n, true);
  uprages[n - 1] = 1;
  store().setInt(keys::Uprages(n), 1);
  applyEffect(n);
}

void uprageCar::ekleCoin() {
  score = coins::add(store().getFloat(keys::scor), 200);
  if (scoreText) scoreText->text = engine::formatFloat(score);
  store().setFloat(keys::scor, score);
}

void uprageCar::showOwned(int n, bool owned) {
  setActive(aktif[n - 1], !owned);
  setActive(pasif[n - 1], owned);
}

void uprageCar::applyEffect(int n) {
  if (!uprageCars) return;
  switch (n) {
    case 1:
      uprageCars->turbo = true;
      break;
    case 2:
      uprageCars->nitrous = true;
      break;
    case 3:
      uprageCars->topSpeed += 90;
      break;
    case 4:
      uprageCars->engineTorque += 200;
      break;
    default:  // the fifth changes no vehicle setting
      break;
  }
}

}  // namespace game
