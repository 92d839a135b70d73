/*
 * Reads and changes are made under one mutex, so a venue number and its scenery are always seen as
 * a pair.
 */
#include "scenes/venue_cache.hpp"

#include <utility>

namespace scenes {

std::shared_ptr<const KeptScenery> VenueCache::scenery(int venue) const {
  std::lock_guard lock(mu_);
  return venue == venue_ ? scenery_ : nullptr;
}

void VenueCache::keepScenery(int venue, std::shared_ptr<const KeptScenery> scenery) {
  std::lock_guard lock(mu_);
  venue_ = venue;
  scenery_ = std::move(scenery);
}

void VenueCache::dropScenery() {
  // keepScenery takes the lock itself; locking here as well would deadlock.
  keepScenery(0, nullptr);
}

engine::ShiftPoints VenueCache::shiftPoints(int index, const engine::VehicleSpec& spec) {
  std::lock_guard lock(mu_);
  engine::ShiftPoints& kept = shiftPoints_.at(static_cast<size_t>(index));
  if (!kept.madeFor(spec)) kept = engine::shiftPointsOf(spec);
  return kept;
}

}  // namespace scenes
