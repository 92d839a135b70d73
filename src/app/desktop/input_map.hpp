#pragma once
// SDL events into the engine's input feed: keys, mouse, fingers, wheel, text and game
// controllers. SDL's y runs down from the top; the engine's screen origin is the bottom left.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "platform/input/input.hpp"

union SDL_Event;
struct _SDL_GameController;

namespace app::desktop {

// The engine key of an SDL keycode; Unknown for keys the game doesn't use.
engine::Key keyFromSdl(int32_t sdlKeycode);

// Controllers drive the game through the same keys as the keyboard: the right trigger is the
// gas (up), the left trigger the brake (down), the left stick or the pad steers, A is nitrous
// (space), B goes back (escape), X and Y are the shifts, Start is enter.
struct PadMapping {
  static constexpr float kTriggerOn = 0.25f;  // of full travel
  static constexpr float kStickOn = 0.35f;
};

class InputFeeder {
 public:
  explicit InputFeeder(engine::Input& input) : input_(&input) {}
  ~InputFeeder();
  InputFeeder(const InputFeeder&) = delete;
  InputFeeder& operator=(const InputFeeder&) = delete;

  // The drawable size in pixels and the window size in SDL's coordinates, for converting.
  void setSizes(int drawW, int drawH, int winW, int winH);
  // While an overlay covers the game, pointer and finger presses stop here and are kept for
  // the overlay (a press position, in pixels with the origin bottom left).
  void setPointerBlocked(bool blocked);
  std::optional<engine::Vec2> takeBlockedPress();

  void handle(const SDL_Event& e);

  // Asked for by keys this frame, for the front end itself (Esc only while the pointer is
  // blocked by an overlay; otherwise it goes to the scene like any key).
  bool takeEscape();
  bool takeFullscreenToggle();

 private:
  engine::Vec2 toScreen(float x, float y) const;        // window coordinates
  engine::Vec2 fingerToScreen(float x, float y) const;  // 0..1 of the window
  void setKey(engine::Key k, bool down, bool fromPad);
  void padAxis(int axis, int value);

  engine::Input* input_;
  int drawW_ = 1280, drawH_ = 720, winW_ = 1280, winH_ = 720;
  bool blocked_ = false;
  std::optional<engine::Vec2> blockedPress_;
  bool escape_ = false, fullscreen_ = false;
  std::array<bool, static_cast<size_t>(engine::Key::Count)> keyboard_{}, pad_{};
  std::map<int64_t, int> fingers_;  // SDL finger ids to small ids
  int nextFinger_ = 1;
  std::map<int32_t, _SDL_GameController*> controllers_;
};

}  // namespace app::desktop
