// The garage screens of the menu scene. docs/scenes.md lists every screen and control.
#include "scenes/menu_garage.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/camera/cameraRotation.hpp"
#include "game/custom/CahngeWell.hpp"
#include "game/custom/ChangeMatScript.hpp"
#include "game/custom/JantDeistir.hpp"
#include "game/custom/lockedPattern.hpp"
#include "game/custom/odul.hpp"
#include "game/custom/pattern_choice.hpp"
#include "game/custom/uprageCar.hpp"
#include "game/garage/Select.hpp"
#include "game/garage/sec.hpp"
#include "game/garage/selectMoto.hpp"
#include "game/garage/vehicle_figures.hpp"
#include "game/state/keys.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/number_text.hpp"
#include "platform/core/time.hpp"
#include "platform/render/render.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "scenes/menu_patterns.hpp"
#include "scenes/studio.hpp"
#include "scenes/ui_kit.hpp"
#include "scenes/vehicles.hpp"
#include "scenes/venue.hpp"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace ui = scenes::ui;

// The scripts and models the screens bind to. Handlers that need it share it, so it lives as
// long as the scene's buttons.
struct Garage : std::enable_shared_from_this<Garage> {
  explicit Garage(Scene& s) : scene(s) {}
  Scene& scene;
  std::array<VehicleModel, kVehicleCount> models;  // by catalogue index
  // By label number: byLabel[0] is the model labelled "1-...".
  std::array<VehicleModel*, kVehicleCount> byLabel{};
  std::array<std::vector<game::ChangeMatScript*>, kVehicleCount> bodyPaint;  // by label - 1
  std::array<std::vector<game::CahngeWell*>, kVehicleCount> wheelPaint;      // by label - 1
  game::selectMoto* shop = nullptr;
  game::Select* general = nullptr;
  game::sec* panels = nullptr;
  game::JantDeistir* rims = nullptr;
  game::odul* reward = nullptr;
  game::lockedPattern* patterns = nullptr;
  game::uprageCar* upgrades = nullptr;
  std::vector<GameObject*> panelsOfAllKinds;  // general, paint and rim panels

  // Any body-paint script of a vehicle on show reaches the garage camera; one that has never
  // been shown has not looked the camera up yet.
  void camera(bool on) {
    for (auto& list : bodyPaint)
      for (game::ChangeMatScript* p : list)
        if (p->gameObject().activeInHierarchy() && p->started()) {
          on ? p->kamerAc() : p->kamerDurdur();
          return;
        }
  }
  void closeVehiclePanels() {
    for (GameObject* p : panelsOfAllKinds) p->setActive(false);
  }
  // Puts pattern n (1..16; 0 none) on the vehicle on show and keeps it in the save.
  void applyPattern(int n) {
    const int i = shop->secildi;
    if (i < 0 || i >= kVehicleCount) return;
    game::setPatternChoice(scene.store(), i, n);
    applySavedPattern(scene, *models[static_cast<size_t>(i)].body, i);
  }
};

// The figures a race will use: the vehicle's drivetrain with the upgrades' race effects, as
// the race set-up applies them (turbo, top speed +40, torque +100).
game::VehicleFigures raceFigures(const engine::PrefStore& store, int index) {
  game::RaceUpgrades up;
  up.turbo = store.getInt(game::keys::Uprages(1)) == 1;
  if (store.getInt(game::keys::Uprages(3)) == 1) up.extraTopSpeed = 40;
  if (store.getInt(game::keys::Uprages(4)) == 1) up.extraTorque = 100;
  return game::figuresOf(driveSpecOf(vehicleCatalogue()[static_cast<size_t>(index)]), up);
}

std::string stat(const char* what, const std::string& value) {
  return std::string(what) + ": " + value;
}

std::string oneDecimal(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
  return buf;
}

// Keeps the shop's card, the vehicle info and the upgrade screen's line to the vehicle on show
// and the save: owned, selected, and the figures the race will use.
class ShopInfo : public engine::Script {
 public:
  std::shared_ptr<Garage> g;

  engine::Camera* camera = nullptr;
  GameObject* turntable = nullptr;
  GameObject* patternScreen = nullptr;

  void update() override {
    frameVehicle();
    const engine::PrefStore& st = store();
    const int i = g->shop->secildi;
    if (i < 0 || i >= kVehicleCount) return;
    int owned = 0;
    for (int v = 0; v < kVehicleCount; ++v) owned += st.getInt(game::keys::Moto(v)) == 1;
    State now{i,  st.getInt(game::keys::Moto(i)) == 1, st.getInt(game::keys::secili) == i, owned,
              {}, game::patternChoice(st, i)};
    for (int n = 1; n <= 5; ++n)
      now.upgrades[static_cast<size_t>(n - 1)] = st.getInt(game::keys::Uprages(n)) == 1;
    const int k = vehicleCatalogue()[static_cast<size_t>(i)].labelNumber;
    now.body = st.getInt(game::keys::Coloruim(k - 1));
    now.wheel = st.getInt(game::keys::Coloruimwell(k - 1));
    // The style shown is the one the stored value equals exactly, as the rims themselves read
    // it; anything else (2.5, NaN, infinity from a damaged save) marks none, with no cast of an
    // out-of-range float.
    const float jant = st.getFloat(game::keys::jant);
    now.rim = -1;
    for (int r = 0; r < kRimStyles; ++r)
      if (jant == static_cast<float>(r)) now.rim = r;
    if (shown_ && now == last_) return;
    shown_ = true;
    last_ = now;
    refresh(now);
  }

 private:
  struct State {
    int index;
    bool owned, selected;
    int ownedCount;
    std::array<bool, 5> upgrades;
    int pattern;
    int body = 0, wheel = 0, rim = 0;
    bool operator==(const State&) const = default;
  };

