#pragma once
// A paint button: each click puts Mat on every object of PaintObject.
#include <vector>

#include "platform/core/object.hpp"
#include "platform/render/render.hpp"

namespace game {

class Buttons : public engine::Script {
 public:
  engine::MaterialPtr Mat;
  std::vector<engine::Transform*> PaintObject;

  void start() override;
  void Onclick();
};

}  // namespace game
