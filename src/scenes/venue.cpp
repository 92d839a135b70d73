/*
 * Assembles the scene of a two-lane race: scenery, two cameras, the cars of both sides, the blast
 * effects and the race logic. buildVenue works from the ground up: the world first, since later
 * steps wire its lamps, arches and finish line into the scripts, then the cars, then the
 * components on RaceScripts, and last the screens, which take all of these together. Each car gets
 * its driving figures from driveSpecOf and its looks from the catalogue model of the same index.
 * An optional VenueCache carries scenery and shift points from one load to the next; without one
 * everything is made afresh.
 */
#include "scenes/venue.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/Reklam.hpp"
#include "game/custom/odul.hpp"
#include "game/menu/Pause.hpp"
#include "game/menu/opeScenee.hpp"
#include "game/race/AIcolor.hpp"
#include "game/race/ChaseCamera.hpp"
#include "game/race/EffectOnEnable.hpp"
#include "game/race/GearboxChoice.hpp"
#include "game/race/RaceHud.hpp"
#include "game/race/RacePause.hpp"
#include "game/race/RaceRecorder.hpp"
#include "game/race/RaceResult.hpp"
#include "game/race/RaceWatchdog.hpp"
#include "game/race/ResultAds.hpp"
#include "game/race/baslaAracec.hpp"
#include "game/race/buttonSound.hpp"
#include "game/race/fihinish.hpp"
#include "game/race/scoreT.hpp"
#include "game/race/startTimer.hpp"
#include "game/race/trigger.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/audio/audio.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render.hpp"
#include "platform/vehicle/ai_driver.hpp"
#include "platform/vehicle/player_driver.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "scenes/menu_patterns.hpp"
#include "scenes/venue_cache.hpp"
#include "scenes/venue_hud.hpp"
#include "scenes/venue_props.hpp"
#include "scenes/venue_world.hpp"

