#pragma once
// Pattern locks: shows the patterns unlocked by their flag or by a reward, and records the
// pattern chosen for the next reward.
#include <array>

#include "platform/core/object.hpp"
#include "platform/ui/ui.hpp"

namespace game {

// Patterns count from 0; the lock buttons, "gelendeger" and the "Ac" keys from 1.
class lockedPattern : public engine::Script {
 private:
  std::array<int, 16> patternActivez{};  // patternActivez[0] is patternActivez0

 public:
  std::array<engine::GameObject*, 16> patternActive{};  // patternActive[0] is patternActive0
  std::array<engine::GameObject*, 16> patternPasife{};  // patternPasife[0] is patternPasife0

 private:
  int ekdeger = 0;

 public:
  engine::GameObject* odulluIzle = nullptr;

 private:
  std::array<int, 16> ac{};  // ac[0] is ac1

 public:
  engine::Text* scoreText = nullptr;

 private:
  float score = 0;

 public:
  void start() override;
  void update() override;  // the unlock refresh
  void LockPatt(int degeri);
  void kilidiAc();

 private:
  void showUnlocked(int p);
};

}  // namespace game
