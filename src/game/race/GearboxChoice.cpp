/*
 * Loads the gearbox setting at start, flips and saves it on toggle, and passes it through apply to
 * the car and the caption.
 */
#include "game/race/GearboxChoice.hpp"

#include "game/race/race_keys.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/ui.hpp"
#include "platform/vehicle/player_driver.hpp"

namespace game {

void GearboxChoice::start() {
  // Only a stored 1 means manual.
  manual_ = store().getInt(race_keys::gearbox) == 1;
  apply();
}

void GearboxChoice::toggle() {
  manual_ = !manual_;
  store().setInt(race_keys::gearbox, manual_ ? 1 : 0);
  apply();
}

void GearboxChoice::apply() {
  // Looked up on every call, so no car pointer can go stale.
  if (auto* d = engine::componentOf<engine::PlayerDriver>(findWithTag("PlayerLog")))
    d->manualGearbox = manual_;
  if (caption) caption->text = manual_ ? "Gearbox: manual (E/Q)" : "Gearbox: auto";
}

}  // namespace game
