#pragma once
// An offscreen GL context for a render test: SDL started, a hidden window opened, and both
// closed again when the test ends, after everything the test made in the context.
#include <SDL.h>

#include <string>

#include "app/desktop/window.hpp"

namespace testing_support {

class OffscreenGl {
 public:
  OffscreenGl(int width, int height) {
    SDL_SetMainReady();
    started_ = SDL_Init(SDL_INIT_EVENTS) == 0;
    if (started_) opened_ = window_.open({width, height, false, true}, error_);
  }
  ~OffscreenGl() {
    if (opened_) window_.close();
    if (started_) SDL_Quit();
  }
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  bool started() const { return started_; }
  bool opened() const { return opened_; }
  const std::string& error() const { return error_; }

 private:
  app::desktop::GlWindow window_;
  std::string error_;
  bool started_ = false;
  bool opened_ = false;
};

}  // namespace testing_support

// Fails the test when SDL can't start; skips it where this machine has no GL context.
#define SD_OFFSCREEN_GL(name, width, height)            \
  testing_support::OffscreenGl name((width), (height)); \
  ASSERT_TRUE(name.started()) << SDL_GetError();        \
  if (!name.opened()) GTEST_SKIP() << name.error()
