#include "scenes/entry.hpp"

#include "game/menu/giris.hpp"
#include "platform/input/input.hpp"
#include "platform/render/render.hpp"
#include "scenes/ui_kit.hpp"

namespace scenes {

namespace {

// Enter on the name form confirms it, as its confirm control does.
class FormKeys : public engine::Script {
 public:
  engine::Button* confirm = nullptr;
  void update() override {
    if (!input().getKeyDown(engine::Key::Enter) || !confirm) return;
    if (confirm->isActiveAndEnabled() && confirm->interactable &&
        engine::UiSystem::reachable(scene(), confirm->gameObject()))
      confirm->click();
  }
};

}  // namespace

void buildEntry(engine::Scene& scene) {
  namespace ui = scenes::ui;
  auto& cam = scene.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<engine::Camera>().background = {0.04f, 0.05f, 0.08f, 1};

  auto& root = ui::canvas(scene);
  ui::fullPanel(scene, root, "Backdrop", ui::kPanel);
  ui::label(scene, root, "Title", "Sprint Duel", ui::kTop, {0, -130}, {900, 120}, 84);

  // The form, left as it is on the first start.
  auto& form =
      ui::panel(scene, root, "NameForm", ui::kCenter, {0, -90}, {620, 320}, ui::kPanelLight);
  ui::label(scene, form, "NamePrompt", "What should your rivals call you?", ui::kTop, {0, -46},
            {580, 50}, 28);
  auto& field = ui::inputField(scene, form, "NameField", "Your name", ui::kCenter, {0, 20},
                               {480, ui::kTouch}, kNameLimit);

  // Over the form: shown when a name is already stored and the menu is on its way.
  auto& loading = ui::fullPanel(scene, root, "LoadingScreen", {0.04f, 0.05f, 0.08f, 1});
  ui::label(scene, loading, "LoadingTitle", "Sprint Duel", ui::kTop, {0, -130}, {900, 120}, 84);
  ui::label(scene, loading, "LoadingText", "Loading...", ui::kCenter, {0, -140}, {600, 50}, 32,
            engine::TextAlign::Center, ui::kDim);

  // The wheel turns on both screens, above them.
  auto& wheel =
      ui::icon(scene, root, "Wheel", "wheel", ui::kCenter, {0, 130}, {90, 90}, ui::kAccent)
          .gameObject();

  auto& script = scene.createObject("Entry").addComponent<game::giris>();
  auto& confirm = ui::button(
      scene, form, "NameConfirm", "START", ui::kBottom, {0, 64}, {260, ui::kTouch},
      [&script] { script.SaveUserName(); }, ui::Kind::Primary);
  auto& keys = scene.createObject("EntryKeys");
  keys.addComponent<FormKeys>().confirm = &confirm;
  // Esc: the form is the first screen, so it has nothing to go back to; an advertisement
  // would still close on it.
  keys.addComponent<ui::BackKey>();
  script.Username_textBox = &field;
  script.Password_textBox = nullptr;  // no password here; the script never reads it
  script.loadingSecreen = &loading;
  script.well = &wheel;
}

}  // namespace scenes
