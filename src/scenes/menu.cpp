#include "scenes/menu.hpp"

#include "game/ads/Reklam.hpp"
#include "platform/render/render.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/menu_garage.hpp"
#include "scenes/menu_play.hpp"
#include "scenes/menu_showroom.hpp"
#include "scenes/ui_kit.hpp"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;

// The button of a named object; the screens are built by their own builders, the menu only
// adds what joins them.
engine::Button* buttonNamed(Scene& scene, const char* name) {
  GameObject* o = scene.findAny(name);
  return o ? o->getComponent<engine::Button>() : nullptr;
}

void addSun(Scene& scene) {
  GameObject& sun = scene.createObject("Sun");
  sun.transform().setEulerAngles({50, -30, 0});
  auto& light = sun.addComponent<engine::Light>();
  light.intensity = 1.1f;
  light.color = {1, 0.96f, 0.9f};
}

}  // namespace

void buildMenu(Scene& scene) {
  auto& look = scene.renderSettings();
  look.skyTop = {0.10f, 0.12f, 0.18f};
  look.skyHorizon = {0.32f, 0.34f, 0.40f};
  look.fogColor = {0.20f, 0.22f, 0.28f};
  look.ambient = {0.40f, 0.40f, 0.46f};
  look.fogDensity = 0.01f;
  addSun(scene);

  GameObject& canvas = ui::canvas(scene);
  GameObject& garageUi = ui::fill(scene, canvas, "GarageUi");
  GameObject& world = scene.createObject("MenuWorld");
  buildGarage(scene, garageUi, world);

  GameObject& showroom = scene.createObject("Showroom");
  buildShowroom(scene, showroom);
  showroom.setActive(false);
  GameObject& showroomUi = ui::fill(scene, canvas, "ShowroomUi");
  showroomUi.setActive(false);

  // The showroom has a camera of its own; the garage's drag-turn camera rests meanwhile so
  // that it neither draws nor turns on the showroom's drags.
  GameObject* garageCamera = scene.findAny("GaragePivot");
  auto openShowroom = [&garageUi, &showroom, &showroomUi, garageCamera] {
    if (garageCamera) garageCamera->setActive(false);
    garageUi.setActive(false);
    showroom.setActive(true);
    showroomUi.setActive(true);
  };
  auto closeShowroom = [&garageUi, &showroom, &showroomUi, garageCamera] {
    showroom.setActive(false);
    showroomUi.setActive(false);
    if (garageCamera) garageCamera->setActive(true);
    garageUi.setActive(true);
  };
  ui::button(scene, garageUi, "OpenShowroom", "Showroom", ui::kTopRight, {-110, -40}, {190, 54},
             openShowroom, ui::kPanelLight, 22);
  ui::button(scene, showroomUi, "CloseShowroom", "Back", ui::kTopLeft, {90, -40}, {150, 54},
             closeShowroom, ui::kPanelLight, 22);
  ui::label(scene, showroomUi, "ShowroomHint", "Drag to turn, scroll to zoom, tap a car to look at it",
            ui::kBottom, {0, 30}, {900, 40}, 20, engine::TextAlign::Center, ui::kDim);

  // Matchmaking, venues and advertising come last so their panels lie over the garage.
  buildPlayScreens(scene, canvas);

  // The shop's play control leads to the matchmaking screen, and the video offers of the
  // garage ask the advertising for a rewarded video.
  if (auto* play = buttonNamed(scene, "ShopPlay"))
    if (auto* race = buttonNamed(scene, "PlayRace")) play->addListener([race] { race->click(); });
  GameObject* adsObject = scene.findAny("Ads");
  auto* ads = adsObject ? adsObject->getComponent<game::Reklam>() : nullptr;
  if (ads) {
    for (const char* name : {"WatchVideo", "ShopFreeCoins"})
      if (auto* b = buttonNamed(scene, name)) b->addListener([ads] { ads->ShowAdsRew(); });
  }
}

}  // namespace scenes
