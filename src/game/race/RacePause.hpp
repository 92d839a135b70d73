#pragma once
// The race's pause: Esc or the race's Menu control opens the pause panel and stops game time
// (time scale 0) and the sound; resume puts both back as they were. Esc on the result screen
// presses its way back.
#include <functional>

#include "platform/core/object.hpp"

namespace game {

class RacePause : public engine::Script {
 public:
  engine::GameObject* panel = nullptr;        // the pause panel
  engine::GameObject* resultPanel = nullptr;  // while it shows, there is no race to pause
  std::function<void()> resultBack;           // what Esc does on the result screen

  void start() override;
  void update() override;
  void onDestroy() override;

  void open();
  void resume();
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
  float timeScale_ = 1;
  bool muted_ = false;
};

}  // namespace game
