/*
 * Lays out the race's screens under a single canvas and hands the race scripts pointers to the
 * widgets they drive. buildRaceScreens works from top to bottom: the top bar, countdown, gauges,
 * notices and pedals come first, then the result panel, and the pause panel last. That order
 * matters, because later widgets lie over earlier ones and a label made early may be wired to a
 * script much further down. Output reaches the player through the pointers set here, and presses
 * come back through callbacks that hold references to the scripts, so the scripts must live as
 * long as the canvas does.
 */
#include "scenes/venue_hud.hpp"

#include <functional>
#include <string>
#include <utility>

#include "game/menu/Pause.hpp"
#include "game/menu/opeScenee.hpp"
#include "game/race/GearboxChoice.hpp"
#include "game/race/RaceHud.hpp"
#include "game/race/RacePause.hpp"
#include "game/race/RaceRecorder.hpp"
#include "game/race/RaceResult.hpp"
#include "game/race/RaceWatchdog.hpp"
#include "game/race/ResultAds.hpp"
#include "game/race/buttonSound.hpp"
#include "game/race/fihinish.hpp"
#include "game/race/startTimer.hpp"
#include "platform/ui/ui.hpp"
#include "platform/vehicle/player_driver.hpp"
#include "scenes/ui_kit.hpp"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec4;
namespace ui = scenes::ui;

// The opponent's blue is shared by the progress marker, the plot's caption and the plot's dots, so
// that the three read as one car. The player's counterpart is ui::kAccent.
constexpr Vec4 kOpponent{0.35f, 0.65f, 1.0f, 1};
constexpr Vec4 kTrack{0.02f, 0.02f, 0.03f, 0.9f};
// Dots per car in the speed plot. The markers are created up front for both cars, 160 in all, so
// one more dot here costs two more widgets.
constexpr float kPlotDots = 80;

// Centre offset of a rect given by its top-left corner in the parent (anchored top left).
Vec2 tl(float x, float top, float w, float h) {
  // Widgets are placed by their centre and y points up, hence the halves and the minus sign. The
  // brake pedal's corner at (24, 536) with a size of 160 by 160 becomes (104, -616).
  return {x + w / 2, -(top + h / 2)};
}

// A bar's fill or band: left-aligned in its track, width set by the HUD.
engine::RectTransform& band(Scene& s, GameObject& track, std::string name, Vec4 color, float h) {
  // The width starts at 0, so the bar looks empty until the HUD sizes it; only the height is fixed
  // here.
  GameObject& o = ui::panel(s, track, std::move(name), ui::kLeft, {0, 0}, {0, h}, color, 3);
  auto* r = o.getComponent<engine::RectTransform>();
  // With the pivot on the left edge, a change of width moves the right end alone. A centred pivot
  // would make the bar grow both ways out of its track.
  r->pivot = {0, 0.5f};
  o.getComponent<engine::Image>()->raycastTarget = false;
  return *r;
}

// A panel that only shows: presses go through it to what lies below.
GameObject& plain(Scene& s, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size,
                  Vec4 color, float radius = 12) {
  GameObject& o = ui::panel(s, parent, std::move(name), anchor, pos, size, color, radius);
  o.getComponent<engine::Image>()->raycastTarget = false;
  return o;
}

// A row of the result's table: a dim title on the left, the value on the right.
engine::Text& row(Scene& s, GameObject& card, const std::string& name, const std::string& title,
                  int i) {
  // Rows are 38 apart below a margin of 12. The tenth row (i = 9) starts at 354 and ends at 392,
  // inside the 404 high card, so an eleventh would need a taller card. The title's object is
  // called name + "Title", a name that the caller may look up later.
  const float top = 12 + 38 * static_cast<float>(i);
  ui::label(s, card, name + "Title", title, ui::kTopLeft, tl(16, top, 170, 38), {170, 38}, 24,
            engine::TextAlign::Left, ui::kDim);
  return ui::label(s, card, name, "-", ui::kTopLeft, tl(186, top, 238, 38), {238, 38}, 24,
                   engine::TextAlign::Right);
}

}  // namespace

