#pragma once
// The front end's own scene: a few vehicles of the catalogue on a strip of road, see-through
// obstacles, every kind of particle, labels in five scripts, a button and a text field.
#include "platform/core/scene.hpp"

namespace scenes {

inline constexpr const char* kShowcaseScene = "showcase";

void buildShowcase(engine::Scene& scene);

}  // namespace scenes
