#pragma once
// Placement settings for scattering copies of a template; nothing reads them while the game runs.
#include "platform/core/object.hpp"

namespace game {

class TerrainRand : public engine::Script {
 public:
  engine::GameObject* prefab = nullptr;  // the object template
  int count = 1000;
  float randomRotationX = 0;
  float randomRotationY = 0;
  float randomRotationZ = 0;
};

}  // namespace game
