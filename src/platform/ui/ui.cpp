/*
 * Lays out UI objects on the reference canvas and turns the frame's pointer and keyboard input
 * into button clicks, focus and text edits. Rectangles are worked out on demand from the chain of
 * parents, and a depth-first walk of the scene gives the drawing order. Hit testing and the modal
 * search read that order backwards, from the topmost object down. Input fields register themselves
 * when attached, while a press is remembered between dispatches until its release.
 */
#include "platform/ui/ui.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/utf8.hpp"
#include "platform/input/input.hpp"

namespace engine {

CanvasRect RectTransform::rect() const {
  CanvasRect parent{0, 0, kCanvasWidth, kCanvasHeight};
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (auto* prt = p->gameObject().getComponent<RectTransform>()) {
      parent = prt->rect();
      break;
    }
  // The anchors pick a box in the parent and sizeDelta is added to its size. With the defaults
  // under the canvas both anchors fall on (640, 360), so a 100x100 object starts at (590, 310).
  // Stretched with margin 10 the box is the whole canvas and the size becomes 1260x700 from (10,
  // 10).
  Vec2 amin(parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height);
  Vec2 amax(parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height);
  Vec2 size = (amax - amin) + sizeDelta;
  Vec2 pivotPos = amin + (amax - amin) * pivot + anchoredPosition;
  Vec2 min = pivotPos - size * pivot;
  return {min.x, min.y, size.x, size.y};
}

void Button::click() {
  // Counted before the listeners run, so one that reads clicks() sees this click included.
  ++clicks_;
  // A listener may add listeners or load a scene; take a copy first.
  auto fns = listeners_;
  for (auto& fn : fns) fn();
}

int InputField::length() const {
  return static_cast<int>(utf8::count(text));
}

void InputField::type(std::string_view typed) {
  int len = length();
  for (size_t i = 0; i < typed.size();) {
    utf8::CodePoint c = utf8::at(typed, i);
    i += c.length;
    // Skipped ahead of the limit check, so control characters use up none of it: with limit 5,
    // "abc" plus "d\nef" ends as "abcde".
    if (c.value < 0x20 || c.value == 0x7F) continue;  // one line: no control characters
    if (characterLimit > 0 && len >= characterLimit) break;
    utf8::append(text, c.value);  // malformed bytes come in as U+FFFD
    ++len;
  }
}

void InputField::backspace() {
  text.erase(utf8::previous(text, text.size()));
}

float UiSystem::canvasScale(const Screen& s) {
  // The smaller ratio keeps the whole canvas visible. A 1000x720 screen gives min(0.78125, 1),
  // which leaves bars of 78.75 pixels below and above.
  return std::min(static_cast<float>(s.width) / kCanvasWidth,
                  static_cast<float>(s.height) / kCanvasHeight);
}

Vec2 UiSystem::screenToCanvas(Vec2 p, const Screen& s) {
  float k = canvasScale(s);
  // A screen with no width or height has scale 0, which the division below can't take. Points on
  // the bars aren't clamped; they come out beyond the canvas edges.
  if (k <= 0) return {0, 0};
  Vec2 off((static_cast<float>(s.width) - kCanvasWidth * k) * 0.5f,
           (static_cast<float>(s.height) - kCanvasHeight * k) * 0.5f);
  return (p - off) / k;
}

Vec2 UiSystem::canvasToScreen(Vec2 c, const Screen& s) {
  float k = canvasScale(s);
  Vec2 off((static_cast<float>(s.width) - kCanvasWidth * k) * 0.5f,
           (static_cast<float>(s.height) - kCanvasHeight * k) * 0.5f);
  return c * k + off;
}

namespace {
void collect(GameObject& o, std::vector<GameObject*>& out) {
  // An inactive object hides its whole subtree, whereas one that merely lacks a RectTransform is
  // left out and its children are still visited.
  if (!o.activeInHierarchy()) return;
  if (o.getComponent<RectTransform>()) out.push_back(&o);
  for (Transform* c : o.transform().children()) collect(c->gameObject(), out);
}
}  // namespace

std::vector<GameObject*> UiSystem::drawOrder(const Scene& scene) {
  std::vector<GameObject*> out;
  for (auto& o : scene.objects())
    if (!o->transform().parent()) collect(*o, out);
  return out;
}

// Starts at `obj` itself, so a press on an icon inside a button finds that button. Disabled
// buttons are returned too; callers check the state. Null gives null.
Button* buttonOf(GameObject* obj) {
  for (Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
    if (auto* b = t->gameObject().getComponent<Button>()) return b;
  return nullptr;
}

InputField* inputFieldOf(GameObject* obj) {
  for (Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
    if (auto* f = t->gameObject().getComponent<InputField>()) return f;
  return nullptr;
}

namespace {
bool isModal(const GameObject& o) {
  auto* img = o.getComponent<Image>();
  return img && img->modal && img->enabled();
}
bool inside(const GameObject& o, const GameObject& root) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}
}  // namespace

GameObject* UiSystem::topModal(const Scene& scene) {
  auto order = drawOrder(scene);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (isModal(**it)) return *it;
  return nullptr;
}

bool UiSystem::reachable(const Scene& scene, const GameObject& obj) {
  GameObject* modal = topModal(scene);
  return !modal || inside(obj, *modal);
}

GameObject* UiSystem::hitTest(const Scene& scene, Vec2 p) {
  auto order = drawOrder(scene);
  GameObject* modal = nullptr;
  for (auto it = order.rbegin(); it != order.rend() && !modal; ++it)
    if (isModal(**it)) modal = *it;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* o = *it;
    // The modal object counts as inside itself, so its own panel can still be hit.
    if (modal && !inside(*o, *modal)) continue;
    auto* rt = o->getComponent<RectTransform>();
    if (!rt->rect().contains(p)) continue;
    auto* b = o->getComponent<Button>();
    auto* f = o->getComponent<InputField>();
    auto* img = o->getComponent<Image>();
    // `interactable` isn't tested: a button switched off that way still takes the press instead of
    // letting it through to what lies below.
    if ((b && b->enabled()) || (f && f->enabled()) || (img && img->enabled() && img->raycastTarget))
      return o;
  }
  return nullptr;
}

void InputField::attached() {
  engine().ui().add(*this);
}
void InputField::detached() {
  engine().ui().remove(*this);
}

void UiSystem::add(InputField& f) {
  auto later = [](const InputField* a, const InputField* b) {
    return a->gameObject().id() < b->gameObject().id();
  };
  // Kept sorted by object id, so when several fields are focused, focusedField picks the one with
  // the lowest id.
  fields_.insert(std::upper_bound(fields_.begin(), fields_.end(), &f, later), &f);
}

void UiSystem::remove(InputField& f) {
  fields_.erase(std::remove(fields_.begin(), fields_.end(), &f), fields_.end());
}

InputField* UiSystem::focusedField(const Scene& scene) const {
  for (InputField* f : fields_)
    if (&f->scene() == &scene && f->focused && f->isActiveAndEnabled()) return f;
  return nullptr;
}

void UiSystem::dispatch(Scene& scene, const Input& input, const Screen& screen) {
  // Taking the queue out first means a click queued by a listener waits for the next dispatch
  // instead of growing the list being walked.
  auto queued = std::move(queued_);
  queued_.clear();
  // Reachability is checked anew just before each click, so a dialog opened by one queued click
  // stops later ones outside it.
  for (Button* b : queued)
    if (b->isActiveAndEnabled() && b->interactable && reachable(scene, b->gameObject())) b->click();

  // Handled before the release, so a press and release within the same frame still make a click.
  if (input.getMouseButtonDown(0)) {
    GameObject* hit = hitTest(scene, screenToCanvas(input.mousePosition(), screen));
    pressed_ = hit;
    pressedId_ = hit ? hit->id() : 0;
    // A press focuses the field under it and takes focus from the others.
    InputField* target = inputFieldOf(hit);
    // A press on anything but a field leaves `target` null and so clears the focus throughout this
    // scene.
    for (InputField* f : fields_)
      if (&f->scene() == &scene) f->focused = (f == target);
  }
  if (input.getMouseButtonUp(0)) {
    GameObject* hit = hitTest(scene, screenToCanvas(input.mousePosition(), screen));
    GameObject* was = pressed_;
    pressed_ = nullptr;
    // The remembered pointer is only compared, never followed, as its object may be gone by now.
    // The id tells apart a new object that was given the same address.
    if (hit && was && hit == was && hit->id() == pressedId_) {
      Button* b = buttonOf(hit);
      if (b && b->isActiveAndEnabled() && b->interactable) b->click();
    }
  }
  if (!input.typedText().empty() || input.getKeyDown(Key::Backspace) ||
      input.getKeyDown(Key::Enter)) {
    if (InputField* f = focusedField(scene)) {
      // The order matters when keys share a frame: "abc" with Backspace and "d" becomes "abd", and
      // Enter drops the focus only after the typed text is in.
      if (input.getKeyDown(Key::Backspace)) f->backspace();
      f->type(input.typedText());
      if (input.getKeyDown(Key::Enter)) f->focused = false;
    }
  }
}

}  // namespace engine
