// The garage screens of the menu scene.
//
// Pressable objects (buttons), by screen. K is a vehicle label number 1..20, i a finish index
// from 0, N an upgrade 1..5, n a pattern lock 1..16.
//   shop:        ShopPrev, ShopNext, ShopBuy (opens BuyPanel), ShopSelect, ShopCustomise,
//                ShopPlay (no handler here; the menu binds it), ShopUpgrades, ShopFreeCoins
//                (coin reward mode; the menu adds the video request)
//   purchase:    BuyConfirm, BuyCancel, CannotAffordClose
//   customise:   OpenGeneral, OpenPaint, OpenRims, OpenPatterns, CustomiseBack
//   per vehicle: GeneralDone<K>; PaintColor<K>_<i>, WheelColor<K>_<i>, PaintDone<K>;
//                RimStyle<K>_1..RimStyle<K>_5, RimDone<K>
//   patterns:    PatternLock1..PatternLock16, PatternUnlock, PatternBack,
//                WatchVideo (pattern reward mode; the menu adds the video request),
//                WatchVideoCancel
//   upgrades:    UpgradeBuy1..UpgradeBuy5, UpgradeConfirm, UpgradeCancel,
//                UpgradeCannotAffordClose, AddCoins, UpgradeBack
// Other named objects: Garage, ShopHud, ShopLock, CarPrice, GarageCoins (the one coin label of
// every garage script), Ibreler, BuyPanel, CannotAfford, CustomiseMenu, GeneralPanel<K>,
// PaintPanel<K>, RimPanel<K>, PatternScreen, PatternOpen<n>, WatchVideoOffer, UpgradeScreen,
// UpgradeAktif<N>, UpgradePasif<N>, UpgradeConfirmPanel, UpgradeCannotAfford; in the world:
// GarageWorld, Turntable (the twenty models, named with their labels), GaragePivot (tagged
// "MainCamera", turned by cameraRotation), GarageCamera (its child, tagged "MainCamera", the
// camera), GarageScripts with GarageShop, GarageSelect, GarageSec, GarageRims, odul,
// GaragePatterns, GarageUpgrades, UpgradeVehicle.
#include "scenes/menu_garage.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/camera/cameraRotation.hpp"
#include "game/custom/CahngeWell.hpp"
#include "game/custom/ChangeMatScript.hpp"
#include "game/custom/JantDeistir.hpp"
#include "game/custom/lockedPattern.hpp"
#include "game/custom/odul.hpp"
#include "game/custom/uprageCar.hpp"
#include "game/garage/Select.hpp"
#include "game/garage/sec.hpp"
#include "game/garage/selectMoto.hpp"
#include "game/state/keys.hpp"
#include "platform/core/number_text.hpp"
#include "platform/render/render.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "scenes/ui_kit.hpp"
#include "scenes/vehicles.hpp"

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
};

engine::Button& smallButton(Scene& s, GameObject& parent, std::string name, std::string text,
                            Vec2 anchor, Vec2 pos, Vec2 size, std::function<void()> fn,
                            Vec4 color = ui::kAccent) {
  engine::Button& b = ui::button(s, parent, std::move(name), std::move(text), anchor, pos, size,
                                 std::move(fn), color, 18);
  // Dark captions on light swatches.
  const float luma = 0.3f * color.x + 0.59f * color.y + 0.11f * color.z;
  if (luma > 0.6f) ui::caption(b)->color = {0.08f, 0.08f, 0.1f, 1};
  return b;
}

// A finish's name as a swatch caption: "Wheel Gold" -> "Gold", "<title> Factory" -> "Factory".
std::string swatchName(const std::string& name) {
  if (name.rfind("Wheel ", 0) == 0) return name.substr(6);
  const std::string factory = " Factory";
  if (name.size() > factory.size() &&
      name.compare(name.size() - factory.size(), factory.size(), factory) == 0)
    return "Factory";
  return name;
}