void buildRaceScreens(Scene& s, RaceScripts& r) {
  GameObject& canvas = ui::canvas(s, "RaceCanvas");
  game::buttonSound& click = r.click;
  // Wraps a button's action so that the click sound comes before it. The action is moved into the
  // returned callable, while the sound script is held by reference. The buttons below bind the
  // scripts themselves and not `r`, so the RaceScripts struct may go away once the screens are
  // built.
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
  game::RaceHud& hud = r.hud;
  // Rows start under the banner's strip; the start tree over the road (right of the middle,
  // from just under the strip down to the horizon) is left clear during the countdown.
  constexpr float kRow = ui::kBannerStrip;

  // ---- the top: way out, names and progress on the left, prize and balance on the right ----
  ui::button(s, canvas, "RaceMenu", "Menu", ui::kTopLeft, tl(24, kRow, 120, 88), {120, 88},
             withClick([&p = r.racePause] { p.open(); }), ui::Kind::Back, 24);
  GameObject& isim =
      ui::panel(s, canvas, "isim", ui::kTopLeft, tl(164, kRow, 496, 116), {496, 116}, ui::kPanel);
  timer.playerText = &ui::label(s, isim, "playerText", "Player", ui::kTopLeft, tl(14, 2, 468, 56),
                                {468, 56}, 26, engine::TextAlign::Left);
  ui::label(s, isim, "Vs", "VS", ui::kTopLeft, tl(14, 58, 44, 56), {44, 56}, 24,
            engine::TextAlign::Left, ui::kAccent);
  timer.enemyText = &ui::label(s, isim, "enemyText", "", ui::kTopLeft, tl(60, 58, 422, 56),
                               {422, 56}, 26, engine::TextAlign::Left);
  // The last seconds light a stripe under the names; it stays lit for the race.
  timer.gerisayim = &plain(s, canvas, "gerisayim", ui::kTopLeft, tl(164, kRow + 120, 496, 6),
                           {496, 6}, ui::kAccent, 3);
  // The race's progress under it, both cars towards the flag, from the green light on.
  GameObject& vsBar =
      plain(s, canvas, "vsBar", ui::kTopLeft, tl(164, kRow + 130, 496, 16), {496, 16}, kTrack, 8);
  timer.vsBar = &vsBar;
  // The travel of the progress markers: they start at 4 and are 12 wide, so after 466 their right
  // edge is at 482, just short of the flag, which spans 487 to 493.
  hud.progressWidth = 496 - 30;
  plain(s, vsBar, "VsFlag", ui::kRight, {-6, 0}, {6, 16}, ui::kText, 1);
  // The opponent's marker is 6 high against the player's 14 and is made second, so with the cars
  // level both can still be seen. The left pivot makes a marker's x the position of its rear edge.
  for (int car = 0; car < 2; ++car) {
    GameObject& m = plain(s, vsBar, car ? "VsOpponent" : "VsPlayer", ui::kLeft, {4, 0},
                          {12, car ? 6.0f : 14.0f}, car ? kOpponent : ui::kAccent, 3);
    auto* rt = m.getComponent<engine::RectTransform>();
    rt->pivot = {0, 0.5f};
    (car ? hud.opponentMarker : hud.playerMarker) = rt;
  }
  GameObject& prizeBox =
      ui::panel(s, canvas, "PrizeBox", ui::kTopLeft, tl(896, kRow, 170, 72), {170, 72}, ui::kPanel);
  ui::label(s, prizeBox, "PrizeTitle", "Prize", ui::kLeft, {42, 0}, {68, 50}, 24,
            engine::TextAlign::Left, ui::kDim);
  // Kept in a local until the finish is wired further down: this label in the top bar becomes
  // fin.priceCount, while the result's money card has a prize text of its own.
  engine::Text& prizeValue = ui::label(s, prizeBox, "priceCount", "0", ui::kRight, {-46, 0},
                                       {80, 50}, 28, engine::TextAlign::Right);
  // The balance's label comes first under "score": the balance script shows it there.
  GameObject& scoreBox =
      ui::panel(s, canvas, "score", ui::kTopLeft, tl(1086, kRow, 170, 72), {170, 72}, ui::kPanel);
  ui::label(s, scoreBox, "ScoreValue", "0", ui::kRight, {-56, 0}, {100, 50}, 28,
            engine::TextAlign::Right);
  ui::icon(s, scoreBox, "ScoreCoin", "coin", ui::kLeft, {28, 0}, {32, 32}, ui::kAccent);
  auto& gearbox = ui::button(s, canvas, "GearboxToggle", "Gearbox: auto", ui::kTopLeft,
                             tl(936, kRow + 88, 320, 88), {320, 88},
                             withClick([&g = r.gearbox] { g.toggle(); }), ui::Kind::Secondary, 24);
  // The toggle script gets the button's own caption, so the text on the button can follow the
  // choice; "Gearbox: auto" is just what it says at first.
  r.gearbox.caption = ui::caption(gearbox);

  // ---- countdown: the number left of the tree, the lights in a column of their own ----
  timer.text =
      &ui::label(s, canvas, "text", "10", ui::kTopLeft, tl(300, 214, 300, 200), {300, 200}, 140);
  // The lamps sit under a layer of their own, and the HUD gets a pointer to that layer as well as
  // to the lamps, so the tree can be handled as one thing.
  GameObject& lights = ui::fill(s, canvas, "StartLights");
  hud.startLights = &lights;
  GameObject& tree =
      plain(s, lights, "StartTreeHud", ui::kTopLeft, tl(24, 216, 88, 296), {88, 296}, ui::kPanel);
  // Lamp centres are 70 apart from 44 below the tree's top. The fourth is at 254 and ends at 284,
  // within the panel's 296. A corner radius of 30 on a 60 square makes it round. Names count from
  // 1, while hud.lights counts from 0.
  for (int i = 0; i < 4; ++i) {
    GameObject& bulb =
        plain(s, tree, "StartLamp" + std::to_string(i + 1), ui::kTop,
              {0, -44 - 70 * static_cast<float>(i)}, {60, 60}, {0.16f, 0.16f, 0.18f, 1}, 30);
    hud.lights[static_cast<size_t>(i)] = bulb.getComponent<engine::Image>();
  }

  // ---- gauges ----
  GameObject& gauges = ui::panel(s, canvas, "Gauges", ui::kTopLeft, tl(400, 512, 480, 184),
                                 {480, 184}, ui::kPanel, 16);
  // ui::panel is used here rather than plain, so the press-through has to be set by hand;
  // otherwise the gauges would catch presses meant for what lies below.
  gauges.getComponent<engine::Image>()->raycastTarget = false;
  hud.shiftLight =
      plain(s, gauges, "HudShiftLight", ui::kTopLeft, tl(12, 12, 36, 36), {36, 36}, ui::kPanel, 18)
          .getComponent<engine::Image>();
  GameObject& revBar =
      plain(s, gauges, "HudRevBar", ui::kTopLeft, tl(60, 16, 400, 28), {400, 28}, kTrack, 6);
  // Repeats the width of the track above, because the HUD measures its bands against this number.
  // Change the two together, and likewise the 200 of the heat bar and the 62 of the nitrous bar.
  hud.barWidth = 400;
  hud.revFill = &band(s, revBar, "HudRevFill", ui::kAccent, 22);
  // The best launch revs, over the fill while the car waits at the line.
  hud.launchZone = &band(s, revBar, "HudLaunchZone", {0.3f, 1.0f, 0.4f, 0.55f}, 28);
  // At 36 the mark is taller than the 28 high track, so it sticks out 4 above and below and stays
  // visible over a full bar.
  GameObject& mark = plain(s, revBar, "HudShiftMark", ui::kLeft, {0, 0}, {4, 36}, ui::kText, 1);
  hud.shiftMark = mark.getComponent<engine::RectTransform>();
  hud.speed = &ui::label(s, gauges, "HudSpeed", "0", ui::kTopLeft, tl(12, 52, 170, 76), {170, 76},
                         52, engine::TextAlign::Right);
  hud.speed->bold = true;
  ui::label(s, gauges, "HudSpeedUnit", "km/h", ui::kTopLeft, tl(188, 80, 72, 36), {72, 36}, 24,
            engine::TextAlign::Left, ui::kDim);
  GameObject& gearBox = plain(s, gauges, "HudGearBox", ui::kTopLeft, tl(270, 56, 72, 68), {72, 68},
                              ui::kPanelLight, 10);
  hud.gear = &ui::label(s, gearBox, "HudGear", "1", ui::kCenter, {0, 0}, {72, 68}, 48);
  hud.gear->bold = true;
  hud.rpm = &ui::label(s, gauges, "HudRpm", "", ui::kTopLeft, tl(348, 80, 120, 36), {120, 36}, 24,
                       engine::TextAlign::Right, ui::kDim);
  hud.heat = &ui::label(s, gauges, "HudHeat", "Heat", ui::kTopLeft, tl(12, 136, 118, 36), {118, 36},
                        24, engine::TextAlign::Left);
  GameObject& heatBar =
      plain(s, gauges, "HudHeatBar", ui::kTopLeft, tl(132, 142, 200, 24), {200, 24}, kTrack, 6);
  hud.heatBarWidth = 200;
  hud.heatFill = &band(s, heatBar, "HudHeatFill", ui::kGood, 18);
  // Made after the heat fill and partly transparent, so the fill can still be seen through the
  // danger band.
  hud.heatDanger = &band(s, heatBar, "HudHeatDanger", {0.9f, 0.1f, 0.1f, 0.45f}, 24);
  // The word and its bar share a group, so the HUD can treat them as one. They fill its 126
  // exactly: the label takes 0 to 64 and the bar 64 to 126.
  GameObject& nitro =
      ui::group(s, gauges, "HudNitroGroup", ui::kTopLeft, tl(342, 136, 126, 36), {126, 36});
  hud.nitroGroup = &nitro;
  hud.nitrous = &ui::label(s, nitro, "HudNitro", "N2O", ui::kLeft, {32, 0}, {64, 36}, 24,
                           engine::TextAlign::Left, ui::kAccent);
  GameObject& nitroBar = plain(s, nitro, "HudNitroBar", ui::kRight, {-31, 0}, {62, 24}, kTrack, 6);
  hud.nitroBarWidth = 62;
  hud.nitroFill = &band(s, nitroBar, "HudNitroFill", ui::kAccent, 18);

  // Messages of a moment, over the road.
  hud.launchRating = &ui::label(s, canvas, "HudLaunch", "", ui::kCenter, {0, -10}, {600, 60}, 40,
                                engine::TextAlign::Center, ui::kGood);
  hud.launchRating->bold = true;
  hud.shiftRating = &ui::label(s, canvas, "HudShiftRating", "", ui::kCenter, {0, -72}, {600, 56},
                               36, engine::TextAlign::Center, ui::kGood);
  hud.shiftRating->bold = true;
  GameObject& blown = ui::label(s, canvas, "HudBlown", "Engine blown!", ui::kCenter, {0, 60},
                                {700, 76}, 52, engine::TextAlign::Center, ui::kBad)
                          .gameObject();
  blown.getComponent<engine::Text>()->bold = true;
  r.watchdog.blownNotice = &blown;
  GameObject& rivalBlown =
      ui::label(s, canvas, "HudRivalBlown", "Opponent's engine blown!", ui::kCenter, {0, 130},
                {700, 60}, 36, engine::TextAlign::Center, ui::kAccent)
          .gameObject();
  rivalBlown.getComponent<engine::Text>()->bold = true;
  r.watchdog.rivalNotice = &rivalBlown;

  // ---- touch pedals, held down with a finger ----
  GameObject& pedals = ui::fill(s, canvas, "Pedals");
  // The pedals are made with ui::panel and not with plain, because they have to take presses. A
  // radius of half the size makes them round.
  GameObject& brake = ui::panel(s, pedals, "BrakePedal", ui::kTopLeft, tl(24, 536, 160, 160),
                                {160, 160}, ui::kBad, 80);
  ui::label(s, brake, "BrakePedalText", "BRAKE", ui::kCenter, {0, 0}, {150, 40}, 26);
  GameObject& gas = ui::panel(s, pedals, "GasPedal", ui::kTopLeft, tl(1096, 536, 160, 160),
                              {160, 160}, ui::kGood, 80);
  ui::label(s, gas, "GasPedalText", "GAS", ui::kCenter, {0, 0}, {150, 40}, 26);
  GameObject& nitroPedal = ui::panel(s, pedals, "NitrousPedal", ui::kTopLeft,
                                     tl(940, 566, 120, 120), {120, 120}, ui::kAccent, 60);
  ui::label(s, nitroPedal, "NitrousPedalText", "N2O", ui::kCenter, {0, 0}, {110, 40}, 24);
  // All the player cars in the list share the same three pedals. The pointers are followed without
  // a test, so the list must not hold null; with an empty list the pedals are drawn but drive
  // nothing.
  for (engine::PlayerDriver* d : r.drivers) {
    d->gasPedal = &gas;
    d->brakePedal = &brake;
    d->nitrousPedal = &nitroPedal;
  }

  // ---- the result, shown by the finish (or by the watchdog when nobody can finish) ----
  GameObject& finish = ui::fullPanel(s, canvas, "finish", {0.02f, 0.03f, 0.05f, 0.96f});
  finish.getComponent<engine::Image>()->modal = true;  // nothing behind it takes a press
  // Five scripts hold this same panel: finish, watchdog, result, recorder and race pause. If the
  // panel is ever replaced, each of them needs the new pointer.
  fin.finish = &finish;
  r.watchdog.resultPanel = &finish;
  r.result.resultPanel = &finish;
  r.recorder.resultPanel = &finish;
  r.racePause.resultPanel = &finish;
  auto title = [&](const char* name, const char* text, Vec4 color, float size) {
    GameObject& o = ui::label(s, finish, name, text, ui::kTopLeft, tl(140, kRow, 1000, 88),
                              {1000, 88}, size, engine::TextAlign::Center, color)
                        .gameObject();
    o.getComponent<engine::Text>()->bold = true;
    // The three titles occupy the same rectangle, so they start hidden and the outcome has to
    // switch on one. Two active at once would print over each other.
    o.setActive(false);
    return &o;
  };
  fin.kazandin = title("kazandin", "You win!", ui::kGood, 60);
  fin.kaybettin = title("kaybettin", "You lose", ui::kBad, 60);
  r.watchdog.noContest = title("NoContest", "Both engines blown: no winner", ui::kAccent, 48);
  r.result.best =
      &ui::label(s, finish, "ResultBest", "", ui::kTopLeft, tl(140, kRow + 90, 1000, 42),
                 {1000, 42}, 28, engine::TextAlign::Center, ui::kAccent);

  // The cards end at kRow + 544 and the buttons start at 608, so a banner strip taller than 64
  // would push the cards into the buttons. Across, the cards run 24 to 364, 384 to 824 and 844 to
  // 1256, with gaps of 20.
  const float cards = kRow + 140, cardH = 404;
  GameObject& money = ui::panel(s, finish, "ResultMoney", ui::kTopLeft, tl(24, cards, 340, cardH),
                                {340, cardH}, ui::kPanelLight);
  ui::label(s, money, "ResultPrizeTitle", "Prize", ui::kTop, {0, -44}, {300, 40}, 24,
            engine::TextAlign::Center, ui::kDim);
  r.result.prize = &ui::label(s, money, "ResultPrize", "", ui::kTop, {0, -100}, {300, 64}, 44);
  ui::label(s, money, "ResultScoreTitle", "Coins", ui::kTop, {0, -194}, {300, 40}, 24,
            engine::TextAlign::Center, ui::kDim);
  ui::icon(s, money, "ResultCoin", "coin", ui::kTop, {-120, -250}, {44, 44}, ui::kAccent);
  fin.scoreText = &ui::label(s, money, "scoreText", "0", ui::kTop, {24, -250}, {240, 64}, 44);
  fin.priceCount = &prizeValue;

  GameObject& figures = ui::panel(s, finish, "ResultFigures", ui::kTopLeft,
                                  tl(384, cards, 440, cardH), {440, cardH}, ui::kPanelLight);
  game::RaceResult& res = r.result;
  res.playerTime = &row(s, figures, "ResultPlayerTime", "You", 0);
  res.opponentTime = &row(s, figures, "ResultOpponentTime", "Opponent", 1);
  res.margin = &row(s, figures, "ResultMargin", "Margin", 2);
  res.reaction = &row(s, figures, "ResultReaction", "Reaction", 3);
  res.launch = &row(s, figures, "ResultLaunch", "Launch", 4);
  res.zeroTo100 = &row(s, figures, "ResultZeroTo100", "0-100 km/h", 5);
  res.distanceTime = &row(s, figures, "ResultDistance", "400 m", 6);
  // row returns the value label alone, so the title is fetched by the name that row gave it.
  // Renaming "ResultDistance" above means renaming it here too, since the result of the search is
  // used at once. The result script needs the title because the text "400 m" is only a starting
  // value.
  res.distanceTitle = s.findAny("ResultDistanceTitle")->getComponent<engine::Text>();
  res.trapSpeed = &row(s, figures, "ResultTrapSpeed", "Trap speed", 7);
  res.topSpeed = &row(s, figures, "ResultTopSpeed", "Top speed", 8);
  res.peakHeat = &row(s, figures, "ResultPeakHeat", "Peak heat", 9);

  GameObject& plot = ui::panel(s, finish, "ResultPlot", ui::kTopLeft, tl(844, cards, 412, cardH),
                               {412, cardH}, ui::kPanelLight);
  ui::label(s, plot, "ResultPlotTitle", "Speed", ui::kTopLeft, tl(16, 10, 110, 38), {110, 38}, 24,
            engine::TextAlign::Left);
  ui::label(s, plot, "ResultPlotYou", "You", ui::kTopLeft, tl(160, 10, 70, 38), {70, 38}, 24,
            engine::TextAlign::Right, ui::kAccent);
  ui::label(s, plot, "ResultPlotThem", "Opponent", ui::kTopLeft, tl(240, 10, 156, 38), {156, 38},
            24, engine::TextAlign::Right, kOpponent);
  GameObject& area =
      plain(s, plot, "ResultPlotArea", ui::kTopLeft, tl(16, 54, 380, 296), {380, 296}, kTrack, 6);
  // These repeat the size of the plot area, for the result script to scale its curves into. The
  // dots are anchored to the area's bottom left corner, so their offsets count rightwards and
  // upwards.
  res.plotWidth = 380;
  res.plotHeight = 296;
  // One dot per car is added on each pass, so both lists end up with the same length and the same
  // order. Until the result script places them, the dots lie together in the corner.
  for (int i = 0; i < static_cast<int>(kPlotDots); ++i)
    for (int car = 0; car < 2; ++car) {
      GameObject& dot = plain(s, area, (car ? "PlotOpponent" : "PlotPlayer") + std::to_string(i),
                              ui::kBottomLeft, {0, 0}, {5, 5}, car ? kOpponent : ui::kAccent, 2);
      (car ? res.opponentPlot : res.playerPlot)
          .push_back(dot.getComponent<engine::RectTransform>());
    }
  res.plotScale = &ui::label(s, area, "ResultPlotScale", "", ui::kTopLeft, tl(8, 4, 140, 36),
                             {140, 36}, 24, engine::TextAlign::Left, ui::kDim);
  ui::label(s, plot, "ResultPlotStart", "0 s", ui::kTopLeft, tl(16, 356, 80, 38), {80, 38}, 24,
            engine::TextAlign::Left, ui::kDim);
  res.plotTime = &ui::label(s, plot, "ResultPlotTime", "", ui::kTopLeft, tl(276, 356, 120, 38),
                            {120, 38}, 24, engine::TextAlign::Right, ui::kDim);

  game::ResultAds& leave = r.resultAds;
  // The canvas is 720 high: a button of 88 with a margin of 24 below it starts at 608.
  const float buttons = 720 - 24 - 88;
  // The restart is passed to leave.leave as a callback, so it happens when ResultAds runs it and
  // not directly on the press. The menu button below works the same way.
  ui::button(s, finish, "Restart", "Race again", ui::kTopLeft, tl(180, buttons, 280, 88), {280, 88},
             withClick([&leave, &flow] { leave.leave([&flow] { flow.resStart(); }); }),
             ui::Kind::Primary);
  // The order counts here: adambul runs before the restart. Unlike its two neighbours, this button
  // calls the restart directly and does not go through ResultAds.
  ui::button(s, finish, "NewOpponent", "New opponent", ui::kTopLeft, tl(500, buttons, 280, 88),
             {280, 88}, withClick([&fin, &flow] {
               fin.adambul();
               flow.resStart();
             }),
             ui::Kind::Secondary);
  auto& back = ui::button(
      s, finish, "BackToMenu", "Menu", ui::kTopLeft, tl(820, buttons, 280, 88), {280, 88},
      withClick([&leave, &pause] { leave.leave([&pause] { pause.menugit(); }); }), ui::Kind::Back);
  // Going back from the result presses the real button, so it takes the same path as a finger: the
  // sound, then ResultAds, then the menu. The callback holds a reference to the button, which must
  // stay alive.
  r.racePause.resultBack = [&back] { back.click(); };
  // A child of the canvas and not of the result panel, so it does not depend on that panel being
  // shown; being made later, it also lies over it.
  fin.pleasewait =
      &ui::label(s, canvas, "pleasewait", "Please wait...", ui::kCenter, {0, -200}, {500, 60}, 34)
           .gameObject();
  fin.isim = &isim;
  fin.kontroller = r.marshal;
  fin.bomSprit = r.bomSprit;

  // ---- pause, above everything ----
  GameObject& paused = ui::fullPanel(s, canvas, "PausePanel", {0.02f, 0.03f, 0.05f, 0.82f});
  paused.getComponent<engine::Image>()->modal = true;
  r.racePause.panel = &paused;
  ui::label(s, paused, "PauseTitle", "Paused", ui::kTop, {0, -170}, {600, 96}, 64);
  ui::button(s, paused, "PauseResume", "Resume", ui::kTop, {0, -302}, {360, 88},
             withClick([&p = r.racePause] { p.resume(); }), ui::Kind::Primary);
  // Leaving from the pause panel calls the scripts directly, without the ResultAds step that the
  // result's restart and menu buttons take. The three buttons are 108 apart, which is 88 of height
  // and a gap of 20.
  ui::button(s, paused, "PauseRestart", "Restart", ui::kTop, {0, -410}, {360, 88},
             withClick([&flow] { flow.resStart(); }), ui::Kind::Secondary);
  ui::button(s, paused, "PauseMenu", "Menu", ui::kTop, {0, -518}, {360, 88},
             withClick([&pause] { pause.menugit(); }), ui::Kind::Back);
}

}  // namespace scenes
