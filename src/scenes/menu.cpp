#include "scenes/menu.hpp"

#include "game/ads/Reklam.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/menu_garage.hpp"
#include "scenes/menu_play.hpp"
#include "scenes/menu_showroom.hpp"
#include "scenes/ui_kit.hpp"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;

// A rewarded video asked for before it has loaded shows nothing; the player is told so for a
// moment instead of pressing a control that seems dead.
class VideoNotReady : public engine::Script {
 public:
  GameObject* note = nullptr;
  void asked() { asked_ = true; }
  void update() override {
    if (asked_ && ads().overlay().kind == engine::ads::Overlay::Kind::None) {
      note->setActive(true);
      left_ = 2.5f;
    }
    asked_ = false;
    if (left_ > 0 && (left_ -= time().unscaledDeltaTime) <= 0) note->setActive(false);
  }

 private:
  bool asked_ = false;
  float left_ = 0;
};

// The button of a named object; the screens are built by their own builders, the menu only
// adds what joins them.
engine::Button* buttonNamed(Scene& scene, const char* name) {
  GameObject* o = scene.findAny(name);
  return o ? o->getComponent<engine::Button>() : nullptr;
}

}  // namespace

void buildMenu(Scene& scene) {
  // The garage builds the studio: its look and its lights.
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
  GameObject* hud = scene.findAny("ShopHud");
  ui::button(scene, hud ? *hud : garageUi, "OpenShowroom", "SHOWROOM", ui::kBottomLeft,
             {ui::kEdge + 110, ui::kEdge + ui::kTouch / 2}, {220, ui::kTouch}, openShowroom,
             ui::Kind::Secondary, 24);
  ui::label(scene, showroomUi, "ShowroomTitle", "SHOWROOM", ui::kTop, {0, ui::kTopRowY}, {360, 70},
            40);
  ui::button(scene, showroomUi, "CloseShowroom", "BACK", ui::kTopLeft,
             {ui::kEdge + 100, ui::kTopRowY}, {200, ui::kTouch}, closeShowroom, ui::Kind::Back, 24);
  ui::label(scene, showroomUi, "ShowroomHint",
            "Drag to turn, scroll to zoom, tap a car to look at it", ui::kBottom,
            {0, ui::kEdge + ui::kTouch + 30}, {900, 40}, 22, engine::TextAlign::Center, ui::kDim);

  // Matchmaking, venues and advertising come last so their screens lie over the garage.
  GameObject& match = buildPlayScreens(scene, canvas, hud);

  // The garage's race control opens matchmaking; the video offers ask the advertising for a
  // rewarded video; every control that brings the player back to the garage asks for the
  // banner, in its strip at the top.
  if (auto* play = buttonNamed(scene, "PlayRace"))
    play->addListener([&match] { match.setActive(true); });
  GameObject* adsObject = scene.findAny("Ads");
  auto* ads = adsObject ? adsObject->getComponent<game::Reklam>() : nullptr;
  GameObject& note =
      ui::panel(scene, canvas, "VideoNotReady", ui::kCenter, {0, 0}, {640, 64}, ui::kPanel);
  note.getComponent<engine::Image>()->raycastTarget = false;
  ui::label(scene, note, "VideoNotReadyText", "The video isn't ready yet, try again in a moment",
            ui::kCenter, {0, 0}, {620, 50}, 24);
  note.setActive(false);
  auto& notReady = scene.createObject("VideoNotReadyHost").addComponent<VideoNotReady>();
  notReady.note = &note;
  if (ads) {
    for (const char* name : {"WatchVideo", "ShopFreeCoins"})
      if (auto* b = buttonNamed(scene, name))
        b->addListener([ads, &notReady] {
          ads->ShowAdsRew();
          notReady.asked();
        });
    for (const char* name :
         {"CloseShowroom", "CustomiseBack", "UpgradeBack", "MatchClose", "VenueClose"})
      if (auto* b = buttonNamed(scene, name)) b->addListener([ads] { ads->bannerGoster(); });
  }

  // Esc: the back control of whatever is on top; on the garage itself, the leave dialog.
  auto& back = scene.createObject("BackKey").addComponent<ui::BackKey>();
  auto add = [&back, &scene](const std::string& name) {
    if (auto* b = buttonNamed(scene, name.c_str())) back.backs.push_back(b);
  };
  for (const char* name : {"BuyCancel", "CannotAffordClose", "WatchVideoCancel", "UpgradeCancel",
                           "UpgradeCannotAffordClose", "QuitCancel", "PatternBack"})
    add(name);
  for (int k = 1; k <= 20; ++k)
    for (const char* prefix : {"GeneralDone", "PaintDone", "RimDone"})
      add(prefix + std::to_string(k));
  for (const char* name :
       {"CustomiseBack", "UpgradeBack", "VenueClose", "MatchClose", "CloseShowroom"})
    add(name);
  GameObject* quit = scene.findAny("QuitPanel");
  back.atHome = [quit, hud] {
    if (quit && hud && hud->activeInHierarchy()) quit->setActive(true);
  };
}

}  // namespace scenes
