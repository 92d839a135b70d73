/*
 * Translates SDL events into calls on the engine's input object, with mouse and touch positions
 * converted to drawable pixels from the bottom left. Keyboard and controller both end in setKey(),
 * which merges the two and passes on only changes. While an overlay blocks the pointer, presses
 * and Esc are held back in one-shot values that the take functions hand out and clear. Sizes have
 * to be set before events are handled, or positions are scaled for the 1280x720 defaults.
 */
#include "app/desktop/input_map.hpp"

#include <SDL.h>

namespace app::desktop {

using engine::Key;

// The three ranges rely on the engine's letters, digits and function keys being consecutive in the
// enum, as SDL's are: SDLK_c is SDLK_a + 2 and so becomes Key::A + 2. Keycodes follow the keyboard
// layout, not the physical position.
Key keyFromSdl(int32_t k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftCtrl;
    case SDLK_RCTRL:
      return Key::RightCtrl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    default:
      return Key::Unknown;
  }
}

// Closes the controllers opened in handle(), so the feeder must be destroyed before SDL's
// controller subsystem shuts down.
InputFeeder::~InputFeeder() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

// A window size of 0 or less falls back to the drawable's, which makes the scale 1 and keeps
// toScreen() from dividing by zero; the drawable size itself must be positive.
void InputFeeder::setSizes(int drawW, int drawH, int winW, int winH) {
  drawW_ = drawW;
  drawH_ = drawH;
  winW_ = winW > 0 ? winW : drawW;
  winH_ = winH > 0 ? winH : drawH;
}

// Only the change to blocked releases buttons and fingers, so calling this each frame with true
// keeps a waiting press. Unblocking drops that press, or the next overlay would receive it. A
// finger still down across the change has lost its id and is ignored until it touches again.
void InputFeeder::setPointerBlocked(bool blocked) {
  if (blocked && !blocked_) {
    // Nothing held before the overlay may finish as a click under it.
    for (int b = 0; b < engine::Input::kButtons; ++b) input_->pointerButton(b, false);
    for (auto& [sdl, id] : fingers_) input_->touch(id, {0, 0}, false);
    fingers_.clear();
  }
  if (!blocked) blockedPress_.reset();
  blocked_ = blocked;
}

std::optional<engine::Vec2> InputFeeder::takeBlockedPress() {
  auto p = blockedPress_;
  blockedPress_.reset();
  return p;
}

// The flag stays set until taken, so presses between two calls count as one.
bool InputFeeder::takeEscape() {
  return std::exchange(escape_, false);
}
bool InputFeeder::takeFullscreenToggle() {
  return std::exchange(fullscreen_, false);
}

// With a 1280x720 window on a 2560x1440 drawable, (100, 50) becomes (200, 1340): scaled by 2, then
// y flipped.
engine::Vec2 InputFeeder::toScreen(float x, float y) const {
  float sx = static_cast<float>(drawW_) / static_cast<float>(winW_);
  float sy = static_cast<float>(drawH_) / static_cast<float>(winH_);
  return {x * sx, static_cast<float>(drawH_) - y * sy};
}

engine::Vec2 InputFeeder::fingerToScreen(float x, float y) const {
  return {x * static_cast<float>(drawW_), (1.0f - y) * static_cast<float>(drawH_)};
}

// A key counts as down while either source holds it, and the engine hears only of changes to that
// combined state. With Up held on both the keyboard and the trigger, letting go of the trigger
// reports nothing; letting go of the keyboard key then reports the release.
void InputFeeder::setKey(Key k, bool down, bool fromPad) {
  if (k == Key::Unknown) return;
  size_t i = static_cast<size_t>(k);
  bool was = keyboard_[i] || pad_[i];
  (fromPad ? pad_ : keyboard_)[i] = down;
  bool now = keyboard_[i] || pad_[i];
  if (now && !was) {
    if (k == Key::F11) fullscreen_ = true;
    // Under an overlay Esc is the overlay's alone; otherwise the scene's way back.
    if (k == Key::Escape && blocked_) {
      escape_ = true;
      return;
    }
  }
  if (now != was) input_->key(k, now);
}

