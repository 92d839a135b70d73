/*
 * Registers a builder function for each scene; the builders run later, when a scene is wanted.
 * Entries are numbered in the order they are added, so that order is what the indices in the
 * header rely on.
 */
#include "scenes/build_list.hpp"

#include <memory>
#include <string>

#include "platform/core/scene.hpp"
#include "scenes/entry.hpp"
#include "scenes/menu.hpp"
#include "scenes/menu_showroom.hpp"
#include "scenes/showcase.hpp"
#include "scenes/venue.hpp"
#include "scenes/venue_cache.hpp"
#include "scenes/venue_data.hpp"

namespace scenes {

engine::BuildList gameBuildList() {
  engine::BuildList list;
  list.add(kEntryScene, buildEntry);
  list.add(kMenuScene, buildMenu);
  // Kept from one venue load for the next, by this list's engine alone.
  auto kept = std::make_shared<VenueCache>();
  // Two scenes come first, so venue v gets index v + 1: v8 lands on 9, kSpecialVenueIndex.
  for (int v = 1; v <= kVenueCount; ++v)
    list.add("v" + std::to_string(v),
             [v, kept](engine::Scene& s) { buildVenue(s, v, kept.get()); });
  list.add(kShowcaseScene, buildShowcase);
  list.add("showroom", buildShowroomScene);
  return list;
}

}  // namespace scenes
