#include "scenes/entry.hpp"

#include "game/menu/giris.hpp"
#include "platform/render/render.hpp"
#include "scenes/ui_kit.hpp"

namespace scenes {

void buildEntry(engine::Scene& scene) {
  namespace ui = scenes::ui;
  auto& cam = scene.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<engine::Camera>().background = {0.04f, 0.05f, 0.08f, 1};

  auto& root = ui::canvas(scene);
  ui::fullPanel(scene, root, "Backdrop", ui::kPanel);
  ui::label(scene, root, "Title", "Sprint Duel", ui::kTop, {0, -90}, {900, 110}, 84);

  // The form, left as it is on the first start.
  auto& form =
      ui::panel(scene, root, "NameForm", ui::kCenter, {0, -60}, {620, 300}, ui::kPanelLight);
  ui::label(scene, form, "NamePrompt", "What should your rivals call you?", ui::kTop, {0, -50},
            {580, 50}, 28);
  auto& field = ui::inputField(scene, form, "NameField", "Your name", ui::kCenter, {0, 10},
                               {480, 64}, kNameLimit);

  // Over the form: shown when a name is already stored and the menu is on its way.
  auto& loading = ui::fullPanel(scene, root, "LoadingScreen", {0.04f, 0.05f, 0.08f, 1});
  ui::label(scene, loading, "LoadingTitle", "Sprint Duel", ui::kTop, {0, -90}, {900, 110}, 84);
  ui::label(scene, loading, "LoadingText", "Loading...", ui::kCenter, {0, -140}, {600, 50}, 32,
            engine::TextAlign::Center, ui::kDim);

  // The wheel turns on both screens, above them.
  auto& wheel =
      ui::icon(scene, root, "Wheel", "wheel", ui::kCenter, {0, 165}, {90, 90}, ui::kAccent)
          .gameObject();

  auto& script = scene.createObject("Entry").addComponent<game::giris>();
  ui::button(scene, form, "NameConfirm", "Start", ui::kBottom, {0, 60}, {260, 64},
             [&script] { script.SaveUserName(); });
  script.Username_textBox = &field;
  script.Password_textBox = nullptr;  // no password here; the script never reads it
  script.loadingSecreen = &loading;
  script.well = &wheel;
}

}  // namespace scenes