// A dimmed backdrop over the parent with a message box in the middle; returns the box.
GameObject& modal(Scene& s, GameObject& parent, const std::string& name, const std::string& text,
                  GameObject*& backdrop) {
  backdrop = &ui::fullPanel(s, parent, name, {0, 0, 0, 0.55f});
  GameObject& box =
      ui::panel(s, *backdrop, name + "Box", ui::kCenter, {0, 0}, {520, 240}, ui::kPanelLight);
  ui::label(s, box, name + "Message", text, ui::kTop, {0, -70}, {480, 80}, 28);
  return box;
}

// ---- world ----

void buildWorld(Garage& g, GameObject& worldRoot) {
  Scene& s = g.scene;
  GameObject& world = s.createObject("GarageWorld", &worldRoot);

  GameObject& floor = s.createObject("GarageFloor", &world);
  auto& floorRenderer = floor.addComponent<engine::MeshRenderer>();
  floorRenderer.mesh = engine::makePlaneMesh({14, 14});
  floorRenderer.setMaterial(engine::makeMaterial("Garage Floor", {0.22f, 0.23f, 0.26f, 1}, 0.6f));
  GameObject& lamp = s.createObject("GarageLight", &world);
  lamp.transform().setLocalPosition({0, 4.5f, 0});
  auto& light = lamp.addComponent<engine::Light>();
  light.type = engine::Light::Type::Point;
  light.range = 14;
  light.intensity = 1.4f;

  // The shop shows one vehicle at a time, so the models start hidden.
  GameObject& turntable = s.createObject("Turntable", &world);
  for (int i = 0; i < kVehicleCount; ++i) {
    VehicleModel& m = g.models[static_cast<size_t>(i)];
    m = buildVehicleModel(s, &turntable, i);
    m.root->setActive(false);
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
  cam.transform().setLocalPosition({-4.2f, 1.9f, 5.6f});
  cam.transform().lookAt({0, 0.7f, 0});
  auto& camera = cam.addComponent<engine::Camera>();
  camera.fieldOfView = 50;
  camera.background = {0.08f, 0.09f, 0.12f, 1};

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

// The top corners and the bottom-left edge are left to the menu's own bars (player name,
// showroom, ad buttons).
void buildShop(Garage& g, GameObject& root, GameObject*& hud) {
  Scene& s = g.scene;
  hud = &ui::fill(s, root, "ShopHud");
  game::selectMoto* shop = g.shop;

  ui::button(s, *hud, "ShopPrev", "<", ui::kLeft, {70, 0}, {90, 90},
             [shop] { shop->seletMotoPo(); });
  ui::button(s, *hud, "ShopNext", ">", ui::kRight, {-70, 0}, {90, 90},
             [shop] { shop->seletMotoN(); });
  shop->lockg =
      &ui::icon(s, *hud, "ShopLock", "lock", ui::kBottom, {0, 230}, {56, 56}).gameObject();

  engine::Button& buy = ui::button(s, *hud, "ShopBuy", "", ui::kBottom, {0, 150}, {320, 70}, {});
  shop->buy = &buy.gameObject();
  engine::Text* price = ui::caption(buy);
  price->gameObject().setName("CarPrice");
  shop->carPrice = price;

  shop->select = &ui::button(
                      s, *hud, "ShopSelect", "SELECT", ui::kBottom, {-240, 150}, {200, 70},
                      [shop] { shop->selectMotor(); }, ui::kGood)
                      .gameObject();
  shop->cstomm =
      &ui::button(s, *hud, "ShopCustomise", "CUSTOMISE", ui::kBottom, {0, 150}, {200, 70}, {})
           .gameObject();
  shop->playy =
      &ui::button(s, *hud, "ShopPlay", "PLAY", ui::kBottom, {240, 150}, {200, 70}, {}, ui::kGood)
           .gameObject();
  ui::button(s, *hud, "ShopUpgrades", "UPGRADES", ui::kTopLeft, {120, -100}, {200, 56}, {},
             ui::kPanelLight, 22);
  game::odul* reward = g.reward;
  ui::button(
      s, *hud, "ShopFreeCoins", "+250 VIDEO", ui::kTopRight, {-130, -170}, {220, 50},
      [reward] { reward->sifiryap(); }, ui::kAccentDark, 20);

  // The gauge needles of the garage; sec keeps them hidden.
  GameObject& needles = ui::group(s, *hud, "Ibreler", ui::kBottomLeft, {140, 140}, {160, 160});
  ui::icon(s, needles, "IbrelerIcon", "gauge", ui::kCenter, {0, 0}, {120, 120});
  g.panels->ibreler = &needles;
}

void buildPurchaseModals(Garage& g, GameObject& root) {
  Scene& s = g.scene;
  game::selectMoto* shop = g.shop;
  GameObject* buyPanel = nullptr;
  GameObject& box = modal(s, root, "BuyPanel", "Buy this vehicle?", buyPanel);
  // A failed purchase closes the panel itself; a successful one is closed here.
  ui::button(
      s, box, "BuyConfirm", "BUY", ui::kBottom, {-110, 50}, {180, 60},
      [shop, buyPanel] {
        shop->satinal();
        buyPanel->setActive(false);
      },
      ui::kGood);
  ui::button(
      s, box, "BuyCancel", "CANCEL", ui::kBottom, {110, 50}, {180, 60},
      [buyPanel] { buyPanel->setActive(false); }, ui::kBad);
  buyPanel->setActive(false);
  shop->satinalPanel = buyPanel;
  shop->buy->getComponent<engine::Button>()->addListener([buyPanel] { buyPanel->setActive(true); });

  GameObject* cannot = nullptr;
  GameObject& cbox = modal(s, root, "CannotAfford", "Not enough coins", cannot);
  ui::button(s, cbox, "CannotAffordClose", "OK", ui::kBottom, {0, 50}, {180, 60},
             [cannot] { cannot->setActive(false); });
  cannot->setActive(false);
  shop->alamazsin = cannot;
}

std::string stat(const char* what, const std::string& value) {
  return std::string(what) + ": " + value;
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

  for (int k = 1; k <= kVehicleCount; ++k) {
    const std::string n = std::to_string(k);
    const size_t slot = static_cast<size_t>(k - 1);
    const int index = catalogueIndexOfLabel(k);
    const VehicleSpec& spec = vehicleCatalogue()[static_cast<size_t>(index)];

    // General: what the vehicle is.
    GameObject& gp = ui::panel(s, generals, "GeneralPanel" + n, ui::kLeft, {200, 40}, {340, 380});
    ui::label(s, gp, "GeneralTitle" + n, spec.title, ui::kTop, {0, -40}, {320, 50}, 30);
    const std::string lines[] = {stat("Price", std::to_string(spec.price)),
                                 stat("Top speed", engine::formatFloat(spec.topSpeedKmh) + " km/h"),
                                 stat("Torque", engine::formatFloat(spec.torqueNm) + " Nm"),
                                 stat("Mass", engine::formatFloat(spec.massKg) + " kg"),
                                 stat("Gears", std::to_string(spec.gears))};
    for (size_t l = 0; l < std::size(lines); ++l)
      ui::label(s, gp, "GeneralLine" + n + "_" + std::to_string(l + 1), lines[l], ui::kTop,
                {0, -100 - 40.0f * static_cast<float>(l)}, {300, 36}, 22, engine::TextAlign::Left,
                ui::kDim);
    GameObject* gpp = &gp;
    ui::button(s, gp, "GeneralDone" + n, "DONE", ui::kBottom, {0, 40}, {160, 50},
               [gpp] { gpp->setActive(false); });
    g.general->car[slot] = &gp;

    // Paint: body finishes and wheel finishes.
    GameObject& pp = ui::panel(s, paints, "PaintPanel" + n, ui::kLeft, {240, 20}, {440, 520});
    ui::label(s, pp, "PaintBodyTitle" + n, "BODY", ui::kTop, {0, -30}, {400, 40}, 24);
    const auto finishes = bodyFinishes(index);
    auto bodyScripts = g.bodyPaint[slot];
    for (size_t i = 0; i < finishes.size(); ++i) {
      const float x = -150 + 100.0f * static_cast<float>(i % 4);
      const float y = -80 - 56.0f * static_cast<float>(i / 4);
      const int colour = static_cast<int>(i);
      smallButton(
          s, pp, "PaintColor" + n + "_" + std::to_string(i), swatchName(finishes[i]->name),
          ui::kTop, {x, y}, {92, 48},
          [bodyScripts, colour] {
            for (game::ChangeMatScript* p : bodyScripts) p->colorized(colour);
          },
          finishes[i]->color);
    }
    const float wheelTop = -80 - 56.0f * static_cast<float>((finishes.size() + 3) / 4) - 20;
    ui::label(s, pp, "PaintWheelTitle" + n, "WHEELS", ui::kTop, {0, wheelTop}, {400, 40}, 24);
    const auto wheelMats = wheelFinishes();
    auto wheelScripts = g.wheelPaint[slot];
    for (size_t i = 0; i < wheelMats.size(); ++i) {
      const float x = -150 + 100.0f * static_cast<float>(i % 4);
      const float y = wheelTop - 50 - 56.0f * static_cast<float>(i / 4);
      const int colour = static_cast<int>(i);
      smallButton(
          s, pp, "WheelColor" + n + "_" + std::to_string(i), swatchName(wheelMats[i]->name),
          ui::kTop, {x, y}, {92, 48},
          [wheelScripts, colour] {
            for (game::CahngeWell* w : wheelScripts) w->colorized(colour);
          },
          wheelMats[i]->color);
    }
    GameObject* ppp = &pp;
    std::shared_ptr<Garage> gar = g.shared_from_this();
    ui::button(s, pp, "PaintDone" + n, "DONE", ui::kBottom, {0, 36}, {160, 50}, [ppp, gar] {
      ppp->setActive(false);
      gar->camera(true);
    });
    g.panels->car[slot] = &pp;

    // Rims: one style for the whole game.
    GameObject& rp = ui::panel(s, rimPanels, "RimPanel" + n, ui::kLeft, {200, 40}, {340, 420});
    ui::label(s, rp, "RimTitle" + n, "RIMS", ui::kTop, {0, -36}, {300, 40}, 26);
    for (int st = 0; st < kRimStyles; ++st)
      ui::button(s, rp, "RimStyle" + n + "_" + std::to_string(st + 1),
                 "STYLE " + std::to_string(st + 1), ui::kTop,
                 {0, -96 - 56.0f * static_cast<float>(st)}, {220, 48},
                 rimButtons[static_cast<size_t>(st)], ui::kPanelLight, 22);
    GameObject* rpp = &rp;
    ui::button(s, rp, "RimDone" + n, "DONE", ui::kBottom, {0, 36}, {160, 50},
               [rpp] { rpp->setActive(false); });
    g.panels->well[slot] = &rp;

    for (GameObject* p : {&gp, &pp, &rp}) {
      p->setActive(false);
      g.panelsOfAllKinds.push_back(p);
    }
  }
}

// The pattern screen, made later so that it covers this menu, is opened by OpenPatterns.
void buildCustomiseMenu(Garage& g, GameObject& root, GameObject* hud) {
  Scene& s = g.scene;
  GameObject& menu =
      ui::panel(s, root, "CustomiseMenu", ui::kRight, {-130, 0}, {220, 420}, ui::kPanel);
  std::shared_ptr<Garage> gar = g.shared_from_this();
  GameObject* m = &menu;
  const Vec2 size{190, 56};
  ui::button(s, menu, "OpenGeneral", "INFO", ui::kTop, {0, -50}, size, [gar] {
    gar->closeVehiclePanels();
    gar->general->sec();
  });
  ui::button(s, menu, "OpenPaint", "PAINT", ui::kTop, {0, -120}, size, [gar] {
    gar->closeVehiclePanels();
    gar->panels->boyaAc();
    gar->camera(false);  // the view holds still while the player paints
  });
  ui::button(s, menu, "OpenRims", "RIMS", ui::kTop, {0, -190}, size, [gar] {
    gar->closeVehiclePanels();
    gar->panels->jantAc();
  });
  ui::button(s, menu, "OpenPatterns", "PATTERNS", ui::kTop, {0, -260}, size, {});
  ui::button(
      s, menu, "CustomiseBack", "BACK", ui::kBottom, {0, 40}, size,
      [gar, m, hud] {
        gar->closeVehiclePanels();
        gar->camera(true);
        m->setActive(false);
        hud->setActive(true);
      },
      ui::kPanelLight);
  menu.setActive(false);
  g.shop->cstomm->getComponent<engine::Button>()->addListener([m, hud] {
    hud->setActive(false);
    m->setActive(true);
  });
}

GameObject& buildPatternScreen(Garage& g, GameObject& root) {
  Scene& s = g.scene;
  GameObject& screen = ui::fullPanel(s, root, "PatternScreen", {0.05f, 0.06f, 0.09f, 0.96f});
  ui::label(s, screen, "PatternTitle", "PATTERNS", ui::kTop, {0, -50}, {600, 60}, 38);
  game::lockedPattern* locks = g.patterns;
  const auto& names = patternNames();
  // Lock button n (1..16) belongs to pattern n-1.
  for (int n = 1; n <= 16; ++n) {
    const int p = n - 1;
    const Vec2 pos{-255 + 170.0f * static_cast<float>(p % 4),
                   170 - 105.0f * static_cast<float>(p / 4)};
    const std::string name = names[static_cast<size_t>(p)];
    GameObject& open = ui::panel(s, screen, "PatternOpen" + std::to_string(n), ui::kCenter, pos,
                                 {150, 90}, ui::kGood);
    ui::label(s, open, "PatternOpenName" + std::to_string(n), name, ui::kCenter, {0, 0}, {140, 40},
              22);
    open.setActive(false);
    engine::Button& lock = smallButton(s, screen, "PatternLock" + std::to_string(n), name,
                                       ui::kCenter, pos, {150, 90}, {}, ui::kAccentDark);
    ui::icon(s, lock.gameObject(), "PatternLockIcon" + std::to_string(n), "lock", ui::kTopRight,
             {-18, -18}, {26, 26});
    locks->patternActive[static_cast<size_t>(p)] = &open;
    locks->patternPasife[static_cast<size_t>(p)] = &lock.gameObject();
    // Offer the video for the pattern just chosen.
    lock.addListener([locks, n] {
      locks->LockPatt(n);
      if (locks->odulluIzle) locks->odulluIzle->setActive(true);
    });
  }

  ui::button(
      s, screen, "PatternUnlock", "UNLOCK", ui::kBottom, {-130, 60}, {220, 60},
      [locks] { locks->kilidiAc(); }, ui::kGood);
  GameObject* sp = &screen;
  ui::button(
      s, screen, "PatternBack", "BACK", ui::kBottom, {130, 60}, {220, 60},
      [sp] { sp->setActive(false); }, ui::kPanelLight);

  GameObject* offer = nullptr;
  GameObject& box = modal(s, screen, "WatchVideoOffer", "Watch a video to unlock?", offer);
  game::odul* reward = g.reward;
  ui::button(
      s, box, "WatchVideo", "WATCH", ui::kBottom, {-110, 50}, {180, 60},
      [reward, offer] {
        reward->biryap();
        offer->setActive(false);
      },
      ui::kGood);
  ui::button(
      s, box, "WatchVideoCancel", "LATER", ui::kBottom, {110, 50}, {180, 60},
      [offer] { offer->setActive(false); }, ui::kBad);
  locks->odulluIzle = offer;
  screen.setActive(false);
  return screen;
}

void buildUpgradeScreen(Garage& g, GameObject& root, GameObject* hud) {
  Scene& s = g.scene;
  GameObject& screen = ui::fullPanel(s, root, "UpgradeScreen", {0.05f, 0.06f, 0.09f, 0.96f});
  ui::label(s, screen, "UpgradeTitle", "UPGRADES", ui::kTop, {0, -50}, {600, 60}, 38);
  game::uprageCar* up = g.upgrades;
  static const char* const kNames[5] = {"Turbo", "Nitrous", "Top speed +90", "Torque +200",
                                        "Style kit"};
  const std::array<std::function<void()>, 5> choose = {
      [up] { up->uprageCar1(); }, [up] { up->uprageCar2(); }, [up] { up->uprageCar3(); },
      [up] { up->uprageCar4(); }, [up] { up->uprageCar5(); }};
  for (int n = 1; n <= 5; ++n) {
    const std::string k = std::to_string(n);
    const float y = 190 - 85.0f * static_cast<float>(n - 1);
    ui::label(s, screen, "UpgradeName" + k, kNames[n - 1], ui::kCenter, {-240, y}, {360, 60}, 28,
              engine::TextAlign::Left);
    // Not owned: the price and the buy button; owned: a mark.
    GameObject& aktif = ui::group(s, screen, "UpgradeAktif" + k, ui::kCenter, {200, y}, {400, 70});
    ui::label(s, aktif, "UpgradePrice" + k, "8000", ui::kLeft, {70, 0}, {140, 60}, 26,
              engine::TextAlign::Center, ui::kDim);
    ui::button(s, aktif, "UpgradeBuy" + k, "BUY", ui::kRight, {-90, 0}, {170, 60},
               choose[static_cast<size_t>(n - 1)]);
    GameObject& pasif = ui::group(s, screen, "UpgradePasif" + k, ui::kCenter, {200, y}, {400, 70});
    ui::icon(s, pasif, "UpgradeOwnedIcon" + k, "check", ui::kRight, {-150, 0}, {40, 40}, ui::kGood);
    ui::label(s, pasif, "UpgradeOwned" + k, "OWNED", ui::kRight, {-70, 0}, {120, 60}, 26,
              engine::TextAlign::Center, ui::kGood);
    pasif.setActive(false);
    up->aktif[static_cast<size_t>(n - 1)] = &aktif;
    up->pasif[static_cast<size_t>(n - 1)] = &pasif;
  }
  ui::button(
      s, screen, "AddCoins", "+200", ui::kBottom, {-130, 60}, {220, 60}, [up] { up->ekleCoin(); },
      ui::kAccentDark);
  GameObject* sp = &screen;
  ui::button(
      s, screen, "UpgradeBack", "BACK", ui::kBottom, {130, 60}, {220, 60},
      [sp, hud] {
        sp->setActive(false);
        hud->setActive(true);
      },
      ui::kPanelLight);

  GameObject* confirm = nullptr;
  GameObject& box = modal(s, screen, "UpgradeConfirmPanel", "Buy this upgrade?", confirm);
  ui::button(
      s, box, "UpgradeConfirm", "BUY", ui::kBottom, {-110, 50}, {180, 60},
      [up, confirm] {
        up->alUprage();
        confirm->setActive(false);
      },
      ui::kGood);
  ui::button(
      s, box, "UpgradeCancel", "CANCEL", ui::kBottom, {110, 50}, {180, 60},
      [confirm] { confirm->setActive(false); }, ui::kBad);
  up->satinaliy = confirm;
  GameObject* cannot = nullptr;
  GameObject& cbox = modal(s, screen, "UpgradeCannotAfford", "Not enough coins", cannot);
  ui::button(s, cbox, "UpgradeCannotAffordClose", "OK", ui::kBottom, {0, 50}, {180, 60},
             [cannot] { cannot->setActive(false); });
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
  scene.findAny("OpenPatterns")->getComponent<engine::Button>()->addListener([patternScreen] {
    patternScreen->setActive(true);
  });
  buildUpgradeScreen(g, root, hud);

  // One coin label on top of every garage screen: each script that changes the balance
  // shows it there.
  GameObject& bar =
      ui::panel(scene, root, "CoinBar", ui::kTopRight, {-130, -105}, {230, 54}, ui::kPanel, 10);
  ui::icon(scene, bar, "CoinIcon", "coin", ui::kLeft, {28, 0}, {34, 34}, ui::kAccent);
  engine::Text& coins =
      ui::label(scene, bar, "GarageCoins", "0", ui::kCenter, {18, 0}, {170, 48}, 28);
  g.shop->scoreText = &coins;
  g.reward->scoreText = &coins;
  g.patterns->scoreText = &coins;
  g.upgrades->scoreText = &coins;
}

}  // namespace scenes