namespace scenes {

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Scene;
using engine::Vec3;
using engine::Vec4;

// The size of each opponent's paint list. The rival's list is filled to the same length, so an
// index valid for one opponent is valid for all.
constexpr int kOpponentPaints = 35;

// Each call adds a further source to the object. The reference is to the component itself, so
// callers can still set it up (effect makes it spatial) or keep its address.
engine::AudioSource& sound(GameObject& o, const char* name, engine::AudioClip::Kind kind,
                           float length) {
  auto& src = o.addComponent<engine::AudioSource>();
  src.clip = std::make_shared<const engine::AudioClip>(engine::AudioClip{name, kind, length});
  return src;
}

// An explosion or flame effect, shown by the race set-up; sounds and bursts when shown again,
// on the car it belongs to (`on`: the tag of that car).
GameObject& effect(Scene& s, const std::string& name, const char* tag,
                   engine::ParticleSystem::Kind kind, Vec3 pos, const char* on, Vec3 offset) {
  // The Explosion kind gets two particle systems and a sound; every other kind, Smoke included,
  // takes the silent flame branch with its orange colours.
  GameObject& o = s.createObject(name);
  // A null tag leaves the object untagged; bomSprit is made so and reaches the set-up by pointer
  // instead.
  if (tag) o.setTag(tag);
  o.transform().setPosition(pos);
  auto& follow = o.addComponent<FollowTagged>();
  // All cars of a side carry the same tag, so this names a side and not one particular car.
  follow.tag = on;
  follow.offset = offset;
  if (kind == engine::ParticleSystem::Kind::Explosion) {
    particles(o, kind, {1, 0.75f, 0.2f, 1}, {0.25f, 0.2f, 0.2f, 0}, 0, 1.4f).spread = 1;
    sound(o, "explosion", engine::AudioClip::Kind::Explosion, 2.5f).spatial = true;
    // Sparks thrown out with the blast (a burst, like the fireball).
    auto& sparks = particles(o, engine::ParticleSystem::Kind::Sparks, {1, 0.9f, 0.5f, 1},
                             {1, 0.4f, 0.1f, 0}, 0, 0.12f);
    sparks.speed = 9;
    sparks.spread = 0.9f;
    sparks.lifetime = 0.9f;
  } else {
    particles(o, kind, {1, 0.5f, 0.05f, 1}, {0.3f, 0.1f, 0.05f, 0}, 60, 0.6f);
  }
  o.addComponent<game::EffectOnEnable>();
  return o;
}

// ---- the cars ----

struct Car {
  GameObject* root;
  engine::VehicleController* controller;
  VehicleModel model;
};

// Builds one complete car, standing at `x` on the start line and left inactive. `index` is a
// catalogue index and isn't checked, so it must lie in 0..19; `kept` may be null.
Car car(Scene& s, const std::string& name, const char* tag, const char* colliderTag, int index,
        float x, bool ai, VenueCache* kept) {
  GameObject& root = s.createObject(name);
  root.setTag(tag);
  root.transform().setPosition({x, 0, 0});
  auto& body = root.addComponent<engine::Rigidbody>();
  auto& c = root.addComponent<engine::VehicleController>();
  const engine::VehicleSpec spec = driveSpecOf(vehicleCatalogue()[static_cast<size_t>(index)]);
  // driveSpecOf depends on the catalogue entry alone, so the player's and the opponent's car of
  // one index have equal specs and can share the shift points kept under that index.
  if (kept)
    c.configure(spec, kept->shiftPoints(index, spec));
  else
    c.configure(spec);
  // Taken from the controller after configure, so that the rigid body and the drivetrain work with
  // the same mass.
  body.mass = c.spec.mass;
  if (ai) {
    root.addComponent<engine::AiDriver>();
    c.nitrous = true;  // the computer always has its bottle
  } else {
    root.addComponent<engine::PlayerDriver>();
  }
  // The collider is a child with a tag of its own, so a hit on "Player" or "Enemy" can be told
  // from a search for the car's root, "PlayerLog" or "Enemya".
  GameObject& col = s.createObject(name + "Collider", &root);
  col.setTag(colliderTag);
  // Half the box's height of 1.3, which puts its underside at y = 0, level with the wheels.
  col.transform().setLocalPosition({0, 0.65f, 0});
  col.addComponent<engine::BoxCollider>().size = {1.8f, 1.3f, kCarLength};
  VehicleModel model = buildVehicleModel(s, &root, index, name + "Model");
  // Needs the finished model, so it can't move above buildVehicleModel.
  addCarEffects(s, root, c, model);
  if (!ai) applySavedPattern(s, *model.body, index);  // the pattern put on it in the garage
  root.setActive(false);
  return {&root, &c, model};
}

// Makes the 35 paints: 0..11 bright, 12..23 the same hues darker, 24..32 darker still with other
// surface values, then near-white (33) and near-black (34). Near-black must stay last, because the
// rival takes paints.back().
std::vector<engine::MaterialPtr> opponentPaints() {
  std::vector<engine::MaterialPtr> out;
  for (int i = 0; i < kOpponentPaints; ++i) {
    // Hues around the wheel, in three finishes.
    float h = static_cast<float>(i % 12) / 12.0f;
    float v = i < 12 ? 0.9f : (i < 24 ? 0.6f : 0.35f);
    // One colour channel of a fully saturated hue: a ramp along the wheel, shifted by `o` and
    // clamped to 0..1, then scaled by v. For i = 4, h is 1/3: red gives |2 - 3| - 1 = 0, green
    // lands on the wheel's start and gives 1, blue gives 0, so the paint is {0, 0.9, 0}.
    auto ch = [&](float o) {
      float t = std::fmod(h + o, 1.0f);
      float k = std::abs(t * 6 - 3) - 1;
      return std::clamp(k, 0.0f, 1.0f) * v;
    };
    Vec4 col{ch(0), ch(2.0f / 3), ch(1.0f / 3), 1};
    if (i == 33) col = {0.92f, 0.92f, 0.92f, 1};
    if (i == 34) col = {0.05f, 0.05f, 0.06f, 1};
    out.push_back(engine::makeMaterial("OpponentPaint" + std::to_string(i), col,
                                       i >= 24 ? 0.9f : 0.6f, i >= 24 ? 0.6f : 0.2f));
  }
  return out;
}

}  // namespace

