/*
 * Makes the objects the menus are built of and turns Escape into a way back. Most builders start
 * with an object that has a placed or stretched RectTransform and add one graphic component; the
 * screen, the dialog and the button are put together from these smaller pieces. They keep no state
 * of their own and hand back the object or component they made, so that the caller can adjust it,
 * bind it or switch it. BackKey is the one part that runs each frame: it goes through the buttons
 * it was given and clicks the first one a player could press.
 */
#include "scenes/ui_kit.hpp"

#include "platform/ads/ad_service.hpp"
#include "platform/input/input.hpp"

namespace scenes::ui {

using engine::RectTransform;

namespace {
// `pos` counts from the anchor point with y upwards, so under kTop a negative y goes down: the
// dialog's message at {0, -60} hangs below the top edge of its box.
GameObject& rectObject(Scene& scene, GameObject* parent, std::string name, Vec2 anchor, Vec2 pos,
                       Vec2 size) {
  GameObject& o = scene.createObject(std::move(name), parent);
  o.addComponent<RectTransform>().place(anchor, pos, size);
  return o;
}
}  // namespace

Vec4 colorOf(Kind kind) {
  switch (kind) {
    case Kind::Primary:
      return kAccent;
    case Kind::Secondary:
      return kPanelLight;
    case Kind::Back:
      return {0.30f, 0.34f, 0.43f, 1.0f};
    case Kind::Danger:
      return kBad;
  }
  // Reached only with a value outside the enum. As the switch has no default, a compiler can warn
  // when a new Kind is left without a colour.
  return kAccent;
}

GameObject& canvas(Scene& scene, std::string name) {
  GameObject& o = scene.createObject(std::move(name));
  o.addComponent<RectTransform>().stretch();
  return o;
}

GameObject& group(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos,
                  Vec2 size) {
  return rectObject(scene, &parent, std::move(name), anchor, pos, size);
}

GameObject& fill(Scene& scene, GameObject& parent, std::string name) {
  GameObject& o = scene.createObject(std::move(name), &parent);
  o.addComponent<RectTransform>().stretch();
  return o;
}

GameObject& panel(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos,
                  Vec2 size, Vec4 color, float cornerRadius) {
  GameObject& o = rectObject(scene, &parent, std::move(name), anchor, pos, size);
  auto& img = o.addComponent<engine::Image>();
  img.color = color;
  img.cornerRadius = cornerRadius;
  return o;
}

GameObject& fullPanel(Scene& scene, GameObject& parent, std::string name, Vec4 color) {
  GameObject& o = fill(scene, parent, std::move(name));
  o.addComponent<engine::Image>().color = color;
  return o;
}

GameObject& screen(Scene& scene, GameObject& parent, std::string name, std::string title,
                   Vec4 color, float titleWidth) {
  // Built before `name` is moved into fullPanel; after the move its content is no longer to be
  // relied on.
  std::string titleName = name + "Title";
  GameObject& o = fullPanel(scene, parent, std::move(name), color);
  o.getComponent<engine::Image>()->modal = true;
  label(scene, o, std::move(titleName), std::move(title), kTop, {0, kTopRowY}, {titleWidth, 70},
        40);
  return o;
}

GameObject& dialog(Scene& scene, GameObject& parent, const std::string& name,
                   const std::string& message, GameObject*& backdrop, Vec2 boxSize) {
  // Set before the box is made, because the box hangs under the backdrop and the message under the
  // box. Switching this one object therefore shows or hides the whole dialog.
  backdrop = &fullPanel(scene, parent, name, {0, 0, 0, 0.6f});
  backdrop->getComponent<engine::Image>()->modal = true;
  GameObject& box = panel(scene, *backdrop, name + "Box", kCenter, {0, 0}, boxSize, kPanelLight);
  label(scene, box, name + "Message", message, kTop, {0, -60}, {boxSize.x - 40, 70}, 30);
  return box;
}

engine::Text& label(Scene& scene, GameObject& parent, std::string name, std::string text,
                    Vec2 anchor, Vec2 pos, Vec2 size, float fontSize, engine::TextAlign align,
                    Vec4 color) {
  GameObject& o = rectObject(scene, &parent, std::move(name), anchor, pos, size);
  auto& t = o.addComponent<engine::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.align = align;
  t.color = color;
  return t;
}

engine::Button& button(Scene& scene, GameObject& parent, std::string name, std::string captionText,
                       Vec2 anchor, Vec2 pos, Vec2 size, std::function<void()> onClick, Vec4 color,
                       float fontSize) {
  std::string textName = name + "Text";
  GameObject& o = rectObject(scene, &parent, std::move(name), anchor, pos, size);
  auto& img = o.addComponent<engine::Image>();
  img.color = color;
  img.cornerRadius = 10;
  auto& b = o.addComponent<engine::Button>();
  // An empty function binds nothing, so a caller may pass none and add a listener later through
  // the button returned.
  if (onClick) b.addListener(std::move(onClick));
  GameObject& t = scene.createObject(std::move(textName), &o);
  t.addComponent<RectTransform>().stretch(4);
  auto& txt = t.addComponent<engine::Text>();
  txt.text = std::move(captionText);
  txt.fontSize = fontSize;
  txt.bold = true;
  return b;
}

engine::Button& button(Scene& scene, GameObject& parent, std::string name, std::string captionText,
                       Vec2 anchor, Vec2 pos, Vec2 size, std::function<void()> onClick, Kind kind,
                       float fontSize) {
  // colorOf gives a Vec4, which selects the overload above; passing `kind` on would call this one
  // again without end.
  return button(scene, parent, std::move(name), std::move(captionText), anchor, pos, size,
                std::move(onClick), colorOf(kind), fontSize);
}

// Looks for the caption by its type and not by its name, so another Text put under the button
// could be found in its place.
engine::Text* caption(engine::Button& button) {
  return button.gameObject().getComponentInChildren<engine::Text>(true);
}

engine::InputField& inputField(Scene& scene, GameObject& parent, std::string name,
                               std::string placeholder, Vec2 anchor, Vec2 pos, Vec2 size,
                               int characterLimit) {
  GameObject& o = rectObject(scene, &parent, std::move(name), anchor, pos, size);
  auto& img = o.addComponent<engine::Image>();
  img.color = {0.95f, 0.95f, 0.97f, 1};
  img.cornerRadius = 8;
  auto& f = o.addComponent<engine::InputField>();
  f.placeholder = std::move(placeholder);
  f.characterLimit = characterLimit;
  return f;
}

engine::Image& icon(Scene& scene, GameObject& parent, std::string name, std::string iconName,
                    Vec2 anchor, Vec2 pos, Vec2 size, Vec4 color) {
  GameObject& o = rectObject(scene, &parent, std::move(name), anchor, pos, size);
  auto& img = o.addComponent<engine::Image>();
  img.icon = std::move(iconName);
  img.color = color;
  // An icon lets presses through, so one laid over a button does not block it.
  img.raycastTarget = false;
  return img;
}

// The order of `backs` decides between several buttons that are up. Null entries are skipped, but
// a pointer to a destroyed button is not noticed, so the list must not outlive its buttons.
engine::Button* BackKey::current() const {
  for (engine::Button* b : backs)
    if (b && b->isActiveAndEnabled() && b->interactable &&
        engine::UiSystem::reachable(scene(), b->gameObject()))
      return b;
  return nullptr;
}

void BackKey::update() {
  // One press does one thing: it closes the advertisement, or clicks a back button, or runs
  // `atHome`. Without the return after closeOverlay the same press would also leave the screen
  // underneath.
  if (!input().getKeyDown(engine::Key::Escape)) return;
  if (ads().overlay().kind != engine::ads::Overlay::Kind::None) {
    ads().closeOverlay();
    return;
  }
  if (engine::Button* b = current())
    b->click();
  else if (atHome)
    atHome();
}

}  // namespace scenes::ui