  // With a panel open on the left, the vehicle slides over into the room right of it.
  void frameVehicle() {
    if (!camera || !turntable) return;
    bool panel = patternScreen && patternScreen->activeInHierarchy();
    for (GameObject* p : g->panelsOfAllKinds) panel = panel || p->activeInHierarchy();
    Vec3 right = camera->transform().right();
    right.y = 0;
    const float len = glm::length(right);
    const Vec3 at = turntable->transform().position();
    // Sideways only: the turntable keeps the height it stands at.
    const Vec3 target = (panel && len > 1e-3f ? right / len * 1.6f : Vec3(0)) + Vec3(0, at.y, 0);
    const float k = std::min(1.0f, time().unscaledDeltaTime * 8);
    turntable->transform().setPosition(at + (target - at) * k);
  }

  struct Best {
    float powerKw = 0, torqueNm = 0, topSpeedKmh = 0, zeroTo100s = 0;
  };
  static game::VehicleFigures figures(int index, const game::RaceUpgrades& up) {
    return game::figuresOf(driveSpecOf(vehicleCatalogue()[static_cast<size_t>(index)]), up);
  }
  // The best of every vehicle with every upgrade: the full length of the bars.
  static Best bestOfCatalogue() {
    Best b;
    game::RaceUpgrades all{true, 40, 100};
    for (int i = 0; i < kVehicleCount; ++i) {
      const game::VehicleFigures f = figures(i, all);
      b.powerKw = std::max(b.powerKw, f.powerKw);
      b.torqueNm = std::max(b.torqueNm, f.torqueNm);
      b.topSpeedKmh = std::max(b.topSpeedKmh, f.topSpeedKmh);
      if (f.zeroTo100s > 0 && (b.zeroTo100s == 0 || f.zeroTo100s < b.zeroTo100s))
        b.zeroTo100s = f.zeroTo100s;
    }
    return b;
  }
  void setBar(const std::string& line, float base, float upgraded) {
    auto width = [&](const char* part, float share) {
      if (GameObject* o = scene().findAny(line + "Bar" + part))
        o->getComponent<engine::RectTransform>()->sizeDelta.x = 296 * share;
    };
    width("Base", base);
    width("Upgraded", std::max(base, upgraded));
  }

  void setText(const std::string& name, const std::string& text) {
    if (GameObject* o = scene().findAny(name))
      if (auto* t = o->getComponent<engine::Text>()) t->text = text;
  }

  void refresh(const State& now) {
    const VehicleSpec& spec = vehicleCatalogue()[static_cast<size_t>(now.index)];
    const game::VehicleFigures f = raceFigures(store(), now.index);
    const std::string power = engine::formatFloat(std::round(f.powerKw)) + " kW";
    const std::string torque = engine::formatFloat(std::round(f.torqueNm)) + " Nm";
    const std::string top = engine::formatFloat(std::round(f.topSpeedKmh)) + " km/h";
    const std::string sprint = f.zeroTo100s < 0 ? "-" : oneDecimal(f.zeroTo100s) + " s";
    setText("ShopVehicleName", spec.title);
    setText("ShopStatus", now.selected && now.owned ? "SELECTED FOR RACING"
                          : now.owned               ? "OWNED"
                                                    : "NOT OWNED");
    setText("ShopPower", stat("Power", power));
    setText("ShopTorque", stat("Torque", torque));
    setText("ShopTopSpeed", stat("Top speed", top));
    setText("ShopZeroTo100", stat("0-100 km/h", sprint));
    // The select control says when the vehicle on show is the one that races.
    if (GameObject* sel = scene().findAny("ShopSelect")) {
      const bool racing = now.selected && now.owned;
      sel->getComponent<engine::Image>()->color =
          ui::colorOf(racing ? ui::Kind::Secondary : ui::Kind::Primary);
      setText("ShopSelectText", racing ? "SELECTED" : "SELECT");
    }
    setText("ShopOwnedCount", "Owned: " + std::to_string(now.ownedCount) + " of 20");
    const game::VehicleFigures base = figures(now.index, {});
    if (!best_) best_ = bestOfCatalogue();
    const Best& best = *best_;
    auto share = [](float v, float of) { return of > 0 ? std::clamp(v / of, 0.0f, 1.0f) : 0.0f; };
    auto quick = [](float t, float best) { return t > 0 ? best / t : 0.0f; };
    setBar("ShopPower", share(base.powerKw, best.powerKw), share(f.powerKw, best.powerKw));
    setBar("ShopTorque", share(base.torqueNm, best.torqueNm), share(f.torqueNm, best.torqueNm));
    setBar("ShopTopSpeed", share(base.topSpeedKmh, best.topSpeedKmh),
           share(f.topSpeedKmh, best.topSpeedKmh));
    setBar("ShopZeroTo100", quick(base.zeroTo100s, best.zeroTo100s),
           quick(f.zeroTo100s, best.zeroTo100s));
    const std::string k = std::to_string(spec.labelNumber);
    const std::string lines[] = {stat("Price", std::to_string(spec.price)),
                                 stat("Power", power),
                                 stat("Torque", torque),
                                 stat("Top speed", top),
                                 stat("0-100 km/h", sprint),
                                 stat("Mass", engine::formatFloat(spec.massKg) + " kg"),
                                 stat("Gears", std::to_string(spec.gears))};
    for (size_t l = 0; l < std::size(lines); ++l)
      setText("GeneralLine" + k + "_" + std::to_string(l + 1), lines[l]);
    setText("UpgradeFigures", std::string("In a race: ") + power + ", " + torque + ", " + top +
                                  ", 0-100 in " + sprint);
    // The finishes and the rim style in use, marked on the vehicle's panels.
    auto mark = [this](const std::string& name, bool on) {
      if (GameObject* o = scene().findAny(name)) o->setActive(on);
    };
    for (int f = 0; f < 16; ++f) {
      mark("PaintColor" + k + "_" + std::to_string(f) + "On", f == now.body);
      mark("WheelColor" + k + "_" + std::to_string(f) + "On", f == now.wheel);
    }
    for (int st = 1; st <= kRimStyles; ++st)
      if (GameObject* o = scene().findAny("RimStyle" + k + "_" + std::to_string(st)))
        o->getComponent<engine::Image>()->color =
            ui::colorOf(st - 1 == now.rim ? ui::Kind::Primary : ui::Kind::Secondary);
    setText("PatternCurrent",
            now.pattern == 0
                ? "No pattern"
                : std::string("On: ") + patternNames()[static_cast<size_t>(now.pattern - 1)]);
  }

