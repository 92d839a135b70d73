#include "game/garage/selectCar.hpp"

#include "game/state/keys.hpp"
#include "platform/store/pref_store.hpp"

namespace game {

void selectCar::start() {
  secilik = store().getInt(keys::secildim);
  if (secilik < 1 || secilik > 20) return;
  for (int k = 1; k <= 20; ++k)
    if (cad[k - 1]) cad[k - 1]->setActive(k == secilik);
}

void selectCar::aracSec() {
  // Every slot is tested, so the highest qualifying slot is the one that stays.
  for (int k = 1; k <= 20; ++k) {
    engine::GameObject* o = cad[k - 1];
    if (o && o->activeInHierarchy() && o->name() == kSlotNames[k - 1] && obj[k - 1] == 1) {
      secilik = k;
      store().setInt(keys::secildim, k);
    }
  }
}

}  // namespace game
