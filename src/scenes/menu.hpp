#pragma once
#include "platform/core/scene.hpp"

namespace scenes {

// The menu scene "1": the garage is its home screen; the showroom, the way to a race
// (matchmaking and venue choice) and the advertising sit beside it.
void buildMenu(engine::Scene& scene);

}  // namespace scenes
