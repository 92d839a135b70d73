#pragma once
// Rewards: the mode of the next rewarded video (a pattern unlock or 250 coins) and its grant.
#include "platform/core/object.hpp"
#include "platform/ui/ui.hpp"

namespace game {

class odul : public engine::Script {
 public:
  int hangisi = 0;  // 1 = pattern unlock, 0 = coins

 private:
  float score = 0;

 public:
  engine::Text* scoreText = nullptr;

 private:
  int ekdeger = 0;

 public:
  void start() override;
  void biryap();
  void sifiryap();
  // Called by the advertising script when a rewarded video pays out.
  void verAmk();
};

}  // namespace game
