#pragma once
// User interface model on a 1280x720 reference canvas, letterboxed onto the screen.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.hpp"

namespace engine {

class Input;
struct Screen;

inline constexpr float kCanvasWidth = 1280;
inline constexpr float kCanvasHeight = 720;

struct CanvasRect {
  float x = 0, y = 0, width = 0, height = 0;  // canvas units, origin bottom left
  bool contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// Placement of a UI object inside its parent's rect (or the canvas, for a root).
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  CanvasRect rect() const;  // in canvas units
  // Anchored at a point of the parent, `size` big, its centre offset by `pos`.
  void place(Vec2 anchor, Vec2 pos, Vec2 size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = pos;
    sizeDelta = size;
  }
  // Stretched over the parent with the given margins.
  void stretch(float margin = 0) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * margin, -2 * margin};
  }
};

enum class TextAlign { Left, Center, Right };

class Text : public Behaviour {
 public:
  std::string text;     // UTF-8
  float fontSize = 28;  // canvas units
  Vec4 color{1, 1, 1, 1};
  TextAlign align = TextAlign::Center;
  bool bold = false;
};

class Image : public Behaviour {
 public:
  Vec4 color{1, 1, 1, 1};
  float cornerRadius = 0;     // canvas units
  std::string icon;           // a named icon the front end draws inside ("lock", "arrow_left" ...)
  bool raycastTarget = true;  // blocks clicks on what lies below
  // A dialog: while the topmost active modal image is up, presses and queued clicks reach
  // only what lies inside its object; everything else on the canvas takes none.
  bool modal = false;
};

class Button : public Behaviour {
 public:
  bool interactable = true;
  void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  // What a click does: every listener, in the order they were added.
  void click();
  uint64_t clicks() const { return clicks_; }

 private:
  std::vector<std::function<void()>> listeners_;
  uint64_t clicks_ = 0;
};

// One line of text that takes typed input while focused.
class InputField : public Behaviour {
 public:
  std::string text;
  std::string placeholder;
  int characterLimit = 0;  // in characters (code points); 0 for no limit
  bool focused = false;
  // Appends as much of `utf8` as the limit allows; control characters are dropped.
  void type(std::string_view utf8);
  void backspace();
  int length() const;  // in code points

 protected:
  // Fields register with the engine's UI, so finding the focus needs no walk of the scene.
  void attached() override;
  void detached() override;
};

// Turns pointer presses and releases into clicks and focus, over the topmost active element.
class UiSystem {
 public:
  // Screen pixels (origin bottom left) to canvas units, and back.
  static Vec2 screenToCanvas(Vec2 p, const Screen& s);
  static Vec2 canvasToScreen(Vec2 c, const Screen& s);
  static float canvasScale(const Screen& s);

  void dispatch(Scene& scene, const Input& input, const Screen& screen);
  // A click on this button at the next dispatch, as if pressed and released over it.
  void queueClick(Button& b) { queued_.push_back(&b); }
  void reset() {
    pressed_ = nullptr;
    queued_.clear();
  }

  // Topmost element under a canvas point that takes clicks: a button, an input field, or
  // a raycast-target image that blocks what is below (nullptr if none).
  // Presses outside the topmost active modal panel go nowhere.
  static GameObject* hitTest(const Scene& scene, Vec2 canvasPoint);
  // The topmost active modal panel (the last in drawing order), or nullptr.
  static GameObject* topModal(const Scene& scene);
  // Whether a press may reach `obj`: no modal is up, or `obj` lies inside the topmost one.
  static bool reachable(const Scene& scene, const GameObject& obj);
  // Every active UI object in drawing order (parents before children, creation order).
  static std::vector<GameObject*> drawOrder(const Scene& scene);
  InputField* focusedField(const Scene& scene) const;
  // Every input field of the scenes alive, in creation order of their objects.
  void add(InputField& f);
  void remove(InputField& f);

 private:
  std::vector<InputField*> fields_;
  GameObject* pressed_ = nullptr;
  uint64_t pressedId_ = 0;
  std::vector<Button*> queued_;
};

// The button or field that owns `obj`, walking up through its parents.
Button* buttonOf(GameObject* obj);
InputField* inputFieldOf(GameObject* obj);

}  // namespace engine
