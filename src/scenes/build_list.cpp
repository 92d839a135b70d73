#include "scenes/build_list.hpp"

#include <string>

#include "platform/core/scene.hpp"

namespace scenes {

engine::BuildList gameBuildList() {
  engine::BuildList list;
  list.add(kEntryScene, [](engine::Scene&) {});
  list.add(kMenuScene, [](engine::Scene&) {});
  for (int v = 1; v <= 8; ++v) list.add("v" + std::to_string(v), [](engine::Scene&) {});
  return list;
}

}  // namespace scenes
