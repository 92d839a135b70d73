#pragma once
#include "platform/core/scene.hpp"

namespace scenes {

// The garage of the menu scene: the vehicle shop, the per-vehicle general, paint and rim
// panels, the pattern, reward and upgrade screens, the twenty vehicle models and the garage
// camera. Screens hang under `canvasRoot` (a full-canvas rect), world objects and the script
// hosts under `worldRoot`; both must stay active while the garage is in use.
void buildGarage(engine::Scene& scene, engine::GameObject& canvasRoot,
                 engine::GameObject& worldRoot);

}  // namespace scenes
