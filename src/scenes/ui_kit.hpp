#pragma once
// Small builders for the screens: panels, labels, buttons and fields on the 1280x720 canvas.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/ui.hpp"

namespace scenes::ui {

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec4;

// The palette of the menus.
inline constexpr Vec4 kPanel{0.06f, 0.07f, 0.10f, 0.92f};
inline constexpr Vec4 kPanelLight{0.14f, 0.16f, 0.22f, 0.95f};
inline constexpr Vec4 kAccent{0.96f, 0.45f, 0.09f, 1.0f};
inline constexpr Vec4 kAccentDark{0.55f, 0.22f, 0.04f, 1.0f};
inline constexpr Vec4 kGood{0.20f, 0.70f, 0.35f, 1.0f};
inline constexpr Vec4 kBad{0.80f, 0.18f, 0.18f, 1.0f};
inline constexpr Vec4 kText{0.96f, 0.96f, 0.98f, 1.0f};
inline constexpr Vec4 kDim{0.65f, 0.68f, 0.75f, 1.0f};
inline constexpr Vec4 kClear{0, 0, 0, 0};

// The one visual language of the buttons: the colour says what kind of action it is.
enum class Kind {
  Primary,    // the main step forward on a screen (buy, race, confirm)
  Secondary,  // everything else that acts
  Back,       // closes the screen or dialog it is on
  Danger,     // gives something up (cancel a purchase, leave the game)
};
Vec4 colorOf(Kind kind);

// Canvas rules every screen keeps: touch targets at least kTouch square, kEdge clear of the
// canvas edges, and the top kBannerStrip left to the advertising banner (the desktop draws it
// there, 56 units high over the whole width).
inline constexpr float kTouch = 88;
inline constexpr float kEdge = 24;
inline constexpr float kBannerStrip = 56;
// The first row of a screen's controls: its centre, for a row kTouch high, below the strip.
inline constexpr float kTopRowY = -(kBannerStrip + 12 + kTouch / 2);

// Anchor points of the parent rect.
inline constexpr Vec2 kCenter{0.5f, 0.5f};
inline constexpr Vec2 kTop{0.5f, 1.0f};
inline constexpr Vec2 kBottom{0.5f, 0.0f};
inline constexpr Vec2 kLeft{0.0f, 0.5f};
inline constexpr Vec2 kRight{1.0f, 0.5f};
inline constexpr Vec2 kTopLeft{0.0f, 1.0f};
inline constexpr Vec2 kTopRight{1.0f, 1.0f};
inline constexpr Vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr Vec2 kBottomRight{1.0f, 0.0f};

// A root that covers the whole canvas; every screen hangs below one.
GameObject& canvas(Scene& scene, std::string name = "Canvas");

// A rect without graphics (a group to switch on and off).
GameObject& group(Scene& scene, GameObject& parent, std::string name, Vec2 anchor = kCenter,
                  Vec2 pos = {0, 0}, Vec2 size = {1280, 720});
// A group stretched over its parent.
GameObject& fill(Scene& scene, GameObject& parent, std::string name);

// A coloured rect that blocks clicks to what lies below.
GameObject& panel(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos,
                  Vec2 size, Vec4 color = kPanel, float cornerRadius = 12);
// A panel over the whole parent (a modal backdrop or a screen).
GameObject& fullPanel(Scene& scene, GameObject& parent, std::string name, Vec4 color = kPanel);
// A screen over the whole parent that takes every press while it is up, with its title.
GameObject& screen(Scene& scene, GameObject& parent, std::string name, std::string title,
                   Vec4 color = {0.05f, 0.06f, 0.09f, 0.97f}, float titleWidth = 360);
// A dialog: a dimmed backdrop over the canvas that takes every press, a box in the middle with
// the message; returns the box. `backdrop` is the object to switch on and off.
GameObject& dialog(Scene& scene, GameObject& parent, const std::string& name,
                   const std::string& message, GameObject*& backdrop, Vec2 boxSize = {600, 300});

engine::Text& label(Scene& scene, GameObject& parent, std::string name, std::string text,
                    Vec2 anchor, Vec2 pos, Vec2 size, float fontSize = 28,
                    engine::TextAlign align = engine::TextAlign::Center, Vec4 color = kText);

// A button with a caption child named name + "Text"; `onClick` is bound now.
engine::Button& button(Scene& scene, GameObject& parent, std::string name, std::string caption,
                       Vec2 anchor, Vec2 pos, Vec2 size, std::function<void()> onClick,
                       Vec4 color = kAccent, float fontSize = 26);
engine::Button& button(Scene& scene, GameObject& parent, std::string name, std::string caption,
                       Vec2 anchor, Vec2 pos, Vec2 size, std::function<void()> onClick, Kind kind,
                       float fontSize = 26);
// The caption label of a button made above.
engine::Text* caption(engine::Button& button);

engine::InputField& inputField(Scene& scene, GameObject& parent, std::string name,
                               std::string placeholder, Vec2 anchor, Vec2 pos, Vec2 size,
                               int characterLimit);

// An image with a named icon the front end draws ("lock", "coin", "check", "arrow_left" ...).
engine::Image& icon(Scene& scene, GameObject& parent, std::string name, std::string iconName,
                    Vec2 anchor, Vec2 pos, Vec2 size, Vec4 color = kText);

// Esc (and a controller's B) as the way back: it presses the first of `backs` that a player
// could press now (active, interactable, not behind a dialog), so list them topmost first:
// dialogs, then panels, then screens. An advertisement on screen takes Esc first and closes.
// With no back control up, `atHome` runs (if set).
class BackKey : public engine::Script {
 public:
  std::vector<engine::Button*> backs;
  std::function<void()> atHome;

  void update() override;
  // What Esc would press now, or nullptr.
  engine::Button* current() const;
};

}  // namespace scenes::ui
