#pragma once
// Wheel paint: keeps a wheel colour per vehicle and shows the wheels in that finish.
#include <vector>

#include "platform/core/object.hpp"
#include "platform/render/render.hpp"

namespace game {

class CahngeWell : public engine::Script {
 public:
  int coloruim = 0;
  std::vector<engine::MaterialPtr> matRed;
  engine::GameObject* Whels = nullptr;  // named "well1".."well20"

  void start() override;
  void update() override;  // the material refresh
  void colorized(int myintColor);
  void MetalGloss() {}

 private:
  // 1..20 from the name of Whels, or 0 when it is none of them.
  int wellNumber() const;
};

}  // namespace game
