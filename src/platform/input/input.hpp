#pragma once
// The input snapshot of one frame. Front ends (desktop, headless scripts, tests) feed events;
// at the start of each frame the engine turns them into the snapshot the scripts read.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {

enum class Key {
  Unknown,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Space,
  Enter,
  Escape,
  Backspace,
  Tab,
  Delete,
  Home,
  End,
  Up,
  Down,
  Left,
  Right,
  LeftShift,
  RightShift,
  LeftCtrl,
  RightCtrl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

// "a", "space", "left_ctrl", "up", "f11" ...; Unknown for anything else.
Key keyFromName(std::string_view name);
std::string_view keyName(Key k);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int id = 0;
  Vec2 position{0, 0};       // screen pixels, origin bottom left
  Vec2 deltaPosition{0, 0};  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static constexpr int kButtons = 3;  // 0 left, 1 right, 2 middle

  // ---- feeding (between frames) ----
  void pointerMove(Vec2 screenPos);
  void pointerButton(int button, bool down);
  void key(Key k, bool down);
  void text(std::string_view utf8);
  void scroll(float notches);  // away from the player is positive
  // A finger; the first finger also drives the pointer and button 0.
  void touch(int id, Vec2 screenPos, bool down);
  // Drops everything held (focus lost, scene of a test reset).
  void releaseAll();

  // ---- engine side ----
  void readFrame();

  // ---- the snapshot ----
  Vec2 mousePosition() const { return pos_; }
  Vec3 mousePosition3() const { return Vec3(pos_, 0); }
  Vec2 mouseDelta() const { return delta_; }
  bool getMouseButton(int b) const { return valid(b) && held_[b]; }
  bool getMouseButtonDown(int b) const { return valid(b) && pressed_[b]; }
  bool getMouseButtonUp(int b) const { return valid(b) && released_[b]; }
  bool getKey(Key k) const { return keysHeld_[idx(k)]; }
  bool getKeyDown(Key k) const { return keysPressed_[idx(k)]; }
  bool getKeyUp(Key k) const { return keysReleased_[idx(k)]; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& getTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
  const std::vector<Touch>& touches() const { return touches_; }
  const std::string& typedText() const { return typed_; }
  float scrollDelta() const { return scrollNow_; }
  // "Mouse X", "Mouse Y" (pointer movement in pixels x 0.1), "Mouse ScrollWheel" (notches x 0.1),
  // "Horizontal" and "Vertical" (arrows or WASD, -1..1); 0 for unknown names.
  float getAxis(std::string_view name) const;
  // "Fire1": the left pointer button or the left Ctrl key.
  bool getButton(std::string_view name) const;
  bool getButtonDown(std::string_view name) const;
  bool getButtonUp(std::string_view name) const;
  bool anyPointerActivity() const { return pressed_[0] || released_[0] || !touches_.empty(); }

 private:
  static bool valid(int b) { return b >= 0 && b < kButtons; }
  static size_t idx(Key k) { return static_cast<size_t>(k); }

  struct FingerState {
    int id;
    Vec2 pos;
    Vec2 lastPos;
    bool down;   // still on the glass
    bool began;  // touched down since the last frame
    bool ended;  // lifted since the last frame
  };

  // fed state
  Vec2 feedPos_{0, 0};
  std::array<bool, kButtons> feedHeld_{};
  std::array<int, kButtons> feedPresses_{};
  std::array<int, kButtons> feedReleases_{};
  std::array<bool, static_cast<size_t>(Key::Count)> feedKeys_{};
  std::array<bool, static_cast<size_t>(Key::Count)> feedKeyPressed_{};
  std::array<bool, static_cast<size_t>(Key::Count)> feedKeyReleased_{};
  std::string feedText_;
  float feedScroll_ = 0;
  std::vector<FingerState> fingers_;
  std::optional<int> pointerFinger_;
  bool pointerJumped_ = false;  // a finger landed: the pointer moved there, it did not travel

  // snapshot
  Vec2 pos_{0, 0};
  Vec2 lastPos_{0, 0};
  Vec2 delta_{0, 0};
  std::array<bool, kButtons> held_{};
  std::array<bool, kButtons> pressed_{};
  std::array<bool, kButtons> released_{};
  std::array<bool, static_cast<size_t>(Key::Count)> keysHeld_{};
  std::array<bool, static_cast<size_t>(Key::Count)> keysPressed_{};
  std::array<bool, static_cast<size_t>(Key::Count)> keysReleased_{};
  std::vector<Touch> touches_;
  std::string typed_;
  float scrollNow_ = 0;
};

}  // namespace engine