  State last_{};
  bool shown_ = false;
  std::optional<Best> best_;
};

engine::Button& smallButton(Scene& s, GameObject& parent, std::string name, std::string text,
                            Vec2 anchor, Vec2 pos, Vec2 size, std::function<void()> fn,
                            Vec4 color = ui::kAccent) {
  engine::Button& b = ui::button(s, parent, std::move(name), std::move(text), anchor, pos, size,
                                 std::move(fn), color, 18);
  // Dark captions on light swatches.
  const float luma = 0.3f * color.x + 0.59f * color.y + 0.11f * color.z;
  if (luma > 0.6f) ui::caption(b)->color = {0.08f, 0.08f, 0.1f, 1};
  // The mark of the finish in use (ShopInfo shows it).
  ui::icon(s, b.gameObject(), b.gameObject().name() + "On", "check", ui::kTopRight, {-13, -13},
           {20, 20}, luma > 0.6f ? Vec4{0.08f, 0.08f, 0.1f, 1} : ui::kText)
      .gameObject()
      .setActive(false);
  return b;
}

// A finish's name as a swatch caption: "Wheel Gold" -> "Gold", "<title> Factory" -> "Factory",
// "Matte Grey" -> "Matte".
std::string swatchName(const std::string& name) {
  if (name.rfind("Wheel ", 0) == 0) return name.substr(6);
  if (name.rfind("Matte ", 0) == 0) return "Matte";
  const std::string factory = " Factory";
  if (name.size() > factory.size() &&
      name.compare(name.size() - factory.size(), factory.size(), factory) == 0)
    return "Factory";
  return name;
}

// ---- world ----

void buildWorld(Garage& g, GameObject& worldRoot) {
  Scene& s = g.scene;
  GameObject& world = s.createObject("GarageWorld", &worldRoot);

  applyStudioLook(s.renderSettings());
  buildStudioShell(s, world, kTurntableRadius);
  buildTurntableDisc(s, world, {0.5f, 0.2f, 0.04f, 1});

  // The shop shows one vehicle at a time, so the models start hidden.
  GameObject& turntable = s.createObject("Turntable", &world);
  turntable.transform().setLocalPosition({0, kTurntableHeight, 0});
  for (int i = 0; i < kVehicleCount; ++i) {
    VehicleModel& m = g.models[static_cast<size_t>(i)];
    m = buildVehicleModel(s, &turntable, i);
    m.root->setActive(false);
    applySavedPattern(s, *m.body, i);
    addContactShadow(s, m);
    const int k = vehicleCatalogue()[static_cast<size_t>(i)].labelNumber;
    g.byLabel[static_cast<size_t>(k - 1)] = &m;

    const auto finishes = bodyFinishes(i);
    auto paint = [&](GameObject& o) {
      auto& p = o.addComponent<game::ChangeMatScript>();
      p.matRed = finishes;
      p.Bodys = m.body;
      g.bodyPaint[static_cast<size_t>(k - 1)].push_back(&p);
    };
    paint(*m.body);
    // Wings share the body's paint; cabins keep their glass.
    for (GameObject* part : m.parts)
      if (part->name().rfind("Wing", 0) == 0) paint(*part);

    const auto wheelMats = wheelFinishes();
    for (GameObject* wheel : m.wheelMeshes) {
      auto& w = wheel->addComponent<game::CahngeWell>();
      w.matRed = wheelMats;
      w.Whels = m.wheels;
      g.wheelPaint[static_cast<size_t>(k - 1)].push_back(&w);
    }
  }

  // The script turns its object in place, so the camera hangs off a pivot at the turntable
  // and orbits the vehicle. Both carry the tag: the pivot, made first, is what the paint
  // screen finds; the child holds the camera.
  GameObject& pivot = s.createObject("GaragePivot", &world);
  pivot.setTag("MainCamera");
  pivot.addComponent<game::cameraRotation>();
  GameObject& cam = s.createObject("GarageCamera", &pivot);
  cam.setTag("MainCamera");
  auto& camera = cam.addComponent<engine::Camera>();
  camera.background = Vec4(s.renderSettings().fogColor, 1);
  // The lights turn with the view, so the rim light always stands behind the vehicle.
  buildStudioLights(s, pivot);
  auto& framing = world.addComponent<StudioFraming>();
  framing.camera = &camera;
  // The room the shop leaves between its vehicle card on the left, the top row and the buy
  // button.
  framing.options.safe = {0.29f, 0.3f, 0.62f, 0.49f};
  for (const VehicleModel& m : g.models) {
    framing.subjects.push_back({m.root, m.boundsMin, m.boundsMax});
  }

  GameObject& hosts = s.createObject("GarageScripts", &world);
  g.shop = &s.createObject("GarageShop", &hosts).addComponent<game::selectMoto>();
  g.general = &s.createObject("GarageSelect", &hosts).addComponent<game::Select>();
  g.panels = &s.createObject("GarageSec", &hosts).addComponent<game::sec>();
  g.rims = &s.createObject("GarageRims", &hosts).addComponent<game::JantDeistir>();
  g.reward = &s.createObject("odul", &hosts).addComponent<game::odul>();
  g.patterns = &s.createObject("GaragePatterns", &hosts).addComponent<game::lockedPattern>();
  g.upgrades = &s.createObject("GarageUpgrades", &hosts).addComponent<game::uprageCar>();

  for (int i = 0; i < kVehicleCount; ++i)
    g.shop->motoGp.push_back(g.models[static_cast<size_t>(i)].root);
  for (int k = 1; k <= kVehicleCount; ++k) {
    const VehicleModel& m = *g.byLabel[static_cast<size_t>(k - 1)];
    g.general->obj[static_cast<size_t>(k - 1)] = m.root;
    g.panels->obj[static_cast<size_t>(k - 1)] = m.root;
    // The body is active exactly while its vehicle is on show.
    g.panels->objt[static_cast<size_t>(k - 1)] = m.body;
  }
  for (const VehicleModel& m : g.models)
    for (int st = 0; st < kRimStyles; ++st)
      for (GameObject* rim : m.rims[static_cast<size_t>(st)])
        g.rims->jantler[static_cast<size_t>(st)].push_back(rim);

  // The upgrade screen's effects land on a controller of its own: the garage models are not
  // drivable. It carries the vehicle chosen for racing; its engine stays silent.
  GameObject& upgradeCar = s.createObject("UpgradeVehicle", &hosts);
  auto& controller = upgradeCar.addComponent<engine::VehicleController>();
  int chosen = s.store().getInt(game::keys::secili);
  if (chosen < 0 || chosen >= kVehicleCount) chosen = 0;
  const VehicleSpec& spec = vehicleCatalogue()[static_cast<size_t>(chosen)];
  controller.topSpeed = spec.topSpeedKmh;
  controller.engineTorque = spec.torqueNm;
  controller.killEngine();
  g.upgrades->carsLo = &upgradeCar;
}

