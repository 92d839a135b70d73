#pragma once
// Keeps a race from hanging: when both engines have blown no car can reach the finish, so the
// race ends shortly after with a result that says so and pays nothing. When only the player's
// engine blows, the player is told at once; the finish still decides.
#include "platform/core/object.hpp"

namespace game {

class fihinish;

class RaceWatchdog : public engine::Script {
 public:
  // After the race set-up, which hides the explosions at its start.
  int executionOrder() const override { return 20; }

  fihinish* finishLine = nullptr;
  engine::GameObject* playerBlast = nullptr;  // shown by the set-up when the player's engine blows
  engine::GameObject* enemyBlast = nullptr;   // the same for the opponent
  engine::GameObject* resultPanel = nullptr;  // the finish's result panel
  engine::GameObject* noContest = nullptr;    // the result's title when nobody can finish
  engine::GameObject* blownNotice = nullptr;  // "Engine blown!" while the race is on
  engine::GameObject* rivalNotice = nullptr;  // the same news of the opponent's engine
  float endDelay = 1.0f;  // s of game time from the second blow to the result (at most 2)

  void start() override;
  void update() override;

  bool playerBlown() const;
  bool enemyBlown() const;
  bool noWinner() const { return ended_; }  // ended here, with both engines blown

 private:
  float bothFor_ = 0;
  bool ended_ = false;
};

}  // namespace game
