#pragma once
// The click of a button.
#include "platform/core/object.hpp"

namespace engine {
class AudioSource;
}

namespace game {

class buttonSound : public engine::Script {
 public:
  engine::AudioSource* btnsesi = nullptr;

  void btnAc();
};

}  // namespace game
