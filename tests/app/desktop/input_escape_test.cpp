// Esc on the desktop: the scene's way back, except under an advertisement, which it closes.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/desktop/input_map.hpp"

namespace {

SDL_Event escape(bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = SDLK_ESCAPE;
  return e;
}

TEST(DesktopEscape, ReachesTheSceneUnlessAnOverlayIsUp) {
  engine::Input in;
  app::desktop::InputFeeder feeder(in);
  feeder.handle(escape(true));
  // Events fed since the last readFrame show in the key state only after this call, so each step
  // feeds first and reads second.
  in.readFrame();
  EXPECT_TRUE(in.getKeyDown(engine::Key::Escape));
  EXPECT_FALSE(feeder.takeEscape()) << "the front end leaves it to the scene";
  // Lets the key go, so that the next press is a new one; a key still held would give no key down,
  // overlay or not.
  feeder.handle(escape(false));
  in.readFrame();

  feeder.setPointerBlocked(true);
  feeder.handle(escape(true));
  in.readFrame();
  EXPECT_FALSE(in.getKeyDown(engine::Key::Escape)) << "the overlay's alone";
  EXPECT_TRUE(feeder.takeEscape());
  feeder.setPointerBlocked(false);
  // The scene never saw this press begin, and its release must leave the key up.
  feeder.handle(escape(false));
  in.readFrame();
  EXPECT_FALSE(in.getKey(engine::Key::Escape));
  feeder.handle(escape(true));
  in.readFrame();
  EXPECT_TRUE(in.getKeyDown(engine::Key::Escape)) << "and the scene's again once it is gone";
}

}  // namespace