// ---- screens ----
//
// The canvas rules of ui_kit: the banner strip on top stays free, every control is at least
// kTouch square and kEdge clear of the edges. Rows used by every garage screen:
constexpr float kBottomRowY = ui::kEdge + ui::kTouch / 2;    // bottom row centre
constexpr float kSecondRowY = kBottomRowY + ui::kTouch + 8;  // the row above it
constexpr Vec2 kBackPos{ui::kEdge + 100, ui::kTopRowY};      // top left, from kTopLeft
constexpr Vec2 kWide{220, ui::kTouch};

engine::Button& backButton(Scene& s, GameObject& parent, const std::string& name,
                           std::function<void()> fn, const char* caption = "BACK") {
  return ui::button(s, parent, name, caption, ui::kTopLeft, kBackPos, {200, ui::kTouch},
                    std::move(fn), ui::Kind::Back, 24);
}

// The home screen: the vehicle on show, its figures, stepping, buying and selecting.
void buildShop(Garage& g, GameObject& root, GameObject*& hud) {
  Scene& s = g.scene;
  hud = &ui::fill(s, root, "ShopHud");
  game::selectMoto* shop = g.shop;
  ui::label(s, *hud, "GarageTitle", "GARAGE", ui::kTop, {0, ui::kTopRowY}, {300, 60}, 40);

  ui::button(
      s, *hud, "ShopPrev", "<", ui::kLeft, {ui::kEdge + 44, -130}, {ui::kTouch, ui::kTouch},
      [shop] { shop->seletMotoPo(); }, ui::Kind::Secondary, 34);
  ui::button(
      s, *hud, "ShopNext", ">", ui::kRight, {-(ui::kEdge + 44), -130}, {ui::kTouch, ui::kTouch},
      [shop] { shop->seletMotoN(); }, ui::Kind::Secondary, 34);
  shop->lockg = &ui::icon(s, *hud, "ShopLock", "lock", ui::kBottom, {0, kSecondRowY + 86}, {56, 56})
                     .gameObject();

  engine::Button& buy = ui::button(s, *hud, "ShopBuy", "", ui::kBottom, {0, kSecondRowY},
                                   {320, ui::kTouch}, {}, ui::Kind::Primary);
  shop->buy = &buy.gameObject();
  engine::Text* price = ui::caption(buy);
  price->gameObject().setName("CarPrice");
  shop->carPrice = price;

  shop->select =
      &ui::button(
           s, *hud, "ShopSelect", "SELECT", ui::kBottom, {-130, kSecondRowY}, {240, ui::kTouch},
           [shop] {
             shop->selectMotor();
             // Choosing leaves only the chosen vehicle's flag in memory, so every
             // other owned vehicle would be offered for sale again at its full
             // price; the save knows what the player owns.
             const engine::PrefStore& st = shop->scene().store();
             for (int v = 0; v < kVehicleCount; ++v)
               if (st.getInt(game::keys::Moto(v)) == 1) shop->moto[static_cast<size_t>(v)] = 1;
           },
           ui::Kind::Primary)
           .gameObject();
  shop->cstomm = &ui::button(s, *hud, "ShopCustomise", "CUSTOMISE", ui::kBottom, {130, kSecondRowY},
                             {240, ui::kTouch}, {}, ui::Kind::Secondary)
                      .gameObject();
  // The race: shown while the vehicle on show is owned; the menu opens matchmaking with it.
  shop->playy =
      &ui::button(s, *hud, "PlayRace", "RACE", ui::kBottomRight, {-(ui::kEdge + 130), kBottomRowY},
                  {260, ui::kTouch}, {}, ui::Kind::Primary, 32)
           .gameObject();
  ui::button(s, *hud, "ShopUpgrades", "UPGRADES", ui::kBottomLeft,
             {ui::kEdge + 232 + 110, kBottomRowY}, kWide, {}, ui::Kind::Secondary, 24);
  game::odul* reward = g.reward;
  ui::button(
      s, *hud, "ShopFreeCoins", "+250 VIDEO", ui::kTopRight,
      {-(ui::kEdge + 232 + 110), ui::kTopRowY}, kWide, [reward] { reward->sifiryap(); },
      ui::Kind::Secondary, 22);

  // What the vehicle on show is and can do (ShopInfo fills it).
  GameObject& card = ui::panel(s, *hud, "ShopStats", ui::kTopLeft, {ui::kEdge + 160, -303},
                               {320, 270}, ui::kPanel);
  ui::label(s, card, "ShopVehicleName", "", ui::kTop, {0, -28}, {296, 40}, 28,
            engine::TextAlign::Left);
  ui::label(s, card, "ShopStatus", "", ui::kTop, {0, -62}, {296, 30}, 20, engine::TextAlign::Left,
            ui::kAccent);
  const char* lines[] = {"ShopPower", "ShopTorque", "ShopTopSpeed", "ShopZeroTo100"};
  // Each figure over a bar against the best of the catalogue: the vehicle's own in white, what
  // the upgrades add in orange.
  for (int l = 0; l < 4; ++l) {
    const float y = -96 - 37.0f * static_cast<float>(l);
    ui::label(s, card, lines[l], "", ui::kTop, {0, y}, {296, 28}, 20, engine::TextAlign::Left,
              ui::kDim);
    const std::string bar = std::string(lines[l]) + "Bar";
    for (const auto& [suffix, colour] :
         {std::pair{"Track", Vec4{1, 1, 1, 0.12f}}, std::pair{"Upgraded", ui::kAccent},
          std::pair{"Base", ui::kText}}) {
      engine::Image& img =
          ui::icon(s, card, bar + suffix, "", ui::kTopLeft, {12, y - 17}, {296, 4}, colour);
      img.gameObject().getComponent<engine::RectTransform>()->pivot = {0, 0.5f};
    }
  }
  ui::label(s, card, "ShopOwnedCount", "", ui::kBottom, {0, 20}, {296, 26}, 18,
            engine::TextAlign::Left, ui::kDim);

  // The gauge needles of the garage; sec keeps them hidden.
  GameObject& needles =
      ui::group(s, *hud, "Ibreler", ui::kRight, {-(ui::kEdge + 80), 120}, {120, 120});
  ui::icon(s, needles, "IbrelerIcon", "gauge", ui::kCenter, {0, 0}, {100, 100});
  g.panels->ibreler = &needles;
}

