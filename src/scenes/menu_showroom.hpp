#pragma once
// The showroom corner of the menu scene: display vehicles on a turntable floor, an orbit
// camera that picks the tapped vehicle, see-through pillars, a roaming light and paint buttons.
#include "platform/core/scene.hpp"

namespace scenes {

// Builds the showroom under `root`. The camera is tagged "MainCamera" so that picking rays
// start from it: while the showroom is shown, no other "MainCamera" object should be active
// before it. Leave `root` inactive to have the menu open it later.
void buildShowroom(engine::Scene& scene, engine::GameObject& root);

// The showroom alone in a scene of its own, with a sun and sky.
void buildShowroomScene(engine::Scene& scene);

}  // namespace scenes
