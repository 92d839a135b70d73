#include "scenes/build_list.hpp"

#include <string>

#include "platform/core/scene.hpp"
#include "scenes/entry.hpp"
#include "scenes/menu.hpp"
#include "scenes/menu_showroom.hpp"
#include "scenes/showcase.hpp"
#include "scenes/venue.hpp"

namespace scenes {

engine::BuildList gameBuildList() {
  engine::BuildList list;
  list.add(kEntryScene, buildEntry);
  list.add(kMenuScene, buildMenu);
  for (int v = 1; v <= 8; ++v)
    list.add("v" + std::to_string(v), [v](engine::Scene& s) { buildVenue(s, v); });
  list.add(kShowcaseScene, buildShowcase);
  list.add("showroom", buildShowroomScene);
  return list;
}

}  // namespace scenes