void buildPurchaseModals(Garage& g, GameObject& root) {
  Scene& s = g.scene;
  game::selectMoto* shop = g.shop;
  GameObject* buyPanel = nullptr;
  GameObject& box = ui::dialog(s, root, "BuyPanel", "Buy this vehicle?", buyPanel);
  ui::label(s, box, "BuyPanelPrice", "", ui::kTop, {0, -115}, {560, 40}, 24,
            engine::TextAlign::Center, ui::kDim);
  // A failed purchase closes the panel itself; a successful one is closed here.
  ui::button(
      s, box, "BuyConfirm", "BUY", ui::kBottom, {-125, 64}, kWide,
      [shop, buyPanel] {
        shop->satinal();
        buyPanel->setActive(false);
      },
      ui::Kind::Primary);
  ui::button(
      s, box, "BuyCancel", "CANCEL", ui::kBottom, {125, 64}, kWide,
      [buyPanel] { buyPanel->setActive(false); }, ui::Kind::Back);
  buyPanel->setActive(false);
  shop->satinalPanel = buyPanel;
  engine::Text* offer =
      box.transform().find("BuyPanelPrice")->gameObject().getComponent<engine::Text>();
  std::shared_ptr<Garage> gar = g.shared_from_this();
  shop->buy->getComponent<engine::Button>()->addListener([buyPanel, offer, gar] {
    const int i = gar->shop->secildi;
    if (i >= 0 && i < kVehicleCount) {
      const VehicleSpec& spec = vehicleCatalogue()[static_cast<size_t>(i)];
      offer->text = std::string(spec.title) +
                    (spec.price == 0 ? std::string(", free")
                                     : " for " + std::to_string(spec.price) + " coins");
    }
    buyPanel->setActive(true);
  });

  GameObject* cannot = nullptr;
  GameObject& cbox = ui::dialog(s, root, "CannotAfford", "Not enough coins", cannot);
  ui::button(
      s, cbox, "CannotAffordClose", "OK", ui::kBottom, {0, 64}, kWide,
      [cannot] { cannot->setActive(false); }, ui::Kind::Back);
  cannot->setActive(false);
  shop->alamazsin = cannot;
}

