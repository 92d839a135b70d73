#pragma once
// What one engine keeps from a venue load for the next: the scenery of the venue built last
// (KeptScenery) and each catalogue vehicle's shift points. Both come from fixed data and never
// change once made, so loads share them. No material is shared: scripts repaint them, so each
// load makes its own from the kept values. Made with the game's build list, so each engine has
// its own.
#include <array>
#include <memory>
#include <mutex>

#include "platform/vehicle/drivetrain.hpp"
#include "scenes/vehicles.hpp"
#include "scenes/venue_world.hpp"

namespace scenes {

class VenueCache {
 public:
  // The scenery kept for `venue`; null when another venue's is kept.
  std::shared_ptr<const KeptScenery> scenery(int venue) const;
  // Keeps `scenery` as that of `venue` in place of the one kept before: one venue's at a time,
  // so what is held never grows with the venues played.
  void keepScenery(int venue, std::shared_ptr<const KeptScenery> scenery);
  void dropScenery();

  // The shift points of the drivetrain `spec` of catalogue vehicle `index`, worked out when
  // none were kept for these figures.
  engine::ShiftPoints shiftPoints(int index, const engine::VehicleSpec& spec);

 private:
  mutable std::mutex mu_;  // a copied build list may load venues on more than one thread
  int venue_ = 0;
  std::shared_ptr<const KeptScenery> scenery_;
  std::array<engine::ShiftPoints, kVehicleCount> shiftPoints_;
};

}  // namespace scenes
