#pragma once
// Rims: one style for the whole game; shows the objects of that style and hides the others.
#include <array>
#include <vector>

#include "platform/core/object.hpp"

namespace game {

class JantDeistir : public engine::Script {
 private:
  float jant = 0;  // the style, 0..4; a group shows only on an exact match

 public:
  // The rim objects of each style; jantler[0] is jant0 (the groups count from 0).
  std::array<std::vector<engine::GameObject*>, 5> jantler;

  void start() override;
  void update() override;  // the group refresh
  void Butn0();
  void Butn1();
  void Butn2();
  void Butn3();
  void Butn4();

 private:
  // One pass over the five groups; with storeEach set, "jant" is written after every change.
  void applyGroups(bool storeEach);
  void butn(int k);
};

}  // namespace game
