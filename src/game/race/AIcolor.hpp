#pragma once
// Paints the opponent's body with one of its materials, drawn once per race.
#include <vector>

#include "platform/core/object.hpp"
#include "platform/render/render.hpp"

namespace game {

class AIcolor : public engine::Script {
 public:
  std::vector<engine::MaterialPtr> aiRed;  // at least 35
  int aiColor = 0;
  int colorAI = 0;                        // not used
  engine::GameObject* AIbodys = nullptr;  // not used

  void start() override;
  void update() override;
};

}  // namespace game
