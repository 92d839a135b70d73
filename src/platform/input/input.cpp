/*
 * Gathers input events as they arrive and turns them into a stable snapshot once per frame. The
 * feeding methods write only the feed fields and the finger list; readFrame copies these into the
 * snapshot and clears what lasts a single frame, while held state carries over. Presses and
 * releases are recorded apart from the held state, so a tap shorter than a frame is still seen.
 * The axis and button queries read the snapshot, so their answers change only at readFrame.
 */
#include "platform/input/input.hpp"

#include <algorithm>

namespace engine {

namespace {
struct KeyNameEntry {
  Key key;
  std::string_view name;
};
// Letters and digits are absent because both lookups compute them from their place in the enum.
constexpr KeyNameEntry kKeyNames[] = {
    {Key::Space, "space"},
    {Key::Enter, "enter"},
    {Key::Escape, "escape"},
    {Key::Backspace, "backspace"},
    {Key::Tab, "tab"},
    {Key::Delete, "delete"},
    {Key::Home, "home"},
    {Key::End, "end"},
    {Key::Up, "up"},
    {Key::Down, "down"},
    {Key::Left, "left"},
    {Key::Right, "right"},
    {Key::LeftShift, "left_shift"},
    {Key::RightShift, "right_shift"},
    {Key::LeftCtrl, "left_ctrl"},
    {Key::RightCtrl, "right_ctrl"},
    {Key::LeftAlt, "left_alt"},
    {Key::RightAlt, "right_alt"},
    {Key::F1, "f1"},
    {Key::F2, "f2"},
    {Key::F3, "f3"},
    {Key::F4, "f4"},
    {Key::F5, "f5"},
    {Key::F6, "f6"},
    {Key::F7, "f7"},
    {Key::F8, "f8"},
    {Key::F9, "f9"},
    {Key::F10, "f10"},
    {Key::F11, "f11"},
    {Key::F12, "f12"},
};
}  // namespace

Key keyFromName(std::string_view name) {
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Relies on A to Z being consecutive in Key: 'd' gives Key::A + 3, which is Key::D. Num0 to
    // Num9 need the same.
    if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
  }
  // Unlike single letters, these names match by exact case: "Space" gives Unknown.
  for (auto& e : kKeyNames)
    if (e.name == name) return e.key;
  return Key::Unknown;
}

std::string_view keyName(Key k) {
  static const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                  "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  int i = static_cast<int>(k);
  if (k >= Key::A && k <= Key::Z) return letters[i - static_cast<int>(Key::A)];
  if (k >= Key::Num0 && k <= Key::Num9) return digits[i - static_cast<int>(Key::Num0)];
  for (auto& e : kKeyNames)
    if (e.key == k) return e.name;
  return "unknown";
}

void Input::pointerMove(Vec2 p) {
  feedPos_ = p;
}

void Input::pointerButton(int b, bool down) {
  // A repeat of the current state is dropped, so key or button repeats add no new press.
  if (!valid(b) || feedHeld_[b] == down) return;
  feedHeld_[b] = down;
  (down ? feedPresses_ : feedReleases_)[b]++;
}

void Input::key(Key k, bool down) {
  size_t i = idx(k);
  if (k == Key::Unknown || i >= feedKeys_.size() || feedKeys_[i] == down) return;
  feedKeys_[i] = down;
  (down ? feedKeyPressed_ : feedKeyReleased_)[i] = true;
}

void Input::text(std::string_view utf8) {
  feedText_ += utf8;
}
void Input::scroll(float notches) {
  feedScroll_ += notches;
}

void Input::touch(int id, Vec2 p, bool down) {
  // Matching only fingers still down lets an id that lifts and lands again within one frame get a
  // second entry, so both the end and the new beginning are reported.
  auto it = std::find_if(fingers_.begin(), fingers_.end(),
                         [&](const FingerState& f) { return f.id == id && f.down; });
  if (down) {
    if (it == fingers_.end()) {
      fingers_.push_back({id, p, p, true, true, false});
      // The pointer stays with its finger until that one lifts. Fingers already down do not
      // inherit it; the next to land does.
      if (!pointerFinger_) {
        pointerFinger_ = id;
        pointerJumped_ = true;
        pointerMove(p);
        pointerButton(0, true);
      }
    } else {
      it->pos = p;
    }
    if (pointerFinger_ == id) pointerMove(p);
  } else if (it != fingers_.end()) {
    it->pos = p;
    it->down = false;
    it->ended = true;
    if (pointerFinger_ == id) {
      pointerMove(p);
      pointerButton(0, false);
      pointerFinger_.reset();
    }
  }
}