// Turns a catalogue entry into the engine's spec; whatever isn't set here, such as wheelRadius and
// finalDrive, keeps the engine's default. topSpeedKmh must be above zero, as the gearing divides
// by it. topSpeed stays in km/h, while the gearing works in metres per second.
engine::VehicleSpec driveSpecOf(const VehicleSpec& car) {
  engine::VehicleSpec s;
  s.mass = car.massKg;
  s.engineTorque = car.torqueNm;
  s.topSpeed = car.topSpeedKmh;
  s.maxRpm = car.redlineRpm;
  // The floor of 700 holds for redlines below about 5385; a redline of 6000 idles at 780.
  s.idleRpm = std::max(700.0f, car.redlineRpm * 0.13f);
  const int gears = std::max(1, car.gears);
  // Top gear: the top speed below the limiter's heat zone, so cruising at the cap doesn't cook
  // the engine. First gear: a spread that narrows with fewer gears, spaced evenly in between.
  const float vTop = car.topSpeedKmh / engine::kMsToKmh * 1.12f;
  // The ratio at which the engine reaches its redline at 1.12 times the top speed. At the top
  // speed itself it turns at 1 / 1.12, about 89 % of the redline.
  const float top =
      car.redlineRpm / engine::kRadPerSecToRpm * s.wheelRadius / (s.finalDrive * vTop);
  // First gear's ratio over top gear's. Four gears give 1.6 + 1.4 = 3; from seven gears on the cap
  // of 4 applies.
  const float spread = gears == 1 ? 1.0f : std::min(4.0f, 1.6f + 0.35f * static_cast<float>(gears));
  s.gearRatios.clear();
  for (int g = 0; g < gears; ++g) {
    float t = gears == 1 ? 1.0f : static_cast<float>(g) / static_cast<float>(gears - 1);
    // The steps are even as ratios, not as differences. With four gears the multiples of `top` are
    // 3, 2.08, 1.44 and 1, each 1.44 times the next. A single gear has t = 1 and gets `top`
    // itself, which also avoids dividing by gears - 1 = 0.
    s.gearRatios.push_back(top * std::pow(spread, 1.0f - t));
  }
  switch (car.shape) {
    case VehicleShape::Dragster:
      s.grip = 2.4f;
      s.driveWeightShare = 0.7f;
      s.dragArea = 0.55f;
      break;
    case VehicleShape::Formula:
      s.grip = 1.8f;
      s.dragArea = 0.6f;  // low enough for its power to reach its 330 km/h
      break;
    case VehicleShape::Minibus:
    case VehicleShape::Pickup:
    case VehicleShape::Suv:
      s.dragArea = 1.3f;
      break;
    case VehicleShape::Vintage:
    case VehicleShape::Tricycle:
      s.grip = 0.95f;
      s.dragArea = 0.85f;
      break;
    // The remaining shapes run on the engine's default grip and drag.
    default:
      break;
  }
  return s;
}

