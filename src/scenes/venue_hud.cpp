#include "scenes/venue_hud.hpp"

#include <functional>
#include <utility>

#include "game/menu/Pause.hpp"
#include "game/menu/opeScenee.hpp"
#include "game/race/RaceHud.hpp"
#include "game/race/RaceRecorder.hpp"
#include "game/race/buttonSound.hpp"
#include "game/race/fihinish.hpp"
#include "game/race/startTimer.hpp"
#include "platform/ui/ui.hpp"
#include "platform/vehicle/player_driver.hpp"
#include "scenes/ui_kit.hpp"

namespace scenes {

using engine::GameObject;
using engine::Scene;
namespace ui = scenes::ui;

void buildRaceScreens(Scene& s, RaceScripts& r) {
  GameObject& canvas = ui::canvas(s, "RaceCanvas");
  game::buttonSound& click = r.click;
  auto withClick = [&click](std::function<void()> fn) {
    return [&click, fn = std::move(fn)] {
      click.btnAc();
      fn();
    };
  };
  game::startTimer& timer = r.timer;
  game::fihinish& fin = r.finish;
  game::opeScenee& flow = r.flow;
  game::Pause& pause = r.pause;

  // Countdown.
  timer.text = &ui::label(s, canvas, "text", "10", ui::kCenter, {0, 140}, {300, 160}, 140);
  // The last seconds light a stripe under the names; it stays lit for the race.
  GameObject& gerisayim =
      ui::panel(s, canvas, "gerisayim", ui::kTop, {0, -151}, {760, 8}, ui::kAccent, 4);
  timer.gerisayim = &gerisayim;
  GameObject& vsBar = ui::panel(s, canvas, "vsBar", ui::kTop, {0, -40}, {520, 56}, ui::kPanel);
  ui::label(s, vsBar, "Go", "GO!", ui::kCenter, {0, 0}, {500, 50}, 36, engine::TextAlign::Center,
            ui::kGood);
  timer.vsBar = &vsBar;

  // The names, until the finish.
  GameObject& isim = ui::panel(s, canvas, "isim", ui::kTop, {0, -110}, {760, 70}, ui::kPanel);
  timer.playerText = &ui::label(s, isim, "playerText", "Player", ui::kLeft, {180, 0}, {320, 56}, 30,
                                engine::TextAlign::Left);
  ui::label(s, isim, "Vs", "VS", ui::kCenter, {0, 0}, {80, 56}, 30, engine::TextAlign::Center,
            ui::kAccent);
  timer.enemyText = &ui::label(s, isim, "enemyText", "", ui::kRight, {-180, 0}, {320, 56}, 30,
                               engine::TextAlign::Right);

  // Balance and prize in a corner.
  GameObject& scoreBox =
      ui::panel(s, canvas, "score", ui::kTopRight, {-130, -40}, {240, 56}, ui::kPanel);
  ui::icon(s, scoreBox, "ScoreCoin", "coin", ui::kLeft, {30, 0}, {36, 36}, ui::kAccent);
  ui::label(s, scoreBox, "ScoreValue", "0", ui::kCenter, {20, 0}, {180, 50}, 28);
  GameObject& prizeBox =
      ui::panel(s, canvas, "PrizeBox", ui::kTopLeft, {130, -40}, {240, 56}, ui::kPanel);
  ui::label(s, prizeBox, "PrizeTitle", "Prize", ui::kLeft, {50, 0}, {90, 50}, 22,
            engine::TextAlign::Left, ui::kDim);
  engine::Text& prizeValue = ui::label(s, prizeBox, "priceCount", "0", ui::kRight, {-70, 0},
                                       {120, 50}, 28, engine::TextAlign::Right);

  // Leaving mid-race (two burnt-out cars never reach the line).
  ui::button(s, canvas, "QuitRace", "Menu", ui::kTopLeft, {80, -110}, {140, 50},
             withClick([&pause] { pause.menugit(); }), ui::kPanelLight, 22);

  // Gauges.
  game::RaceHud& hud = r.hud;
  GameObject& gauges = ui::panel(s, canvas, "Gauges", ui::kBottom, {0, 70}, {420, 110}, ui::kPanel);
  hud.speed = &ui::label(s, gauges, "HudSpeed", "0 km/h", ui::kTopLeft, {110, -30}, {200, 44}, 34,
                         engine::TextAlign::Left);
  hud.gear = &ui::label(s, gauges, "HudGear", "1", ui::kTopRight, {-50, -30}, {80, 44}, 38);
  hud.rpm = &ui::label(s, gauges, "HudRpm", "", ui::kBottomLeft, {110, 25}, {200, 36}, 22,
                       engine::TextAlign::Left, ui::kDim);
  GameObject& heatBar =
      ui::panel(s, gauges, "HudHeatBar", ui::kBottomRight, {-90, 25}, {150, 34}, ui::kGood, 8);
  hud.heatBar = heatBar.getComponent<engine::Image>();
  hud.heat = &ui::label(s, heatBar, "HudHeat", "Heat", ui::kCenter, {0, 0}, {150, 34}, 20);
  hud.nitrous = &ui::label(s, canvas, "HudNitro", "", ui::kBottom, {0, 150}, {240, 36}, 24,
                           engine::TextAlign::Center, ui::kAccent);

  // Touch pedals, held down with a finger.
  GameObject& pedals = ui::group(s, canvas, "Pedals", ui::kCenter, {0, 0}, {1280, 720});
  GameObject& brake =
      ui::panel(s, pedals, "BrakePedal", ui::kBottomLeft, {110, 110}, {160, 160}, ui::kBad, 80);
  ui::label(s, brake, "BrakePedalText", "BRAKE", ui::kCenter, {0, 0}, {150, 40}, 26);
  GameObject& gas =
      ui::panel(s, pedals, "GasPedal", ui::kBottomRight, {-110, 110}, {160, 160}, ui::kGood, 80);
  ui::label(s, gas, "GasPedalText", "GAS", ui::kCenter, {0, 0}, {150, 40}, 26);
  GameObject& nitro = ui::panel(s, pedals, "NitrousPedal", ui::kBottomRight, {-290, 90}, {120, 120},
                                ui::kAccent, 60);
  ui::label(s, nitro, "NitrousPedalText", "N2O", ui::kCenter, {0, 0}, {110, 40}, 24);
  for (engine::PlayerDriver* d : r.drivers) {
    d->gasPedal = &gas;
    d->brakePedal = &brake;
    d->nitrousPedal = &nitro;
  }
  ui::button(s, canvas, "GearboxToggle", "Gearbox: auto", ui::kTopRight, {-130, -110}, {240, 50},
             withClick([&s] {
               GameObject* car = s.findWithTag("PlayerLog");
               auto* d = car ? car->getComponent<engine::PlayerDriver>() : nullptr;
               if (!d) return;
               d->manualGearbox = !d->manualGearbox;
               if (auto* t = ui::caption(*s.find("GearboxToggle")->getComponent<engine::Button>()))
                 t->text = d->manualGearbox ? "Gearbox: manual (E/Q)" : "Gearbox: auto";
             }),
             ui::kPanelLight, 22);

  // The result, shown by the finish.
  GameObject& finish = ui::fullPanel(s, canvas, "finish", {0.02f, 0.03f, 0.05f, 0.85f});
  fin.finish = &finish;
  fin.kazandin = &ui::label(s, finish, "kazandin", "You win!", ui::kTop, {0, -90}, {800, 100}, 72,
                            engine::TextAlign::Center, ui::kGood)
                      .gameObject();
  fin.kaybettin = &ui::label(s, finish, "kaybettin", "You lose", ui::kTop, {0, -90}, {800, 100}, 72,
                             engine::TextAlign::Center, ui::kBad)
                       .gameObject();
  fin.kazandin->setActive(false);
  fin.kaybettin->setActive(false);
  GameObject& money =
      ui::panel(s, finish, "ResultMoney", ui::kCenter, {-300, 40}, {420, 200}, ui::kPanelLight);
  fin.priceCount = &prizeValue;
  ui::icon(s, money, "ResultCoin", "coin", ui::kCenter, {-140, 0}, {48, 48}, ui::kAccent);
  ui::label(s, money, "ResultScoreTitle", "Coins", ui::kTop, {0, -35}, {300, 40}, 24,
            engine::TextAlign::Center, ui::kDim);
  fin.scoreText = &ui::label(s, money, "scoreText", "0", ui::kCenter, {20, -10}, {260, 60}, 44);
  GameObject& figures =
      ui::panel(s, finish, "ResultFigures", ui::kCenter, {250, 40}, {520, 300}, ui::kPanelLight);
  game::RaceRecorder& recorder = r.recorder;
  recorder.resultPanel = &finish;
  recorder.figuresText = &ui::label(s, figures, "FiguresText", "", ui::kCenter, {0, 0}, {480, 280},
                                    22, engine::TextAlign::Left);
  ui::button(s, finish, "Restart", "Race again", ui::kBottom, {-300, 90}, {260, 70},
             withClick([&flow] { flow.resStart(); }));
  ui::button(s, finish, "NewOpponent", "New opponent", ui::kBottom, {0, 90}, {260, 70},
             withClick([&fin, &flow] {
               fin.adambul();
               flow.resStart();
             }),
             ui::kPanelLight);
  ui::button(s, finish, "BackToMenu", "Menu", ui::kBottom, {300, 90}, {260, 70},
             withClick([&pause] { pause.menugit(); }), ui::kPanelLight);
  fin.pleasewait =
      &ui::label(s, canvas, "pleasewait", "Please wait...", ui::kCenter, {0, -200}, {500, 60}, 34)
           .gameObject();
  fin.isim = &isim;
  fin.kontroller = r.marshal;
  fin.bomSprit = r.bomSprit;
}

}  // namespace scenes
