#pragma once
#include "platform/core/scene_manager.hpp"

namespace scenes {

// The game's scenes by build index: 0 the entry scene, 1 the menu "1", 2..9 the venues
// "v1".."v8" ("v8", index 9, is the special venue), then the front end's showcase.
engine::BuildList gameBuildList();

inline constexpr const char* kEntryScene = "entry";
inline constexpr const char* kMenuScene = "1";
inline constexpr int kSpecialVenueIndex = 9;

}  // namespace scenes
