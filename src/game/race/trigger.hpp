#pragma once
// Spins one object about its own up axis by a fixed turn every frame.
#include "platform/core/object.hpp"

namespace game {

class trigger : public engine::Script {
 public:
  float hiz = 0;
  float mesafe = 0;
  bool yurume = false;
  bool ates = false;
  engine::Transform* karakter = nullptr;

 private:
  engine::Vec3 poz{0, 0, 0};

 public:
  engine::GameObject* tenten = nullptr;  // the object that spins

  void start() override {}
  void update() override;
};

}  // namespace game