void buildVenue(Scene& s, int venue, VenueCache* kept) {
  // The scenery of the venue loaded last is replayed, else made afresh and kept.
  const std::shared_ptr<const KeptScenery> was = kept ? kept->scenery(venue) : nullptr;
  // Filled by buildVenueWorld only when there is a cache with nothing for this venue. So `was` and
  // `made` are never both set, and without a cache both are null.
  const auto made = kept && !was ? std::make_shared<KeptScenery>() : nullptr;
  const VenueWorld st = buildVenueWorld(s, venue, was.get(), made.get());
  if (made)
    kept->keepScenery(venue, made);
  else if (was && !st.sceneryInStep)
    kept->dropScenery();  // made afresh at the next load

  // Cameras: a wide shot of the line, then the chase from just below 3 s.
  GameObject& kamera1 = s.createObject("kamera1");
  kamera1.setTag("MainCamera");
  kamera1.transform().setPosition({9, 4.5f, -6});
  // lookAt turns the camera from where it stands, so the position has to be set first.
  kamera1.transform().lookAt({0, 1, 6});
  auto& cam1 = kamera1.addComponent<engine::Camera>();
  cam1.depth = 0;
  cam1.background = Vec4(s.renderSettings().skyHorizon, 1);
  GameObject& kamera2 = s.createObject("kamera2");
  kamera2.setTag("MainCamera");
  auto& cam2 = kamera2.addComponent<engine::Camera>();
  cam2.depth = 1;
  cam2.fieldOfView = 65;
  cam2.background = Vec4(s.renderSettings().skyHorizon, 1);
  kamera2.addComponent<game::ChaseCamera>();

  // Cars: the twenty of the garage in the left lane, the opponents in the right.
  std::vector<GameObject*> players, opponents;
  std::vector<engine::PlayerDriver*> drivers;
  for (int i = 0; i < kVehicleCount; ++i) {
    Car c = car(s, "PlayerCar" + std::to_string(i), "PlayerLog", "Player", i, -kLaneX, false, kept);
    players.push_back(c.root);
    // Runs parallel to `players`: entry i of both belongs to catalogue vehicle i.
    drivers.push_back(c.root->getComponent<engine::PlayerDriver>());
  }
  const auto paints = opponentPaints();
  // The special venue has 21 opponents. The rival comes last, at index 20, so that entries 0..19
  // still match the catalogue.
  const int opponentCount = venue == kSpecialVenue ? kVehicleCount + 1 : kVehicleCount;
  for (int i = 0; i < opponentCount; ++i) {
    // The special venue's fixed rival is the dragster, in its own black.
    bool rival = i == kVehicleCount;
    int model = rival ? kVehicleCount - 1 : i;
    Car c = car(s, rival ? "RivalCar" : "OpponentCar" + std::to_string(i), "Enemya", "Enemy", model,
                kLaneX, true, kept);
    if (c.model.body) {
      auto& paint = c.model.body->addComponent<game::AIcolor>();
      // The paints are made once and each opponent gets a copy of the list, not new materials.
      paint.aiRed = paints;
      // Every entry becomes the near-black paint, so whichever index is picked, the rival looks
      // the same.
      if (rival) paint.aiRed.assign(kOpponentPaints, paints.back());
    }
    opponents.push_back(c.root);
  }

  // Explosions, found by their tags and hidden by the race set-up.
  const Vec3 playerSpot{-kLaneX, 1, 0}, enemySpot{kLaneX, 1, 0};
  // Over the engine bay of the car that blew, following it as it coasts.
  const Vec3 bay{0, 1.0f, 1.1f}, bonnet{0, 1.3f, 0.9f};
  GameObject& bomPlayer =
      effect(s, "bomPlayer", "bomplayer", engine::ParticleSystem::Kind::Explosion, playerSpot,
             "PlayerLog", bay);
  effect(s, "bomAlev", "bomalevp", engine::ParticleSystem::Kind::Flame, playerSpot, "PlayerLog",
         bonnet);
  GameObject& bomEnemy = effect(s, "bomEnemy", "bompenemy", engine::ParticleSystem::Kind::Explosion,
                                enemySpot, "Enemya", bay);
  effect(s, "bomAlevE", "bompelve", engine::ParticleSystem::Kind::Flame, enemySpot, "Enemya",
         bonnet);
  // Sound without particles, and no FollowTagged: it stays where it was created.
  GameObject& bomSes = s.createObject("bomSes");
  sound(bomSes, "explosion", engine::AudioClip::Kind::Explosion, 2.5f);
  bomSes.addComponent<game::EffectOnEnable>();
  GameObject& bomSprit = effect(s, "bomSprit", nullptr, engine::ParticleSystem::Kind::Smoke,
                                playerSpot, "PlayerLog", {0, 1.6f, 0.8f});

  // The components below are linked by address while more are still being added to the same
  // object, so a component must not move once it is created.
  GameObject& scripts = s.createObject("RaceScripts");
  auto& setup = scripts.addComponent<game::baslaAracec>();
  setup.motoGp = players;
  setup.motoGpAI = opponents;
  setup.bomSes = &bomSes;
  setup.bomSprit = &bomSprit;
  auto& flow = scripts.addComponent<game::opeScenee>();
  auto& pause = scripts.addComponent<game::Pause>();
  auto& click = scripts.addComponent<game::buttonSound>();
  click.btnsesi = &sound(scripts, "click", engine::AudioClip::Kind::Click, 0.12f);
  scripts.addComponent<game::trigger>().tenten = st.spinner;
  scripts.addComponent<game::scoreT>();

  // Countdown.
  auto& timer = scripts.addComponent<game::startTimer>();
  timer.box = st.barrier;
  timer.box2 = st.raisedBarrier;
  timer.y1 = st.lamps[0];
  timer.y2 = st.lamps[1];
  timer.y3 = st.lamps[2];
  timer.isik = st.startLight;
  timer.kamera1 = &kamera1;
  timer.kamera2 = &kamera2;
  timer.fnsh1 = st.finishArches[0];
  timer.fnsh2 = st.finishArches[1];
  timer.fnsh3 = st.finishArches[2];
  timer.mesale1 = st.torches[0];
  timer.mesale2 = st.torches[1];
  // The world is built before the timer exists, so its tree lights get their link back here;
  // liveFinish gets the recorder the same way further down.
  st.treeLights->timer = &timer;
  auto& hud = scripts.addComponent<game::RaceHud>();
  hud.setup = &setup;
  hud.countdown = &timer;
  // Sits on the finish line's own object, not on RaceScripts; the watchdog and the result reach it
  // by pointer.
  auto& fin = st.finishLine->addComponent<game::fihinish>();
  auto& recorder = scripts.addComponent<game::RaceRecorder>();
  recorder.countdown = &timer;
  recorder.trackLength = kStripLength;
  st.liveFinish->recorder = &recorder;
  hud.recorder = &recorder;
  auto& watchdog = scripts.addComponent<game::RaceWatchdog>();
  watchdog.finishLine = &fin;
  watchdog.playerBlast = &bomPlayer;
  watchdog.enemyBlast = &bomEnemy;
  auto& racePause = scripts.addComponent<game::RacePause>();
  auto& gearbox = scripts.addComponent<game::GearboxChoice>();
  auto& result = scripts.addComponent<game::RaceResult>();
  result.recorder = &recorder;
  result.watchdog = &watchdog;
  result.finishLine = &fin;
  result.setup = &setup;

  // Advertising, for the result screen's interstitial.
  GameObject& adsObject = s.createObject("RaceAds");
  GameObject& rewards = s.createObject("RaceRewards", &adsObject);
  rewards.addComponent<game::odul>();
  auto& reklam = adsObject.addComponent<game::Reklam>();
  reklam.odulVerecek = &rewards;
  engine::ads::AdUnitIds ids = s.ads().configuredAdUnits();
  // A configured unit replaces Reklam's own id only if it isn't empty, separately for each kind of
  // advert.
  if (!ids.rewarded.empty()) reklam.Rewid = ids.rewarded;
  if (!ids.banner.empty()) reklam.adbanner = ids.banner;
  if (!ids.interstitial.empty()) reklam.adintersia = ids.interstitial;
  auto& resultAds = scripts.addComponent<game::ResultAds>();
  resultAds.reklam = &reklam;

  // Filled by position, so the order must follow the members of RaceScripts. It is a local and
  // ends with this function, so buildRaceScreens must not keep its address.
  RaceScripts race{setup,    timer,     fin,    flow,      pause,   click,   recorder,  hud,
                   watchdog, racePause, result, resultAds, gearbox, drivers, &bomSprit, st.marshal};
  buildRaceScreens(s, race);

  GameObject& resultSound = s.createObject("ResultSound");
  // Set after the screens are built, so nothing in buildRaceScreens can count on this source.
  fin.audiosrc = &sound(resultSound, "result", engine::AudioClip::Kind::Win, 2.5f);
}

}  // namespace scenes
