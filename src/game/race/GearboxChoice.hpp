#pragma once
// The player's gearbox, automatic or manual, kept in the save: applied to the player's car when
// the race starts, so a restart, "Race again" and the next game keep it.
#include "platform/core/object.hpp"

namespace engine {
class Text;
}

namespace game {

class GearboxChoice : public engine::Script {
 public:
  // After the race set-up has activated the player's car.
  int executionOrder() const override { return 5; }

  engine::Text* caption = nullptr;  // the switch's caption

  void start() override;
  void toggle();  // the switch
  bool manual() const { return manual_; }

 private:
  void apply();
  bool manual_ = false;
};

}  // namespace game
