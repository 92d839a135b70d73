/*
 * Sets paint and rim panels from parallel arrays, one slot per vehicle, closing those that don't
 * qualify. update() hides ibreler again every frame, whatever else switched it on.
 */
#include "game/garage/sec.hpp"

#include "game/garage/Select.hpp"
#include "game/garage/vehicle_labels.hpp"

namespace game {

void sec::update() {
  if (ibreler) ibreler->setActive(false);
}

void sec::boyaAc() {
  for (int k = 1; k <= 20; ++k)
    if (car[k - 1]) car[k - 1]->setActive(vehicleOnShow(obj[k - 1], k));
}

void sec::jantAc() {
  // The gate's activity decides; the name is the vehicle object's.
  for (int k = 1; k <= 20; ++k) {
    const engine::GameObject* gate = objt[k - 1];
    const engine::GameObject* vehicle = obj[k - 1];
    // The vehicle object itself may be inactive here, unlike in boyaAc().
    const bool qualifies =
        gate && gate->activeInHierarchy() && vehicle && vehicle->name() == kVehicleLabels[k - 1];
    if (well[k - 1]) well[k - 1]->setActive(qualifies);
  }
}

}  // namespace game
