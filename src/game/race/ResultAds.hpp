#pragma once
// The result screen's way out (Race again, Menu) asks for an interstitial after every third
// race, never twice for the same race and never during one, and leaves once it has closed.
#include <functional>

#include "platform/core/object.hpp"

namespace game {

class Reklam;

class ResultAds : public engine::Script {
 public:
  Reklam* reklam = nullptr;
  int every = 3;

  // Leaves by `then`, after an interstitial when one is due.
  void leave(std::function<void()> then);
  void update() override;

  bool waiting() const { return static_cast<bool>(pending_); }

 private:
  std::function<void()> pending_;
};

}  // namespace game