void buildVehiclePanels(Garage& g, GameObject& root) {
  Scene& s = g.scene;
  GameObject& generals = ui::fill(s, root, "GeneralPanels");
  GameObject& paints = ui::fill(s, root, "PaintPanels");
  GameObject& rimPanels = ui::fill(s, root, "RimPanels");
  game::JantDeistir* rims = g.rims;
  const std::array<std::function<void()>, kRimStyles> rimButtons = {
      [rims] { rims->Butn0(); }, [rims] { rims->Butn1(); }, [rims] { rims->Butn2(); },
      [rims] { rims->Butn3(); }, [rims] { rims->Butn4(); }};
  const Vec2 done{200, ui::kTouch};

  for (int k = 1; k <= kVehicleCount; ++k) {
    const std::string n = std::to_string(k);
    const size_t slot = static_cast<size_t>(k - 1);
    const int index = catalogueIndexOfLabel(k);
    const VehicleSpec& spec = vehicleCatalogue()[static_cast<size_t>(index)];

    // General: what the vehicle is; ShopInfo keeps the figures to what the race will use.
    GameObject& gp =
        ui::panel(s, generals, "GeneralPanel" + n, ui::kLeft, {ui::kEdge + 190, -40}, {380, 440});
    ui::label(s, gp, "GeneralTitle" + n, spec.title, ui::kTop, {0, -36}, {350, 44}, 28);
    for (int l = 1; l <= 7; ++l)
      ui::label(s, gp, "GeneralLine" + n + "_" + std::to_string(l), "", ui::kTop,
                {0, -60 - 34.0f * static_cast<float>(l)}, {340, 32}, 21, engine::TextAlign::Left,
                ui::kDim);
    GameObject* gpp = &gp;
    ui::button(
        s, gp, "GeneralDone" + n, "DONE", ui::kBottom, {0, 56}, done,
        [gpp] { gpp->setActive(false); }, ui::Kind::Back);
    g.general->car[slot] = &gp;

    // Paint: body finishes and wheel finishes, six to a row.
    GameObject& pp =
        ui::panel(s, paints, "PaintPanel" + n, ui::kLeft, {ui::kEdge + 310, -44}, {620, 480});
    ui::label(s, pp, "PaintBodyTitle" + n, "BODY", ui::kTop, {0, -26}, {580, 34}, 24);
    const auto finishes = bodyFinishes(index);
    auto bodyScripts = g.bodyPaint[slot];
    auto swatchPos = [](size_t i, float top) {
      return Vec2{-250 + 100.0f * static_cast<float>(i % 6),
                  top - 96.0f * static_cast<float>(i / 6)};
    };
    for (size_t i = 0; i < finishes.size(); ++i) {
      const int colour = static_cast<int>(i);
      smallButton(
          s, pp, "PaintColor" + n + "_" + std::to_string(i), swatchName(finishes[i]->name),
          ui::kTop, swatchPos(i, -94), {92, ui::kTouch},
          [bodyScripts, colour] {
            for (game::ChangeMatScript* p : bodyScripts) p->colorized(colour);
          },
          finishes[i]->color);
    }
    const float wheelTitle = -94 - 96.0f * static_cast<float>((finishes.size() + 5) / 6) + 30;
    ui::label(s, pp, "PaintWheelTitle" + n, "WHEELS", ui::kTop, {0, wheelTitle}, {580, 34}, 24);
    const auto wheelMats = wheelFinishes();
    auto wheelScripts = g.wheelPaint[slot];
    for (size_t i = 0; i < wheelMats.size(); ++i) {
      const int colour = static_cast<int>(i);
      smallButton(
          s, pp, "WheelColor" + n + "_" + std::to_string(i), swatchName(wheelMats[i]->name),
          ui::kTop, swatchPos(i, wheelTitle - 64), {92, ui::kTouch},
          [wheelScripts, colour] {
            for (game::CahngeWell* w : wheelScripts) w->colorized(colour);
          },
          wheelMats[i]->color);
    }
    GameObject* ppp = &pp;
    std::shared_ptr<Garage> gar = g.shared_from_this();
    ui::button(
        s, pp, "PaintDone" + n, "DONE", ui::kBottom, {0, 52}, done,
        [ppp, gar] {
          ppp->setActive(false);
          gar->camera(true);
        },
        ui::Kind::Back);
    g.panels->car[slot] = &pp;

    // Rims: one style for the whole game.
    GameObject& rp =
        ui::panel(s, rimPanels, "RimPanel" + n, ui::kLeft, {ui::kEdge + 190, -44}, {380, 470});
    ui::label(s, rp, "RimTitle" + n, "RIMS", ui::kTop, {0, -34}, {340, 40}, 26);
    for (int st = 0; st < kRimStyles; ++st)
      ui::button(s, rp, "RimStyle" + n + "_" + std::to_string(st + 1),
                 "STYLE " + std::to_string(st + 1), ui::kTop,
                 {st % 2 == 0 ? -86.0f : 86.0f, -100 - 96.0f * static_cast<float>(st / 2)},
                 {164, ui::kTouch}, rimButtons[static_cast<size_t>(st)], ui::Kind::Secondary, 22);
    GameObject* rpp = &rp;
    ui::button(
        s, rp, "RimDone" + n, "DONE", ui::kBottom, {86, 56}, {164, ui::kTouch},
        [rpp] { rpp->setActive(false); }, ui::Kind::Back);
    g.panels->well[slot] = &rp;

    for (GameObject* p : {&gp, &pp, &rp}) {
      p->setActive(false);
      g.panelsOfAllKinds.push_back(p);
    }
  }
}

// The customise screen: its menu on the right, the vehicle's panels open on the left. The
// pattern screen, made later so that it covers this one, is opened by OpenPatterns.
void buildCustomiseMenu(Garage& g, GameObject& root, GameObject* hud) {
  Scene& s = g.scene;
  GameObject& screen = ui::fill(s, root, "Customise");
  ui::label(s, screen, "CustomiseTitle", "CUSTOMISE", ui::kTop, {0, ui::kTopRowY}, {300, 60}, 40);
  GameObject& menu = ui::panel(s, screen, "CustomiseMenu", ui::kRight, {-(ui::kEdge + 120), -20},
                               {240, 400}, ui::kPanel);
  std::shared_ptr<Garage> gar = g.shared_from_this();
  GameObject* m = &screen;
  const Vec2 size{200, ui::kTouch};
  ui::button(
      s, menu, "OpenGeneral", "INFO", ui::kTop, {0, -56}, size,
      [gar] {
        gar->closeVehiclePanels();
        gar->general->sec();
      },
      ui::Kind::Secondary);
  ui::button(
      s, menu, "OpenPaint", "PAINT", ui::kTop, {0, -152}, size,
      [gar] {
        gar->closeVehiclePanels();
        gar->panels->boyaAc();
        gar->camera(false);  // the view holds still while the player paints
      },
      ui::Kind::Secondary);
  ui::button(
      s, menu, "OpenRims", "RIMS", ui::kTop, {0, -248}, size,
      [gar] {
        gar->closeVehiclePanels();
        gar->panels->jantAc();
      },
      ui::Kind::Secondary);
  ui::button(s, menu, "OpenPatterns", "PATTERNS", ui::kTop, {0, -344}, size, {},
             ui::Kind::Secondary);
  backButton(s, screen, "CustomiseBack", [gar, m, hud] {
    gar->closeVehiclePanels();
    gar->camera(true);
    m->setActive(false);
    hud->setActive(true);
  });
  screen.setActive(false);
  g.shop->cstomm->getComponent<engine::Button>()->addListener([m, hud] {
    hud->setActive(false);
    m->setActive(true);
  });
}

