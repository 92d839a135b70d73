#pragma once
// A single back-to-menu button.
#include "platform/core/object.hpp"

namespace game {

class Pause : public engine::Script {
 public:
  void menugit();
};

}  // namespace game
