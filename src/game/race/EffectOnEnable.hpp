#pragma once
// Plays the sounds and bursts the particles of its object each time the object is shown again
// after the scene has first hidden it (explosions, flames).
#include "platform/core/object.hpp"

namespace game {

class EffectOnEnable : public engine::Script {
 public:
  void onEnable() override;
  void onDisable() override { armed_ = true; }

  int shown() const { return shown_; }

 private:
  bool armed_ = false;  // the first showing is the scene's own, before it hides the effect
  int shown_ = 0;
};

}  // namespace game