GameObject& buildPatternScreen(Garage& g, GameObject& root) {
  Scene& s = g.scene;
  // Clear over the vehicle, so the player sees the pattern go on, but it takes every press.
  GameObject& screen = ui::screen(s, root, "PatternScreen", "PATTERNS", ui::kClear);
  GameObject& grid = ui::panel(s, screen, "PatternGrid", ui::kLeft, {ui::kEdge + 240, -44},
                               {480, 490}, ui::kPanel);
  game::lockedPattern* locks = g.patterns;
  const auto& names = patternNames();
  std::shared_ptr<Garage> gar = g.shared_from_this();
  // Lock button n (1..16) belongs to pattern n-1; once unlocked, its tile puts it on.
  for (int n = 1; n <= 16; ++n) {
    const int p = n - 1;
    const Vec2 pos{-168 + 112.0f * static_cast<float>(p % 4),
                   -56 - 96.0f * static_cast<float>(p / 4)};
    const std::string name = names[static_cast<size_t>(p)];
    engine::Button& open = smallButton(
        s, grid, "PatternOpen" + std::to_string(n), name, ui::kTop, pos, {104, ui::kTouch},
        [gar, n] { gar->applyPattern(n); }, ui::kGood);
    open.gameObject().setActive(false);
    engine::Button& lock = smallButton(s, grid, "PatternLock" + std::to_string(n), name, ui::kTop,
                                       pos, {104, ui::kTouch}, {}, ui::kAccentDark);
    ui::icon(s, lock.gameObject(), "PatternLockIcon" + std::to_string(n), "lock", ui::kTopRight,
             {-14, -14}, {22, 22});
    locks->patternActive[static_cast<size_t>(p)] = &open.gameObject();
    locks->patternPasife[static_cast<size_t>(p)] = &lock.gameObject();
    // Offer the video for the pattern just chosen.
    lock.addListener([locks, n] {
      locks->LockPatt(n);
      if (locks->odulluIzle) locks->odulluIzle->setActive(true);
    });
  }
  ui::button(
      s, grid, "PatternNone", "NONE", ui::kBottom, {-110, 52}, {200, ui::kTouch},
      [gar] { gar->applyPattern(0); }, ui::Kind::Secondary);
  // The second unlock path pays 100 coins a press for the first lock and opens the first
  // pattern for the second, with no video: a tester's convenience like the add-coins control.
  if (s.engine().devTools())
    ui::button(
        s, grid, "PatternUnlock", "UNLOCK DEV", ui::kBottom, {110, 52}, {200, ui::kTouch},
        [locks] { locks->kilidiAc(); }, ui::Kind::Danger, 22);
  ui::label(s, screen, "PatternCurrent", "", ui::kRight, {-(ui::kEdge + 200), -250}, {400, 40}, 24,
            engine::TextAlign::Right);
  // The screen is clear, so the customise screen steps aside while it is up.
  GameObject* sp = &screen;
  GameObject* customise = root.transform().find("Customise")
                              ? &root.transform().find("Customise")->gameObject()
                              : nullptr;
  backButton(s, screen, "PatternBack", [sp, customise] {
    sp->setActive(false);
    if (customise) customise->setActive(true);
  });

  GameObject* offer = nullptr;
  GameObject& box = ui::dialog(s, screen, "WatchVideoOffer", "Watch a video to unlock it?", offer);
  game::odul* reward = g.reward;
  ui::button(
      s, box, "WatchVideo", "WATCH", ui::kBottom, {-125, 64}, kWide,
      [reward, offer] {
        reward->biryap();
        offer->setActive(false);
      },
      ui::Kind::Primary);
  ui::button(
      s, box, "WatchVideoCancel", "LATER", ui::kBottom, {125, 64}, kWide,
      [offer] { offer->setActive(false); }, ui::Kind::Back);
  locks->odulluIzle = offer;
  screen.setActive(false);
  return screen;
}

