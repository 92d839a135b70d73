/*
 * Each sec() call sets all the panels, so opening one vehicle's panel also closes those of the
 * others.
 */
#include "game/garage/Select.hpp"

#include "game/garage/vehicle_labels.hpp"

namespace game {

bool vehicleOnShow(const engine::GameObject* o, int k) {
  return o && o->activeInHierarchy() && o->name() == kVehicleLabels[k - 1];
}

void Select::sec() {
  for (int k = 1; k <= 20; ++k)
    if (car[k - 1]) car[k - 1]->setActive(vehicleOnShow(obj[k - 1], k));
}

}  // namespace game