// Buttons and keys go through the normal feeding calls, so the next readFrame reports their
// releases. Fingers are only marked ended here and stay listed until then.
void Input::releaseAll() {
  for (int b = 0; b < kButtons; ++b) pointerButton(b, false);
  for (size_t i = 0; i < feedKeys_.size(); ++i)
    if (feedKeys_[i]) key(static_cast<Key>(i), false);
  for (auto& f : fingers_)
    if (f.down) {
      f.down = false;
      f.ended = true;
    }
  pointerFinger_.reset();
}

void Input::readFrame() {
  lastPos_ = pos_;
  pos_ = feedPos_;
  // A finger that lands moves the pointer to it at once; that is no drag.
  delta_ = pointerJumped_ ? Vec2(0) : pos_ - lastPos_;
  pointerJumped_ = false;
  // A click that starts and finishes between two reads gives pressed and released true with held
  // false.
  for (int b = 0; b < kButtons; ++b) {
    pressed_[b] = feedPresses_[b] > 0;
    released_[b] = feedReleases_[b] > 0;
    held_[b] = feedHeld_[b];
    feedPresses_[b] = feedReleases_[b] = 0;
  }
  keysHeld_ = feedKeys_;
  keysPressed_ = feedKeyPressed_;
  keysReleased_ = feedKeyReleased_;
  feedKeyPressed_.fill(false);
  feedKeyReleased_.fill(false);
  // The swap hands over the gathered text; the clear then drops last frame's text, which the swap
  // put in feedText_.
  typed_.swap(feedText_);
  feedText_.clear();
  scrollNow_ = feedScroll_;
  feedScroll_ = 0;

  touches_.clear();
  for (auto& f : fingers_) {
    Touch t;
    t.id = f.id;
    t.position = f.pos;
    t.deltaPosition = f.began ? Vec2(0) : f.pos - f.lastPos;
    // Ended is tested first, so a finger that lands and lifts within one frame reports only Ended,
    // with no movement.
    if (f.ended)
      t.phase = TouchPhase::Ended;
    else if (f.began)
      t.phase = TouchPhase::Began;
    else
      t.phase = t.deltaPosition == Vec2(0) ? TouchPhase::Stationary : TouchPhase::Moved;
    touches_.push_back(t);
    f.lastPos = f.pos;
    f.began = false;
  }
  // Lifted fingers go only after their touch was written, so Ended shows for exactly one frame.
  fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                [](const FingerState& f) { return !f.down; }),
                 fingers_.end());
}

float Input::getAxis(std::string_view name) const {
  if (name == "Mouse X") return delta_.x * 0.1f;
  if (name == "Mouse Y") return delta_.y * 0.1f;
  if (name == "Mouse ScrollWheel") return scrollNow_ * 0.1f;
  // Two keys for the same direction count once, and opposite directions cancel: Right with D gives
  // 1, Right with A gives 0.
  if (name == "Horizontal")
    return ((getKey(Key::Right) || getKey(Key::D)) ? 1.0f : 0.0f) -
           ((getKey(Key::Left) || getKey(Key::A)) ? 1.0f : 0.0f);
  if (name == "Vertical")
    return ((getKey(Key::Up) || getKey(Key::W)) ? 1.0f : 0.0f) -
           ((getKey(Key::Down) || getKey(Key::S)) ? 1.0f : 0.0f);
  return 0;
}

bool Input::getButton(std::string_view name) const {
  return name == "Fire1" && (held_[0] || getKey(Key::LeftCtrl));
}
// Either source's press counts by itself, so pressing Ctrl while the pointer button is held
// reports down again.
bool Input::getButtonDown(std::string_view name) const {
  return name == "Fire1" && (pressed_[0] || getKeyDown(Key::LeftCtrl));
}
bool Input::getButtonUp(std::string_view name) const {
  return name == "Fire1" && (released_[0] || getKeyUp(Key::LeftCtrl));
}

}  // namespace engine