void buildUpgradeScreen(Garage& g, GameObject& root, GameObject* hud) {
  Scene& s = g.scene;
  GameObject& screen = ui::screen(s, root, "UpgradeScreen", "UPGRADES");
  game::uprageCar* up = g.upgrades;
  // What each does in a race (the race applies its own amounts).
  static const char* const kNames[5] = {"Turbo", "Nitrous", "Top speed +40 km/h", "Torque +100 Nm",
                                        "Style kit"};
  const std::array<std::function<void()>, 5> choose = {
      [up] { up->uprageCar1(); }, [up] { up->uprageCar2(); }, [up] { up->uprageCar3(); },
      [up] { up->uprageCar4(); }, [up] { up->uprageCar5(); }};
  for (int n = 1; n <= 5; ++n) {
    const std::string k = std::to_string(n);
    const float y = 150 - 92.0f * static_cast<float>(n - 1);
    ui::label(s, screen, "UpgradeName" + k, kNames[n - 1], ui::kCenter, {-240, y}, {360, 60}, 28,
              engine::TextAlign::Left);
    // Not owned: the price and the buy button; owned: a mark.
    GameObject& aktif =
        ui::group(s, screen, "UpgradeAktif" + k, ui::kCenter, {200, y}, {420, ui::kTouch});
    ui::label(s, aktif, "UpgradePrice" + k, "8000", ui::kLeft, {80, 0}, {150, 60}, 26,
              engine::TextAlign::Center, ui::kDim);
    ui::button(s, aktif, "UpgradeBuy" + k, "BUY", ui::kRight, {-90, 0}, {180, ui::kTouch},
               choose[static_cast<size_t>(n - 1)], ui::Kind::Primary);
    GameObject& pasif =
        ui::group(s, screen, "UpgradePasif" + k, ui::kCenter, {200, y}, {420, ui::kTouch});
    ui::icon(s, pasif, "UpgradeOwnedIcon" + k, "check", ui::kRight, {-160, 0}, {40, 40}, ui::kGood);
    ui::label(s, pasif, "UpgradeOwned" + k, "OWNED", ui::kRight, {-70, 0}, {130, 60}, 26,
              engine::TextAlign::Center, ui::kGood);
    pasif.setActive(false);
    up->aktif[static_cast<size_t>(n - 1)] = &aktif;
    up->pasif[static_cast<size_t>(n - 1)] = &pasif;
  }
  ui::label(s, screen, "UpgradeFigures", "", ui::kBottom, {120, 46}, {760, 40}, 22,
            engine::TextAlign::Center, ui::kDim);
  // A tester's convenience, bound to ekleCoin: only with --dev.
  if (s.engine().devTools())
    ui::button(
        s, screen, "AddCoins", "+200 DEV", ui::kBottomLeft, {ui::kEdge + 110, kBottomRowY}, kWide,
        [up] { up->ekleCoin(); }, ui::Kind::Danger, 22);
  GameObject* sp = &screen;
  backButton(s, screen, "UpgradeBack", [sp, hud] {
    sp->setActive(false);
    hud->setActive(true);
  });

  GameObject* confirm = nullptr;
  GameObject& box = ui::dialog(s, screen, "UpgradeConfirmPanel", "Buy this upgrade?", confirm);
  ui::label(s, box, "UpgradeConfirmPrice", "8000 coins", ui::kTop, {0, -115}, {560, 40}, 24,
            engine::TextAlign::Center, ui::kDim);
  ui::button(
      s, box, "UpgradeConfirm", "BUY", ui::kBottom, {-125, 64}, kWide,
      [up, confirm] {
        up->alUprage();
        confirm->setActive(false);
      },
      ui::Kind::Primary);
  ui::button(
      s, box, "UpgradeCancel", "CANCEL", ui::kBottom, {125, 64}, kWide,
      [confirm] { confirm->setActive(false); }, ui::Kind::Back);
  up->satinaliy = confirm;
  GameObject* cannot = nullptr;
  GameObject& cbox = ui::dialog(s, screen, "UpgradeCannotAfford", "Not enough coins", cannot);
  ui::button(
      s, cbox, "UpgradeCannotAffordClose", "OK", ui::kBottom, {0, 64}, kWide,
      [cannot] { cannot->setActive(false); }, ui::Kind::Back);
  up->alamazsin = cannot;
  screen.setActive(false);

  hud->transform()
      .find("ShopUpgrades")
      ->gameObject()
      .getComponent<engine::Button>()
      ->addListener([sp, hud] {
        hud->setActive(false);
        sp->setActive(true);
      });
}

// Esc on the home screen asks whether to leave the game.
void buildQuitDialog(Garage& g, GameObject& root) {
  Scene& s = g.scene;
  GameObject* quit = nullptr;
  GameObject& box = ui::dialog(s, root, "QuitPanel", "Leave Sprint Duel?", quit);
  ui::button(
      s, box, "QuitConfirm", "LEAVE", ui::kBottom, {-125, 64}, kWide,
      [&s] { s.engine().requestQuit(); }, ui::Kind::Danger);
  ui::button(
      s, box, "QuitCancel", "STAY", ui::kBottom, {125, 64}, kWide,
      [quit] { quit->setActive(false); }, ui::Kind::Back);
  quit->setActive(false);
}

}  // namespace

void buildGarage(Scene& scene, GameObject& canvasRoot, GameObject& worldRoot) {
  auto shared = std::make_shared<Garage>(scene);
  Garage& g = *shared;
  buildWorld(g, worldRoot);

  GameObject& root = ui::fill(scene, canvasRoot, "Garage");
  GameObject* hud = nullptr;
  buildShop(g, root, hud);
  buildVehiclePanels(g, root);
  buildPurchaseModals(g, root);
  buildCustomiseMenu(g, root, hud);
  GameObject* patternScreen = &buildPatternScreen(g, root);
  GameObject* customise = scene.findAny("Customise");
  scene.findAny("OpenPatterns")
      ->getComponent<engine::Button>()
      ->addListener([patternScreen, customise, shared] {
        shared->closeVehiclePanels();
        shared->camera(true);
        customise->setActive(false);
        patternScreen->setActive(true);
      });
  buildUpgradeScreen(g, root, hud);

  // One coin label on top of every garage screen: each script that changes the balance
  // shows it there.
  GameObject& bar = ui::panel(scene, root, "CoinBar", ui::kTopRight,
                              {-(ui::kEdge + 110), ui::kTopRowY}, {220, 64}, ui::kPanel, 10);
  ui::icon(scene, bar, "CoinIcon", "coin", ui::kLeft, {30, 0}, {34, 34}, ui::kAccent);
  engine::Text& coins =
      ui::label(scene, bar, "GarageCoins", "0", ui::kCenter, {22, 0}, {160, 48}, 28);
  buildQuitDialog(g, root);
  GameObject& hosts = *scene.findAny("GarageScripts");
  auto& info = scene.createObject("ShopInfo", &hosts).addComponent<ShopInfo>();
  info.g = shared;
  info.patternScreen = patternScreen;
  if (GameObject* cam = scene.findAny("GarageCamera"))
    info.camera = cam->getComponent<engine::Camera>();
  info.turntable = scene.findAny("Turntable");
  g.shop->scoreText = &coins;
  g.reward->scoreText = &coins;
  g.patterns->scoreText = &coins;
  g.upgrades->scoreText = &coins;
}

}  // namespace scenes
