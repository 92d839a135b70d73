#pragma once
#include "platform/core/scene.hpp"

namespace scenes {

// The entry scene: the name form of the first start, the loading screen of every later start,
// the spinning wheel and the title. The name field keeps at most kNameLimit characters.
void buildEntry(engine::Scene& scene);

inline constexpr int kNameLimit = 16;

}  // namespace scenes
