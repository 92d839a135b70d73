#pragma once
// Body paint: keeps a body colour per vehicle, shows the body in that finish, and stops and
// restarts the garage camera while the player paints.
#include <vector>

#include "platform/core/object.hpp"
#include "platform/render/render.hpp"

namespace game {

class ChangeMatScript : public engine::Script {
 public:
  std::vector<engine::MaterialPtr> matRed;
  int coloruim = 0;
  engine::GameObject* kamera = nullptr;  // the "MainCamera" object, found at start
  engine::GameObject* Bodys = nullptr;   // named "Body1".."Body20"

  void start() override;
  void update() override;  // the material refresh
  void colorized(int myintColor);
  void MetalGloss() {}
  void kamerDurdur();
  void kamerAc();

 private:
  // 1..20 from the name of Bodys, or 0 when it is none of them.
  int bodyNumber() const;
  void switchCamera(bool on);
};

}  // namespace game