// An analogue axis becomes key presses by threshold: a value of 10000 is about 0.31 of full
// travel, enough for a trigger (0.25) but not for the stick (0.35). Axis events arrive in streams;
// setKey() drops those that change nothing.
void InputFeeder::padAxis(int axis, int value) {
  float v = static_cast<float>(value) / 32767.0f;
  switch (axis) {
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      setKey(Key::Up, v > PadMapping::kTriggerOn, true);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      setKey(Key::Down, v > PadMapping::kTriggerOn, true);
      break;
    // Both directions are set on each event, so a stick thrown from one side to the other also
    // releases the side it left.
    case SDL_CONTROLLER_AXIS_LEFTX:
      setKey(Key::Left, v < -PadMapping::kStickOn, true);
      setKey(Key::Right, v > PadMapping::kStickOn, true);
      break;
    default:
      break;
  }
}

void InputFeeder::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key k = keyFromSdl(e.key.keysym.sym);
      bool down = e.type == SDL_KEYDOWN;
      if (down && e.key.repeat) {
        // A held backspace keeps deleting: each repeat is a new press.
        if (k == Key::Backspace) {
          // Goes straight to the engine because setKey() already has the key as down and would see
          // no change.
          input_->key(k, false);
          input_->key(k, true);
        }
        return;
      }
      setKey(k, down, false);
      break;
    }
    case SDL_TEXTINPUT:
      input_->text(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      // SDL also makes mouse events out of touches; these are dropped here and below, as the
      // finger events already cover them.
      if (e.motion.which == SDL_TOUCH_MOUSEID || blocked_) return;
      input_->pointerMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      engine::Vec2 p = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (blocked_) {
        if (down && e.button.button == SDL_BUTTON_LEFT) blockedPress_ = p;
        return;
      }
      int b = e.button.button == SDL_BUTTON_LEFT     ? 0
              : e.button.button == SDL_BUTTON_RIGHT  ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
      if (b < 0) return;
      // The move comes first so that the button acts at the event's own position, even if no
      // motion event led there.
      input_->pointerMove(p);
      input_->pointerButton(b, down);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (blocked_) return;
      float y = e.wheel.preciseY;
      // A flipped wheel reports its values with the opposite sign; negating them gives one
      // direction on all systems.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      input_->scroll(y);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      engine::Vec2 p = fingerToScreen(e.tfinger.x, e.tfinger.y);
      if (blocked_) {
        if (e.type == SDL_FINGERDOWN) blockedPress_ = p;
        return;
      }
      // A finger gets its small id on touching down and loses it on lifting; ids count up and are
      // not reused. Motion or lifting of a finger without an id, such as one that went down under
      // an overlay, is ignored.
      auto it = fingers_.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN && it == fingers_.end())
        it = fingers_.emplace(e.tfinger.fingerId, nextFinger_++).first;
      if (it == fingers_.end()) return;
      bool up = e.type == SDL_FINGERUP;
      input_->touch(it->second, p, !up);
      if (up) fingers_.erase(it);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index in this event but an instance id in the removal event, so the
      // map is keyed by instance id.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
        controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers_.find(e.cdevice.which);
      if (it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        // An unplugged controller sends no releases, so its keys are let go here, through setKey()
        // so that a key also held on the keyboard stays down. pad_ is shared by all controllers,
        // so this releases the keys of the others too.
        for (size_t i = 0; i < pad_.size(); ++i)
          if (pad_[i]) setKey(static_cast<Key>(i), false, true);
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      padAxis(e.caxis.axis, e.caxis.value);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      Key k = Key::Unknown;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          k = Key::Space;
          break;
        case SDL_CONTROLLER_BUTTON_B:
          k = Key::Escape;
          break;
        case SDL_CONTROLLER_BUTTON_X:
          k = Key::LeftShift;
          break;
        case SDL_CONTROLLER_BUTTON_Y:
          k = Key::RightShift;
          break;
        case SDL_CONTROLLER_BUTTON_START:
          k = Key::Enter;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          k = Key::Up;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          k = Key::Down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          k = Key::Left;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          k = Key::Right;
          break;
        default:
          break;
      }
      // Unmapped buttons arrive as Unknown, which setKey() ignores.
      setKey(k, down, true);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys let go while another window has focus never reach us.
        input_->releaseAll();
        // These must be cleared along with the engine's state: a key left as down here would make
        // its next press look like no change, and the engine would miss it.
        keyboard_.fill(false);
        pad_.fill(false);
        fingers_.clear();
      }
      break;
    default:
      break;
  }
}

}  // namespace app::desktop
