/*
 * Builds the race scene in code and wires the scripts' object fields by hand. The build function
 * makes the cars first, because the setup script receives lists of them, then the countdown, the
 * finish and the recorder, which points at the countdown. Several objects are shared between
 * scripts, so a change made by one is seen by another. The small accessors at the end find a
 * script again through the object name given to it during the build, so those names must stay in
 * step.
 */
#pragma once
// A venue in miniature: two lanes, twenty player cars, the opponents, the explosion objects,
// the countdown's objects and labels, a barrier at the line and a finish trigger.
#include <string>
#include <vector>

#include "game/race/AIcolor.hpp"
#include "game/race/RaceRecorder.hpp"
#include "game/race/baslaAracec.hpp"
#include "game/race/fihinish.hpp"
#include "game/race/startTimer.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render.hpp"
#include "platform/ui/ui.hpp"
#include "platform/vehicle/ai_driver.hpp"
#include "platform/vehicle/player_driver.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace race_fixture {

using engine::GameObject;
using engine::Scene;

struct Options {
  // Zero is allowed for either car count and leaves the matching list empty, which is how tests
  // cover a race with missing cars.
  int players = 20;
  int opponents = 20;  // the special venue needs 21
  int materials = 35;  // on each opponent's AIcolor
  // Turning this off also drops the rigidbodies and makes the drivers option ineffective, as all
  // of them are added under the same condition.
  bool controllers = true;
  bool explosions = true;
  bool drivers = false;  // PlayerDriver and AiDriver on the cars
  // Measured from the cars' noses to the near face of the finish trigger, not between object
  // centres.
  float trackLength = 400;
};

inline constexpr float kLaneX = 2.0f;
inline constexpr float kCarLength = 4.2f;

// Creates a car as a root with its collider on a child. Cars of one side are all placed on the
// same spot, so they are left inactive for the setup script to choose from.
inline GameObject& car(Scene& s, const std::string& name, const char* tag, const char* colliderTag,
                       float x, const Options& o, bool ai) {
  GameObject& c = s.createObject(name);
  c.setTag(tag);
  c.transform().setPosition({x, 0, 0});
  if (o.controllers) {
    c.addComponent<engine::Rigidbody>();
    c.addComponent<engine::VehicleController>().configure(engine::VehicleSpec{});
    if (o.drivers) {
      if (ai)
        c.addComponent<engine::AiDriver>();
      else
        c.addComponent<engine::PlayerDriver>();
    }
  }
  // The child has a tag of its own because a trigger sees the collider's object, while lookups of
  // the car go by the root's tag. Renaming one does not change the other.
  GameObject& col = s.createObject(name + "col", &c);
  col.setTag(colliderTag);
  col.addComponent<engine::BoxCollider>().size = {1.8f, 1.3f, kCarLength};
  // Switched off last, when the components and the child are in place.
  c.setActive(false);
  return c;
}

inline engine::Text& label(Scene& s, const std::string& name, const std::string& text) {
  GameObject& o = s.createObject(name);
  o.addComponent<engine::RectTransform>();
  auto& t = o.addComponent<engine::Text>();
  t.text = text;
  return t;
}

inline void build(Scene& s, const Options& o = {}) {
  using namespace engine;
  // These lists hold plain pointers to objects that belong to the scene; the setup script gets
  // copies of the lists.
  std::vector<GameObject*> players, opponents;
  for (int i = 0; i < o.players; ++i)
    players.push_back(&car(s, "P" + std::to_string(i), "PlayerLog", "Player", -kLaneX, o, false));
  for (int i = 0; i < o.opponents; ++i) {
    GameObject& e = car(s, "E" + std::to_string(i), "Enemya", "Enemy", kLaneX, o, true);
    GameObject& body = s.createObject("E" + std::to_string(i) + "body", &e);
    auto& r = body.addComponent<MeshRenderer>();
    // Plain white differs from the reds below, so a test can tell whether the body has been
    // repainted.
    r.setMaterial(makeMaterial("plain", {1, 1, 1, 1}));
    auto& paint = body.addComponent<game::AIcolor>();
    // The red value identifies the material: index 7 gives 7/35 = 0.2, and the default count ends
    // at 34/35.
    for (int m = 0; m < o.materials; ++m)
      paint.aiRed.push_back(makeMaterial("ai" + std::to_string(m), {m / 35.0f, 0, 0, 1}));
    opponents.push_back(&e);
  }
  if (o.explosions)
    for (const char* tag : {"bomplayer", "bomalevp", "bompenemy", "bompelve"}) {
      // The tag doubles as the object name, so these can be found either way.
      GameObject& b = s.createObject(tag);
      b.setTag(tag);
    }
  GameObject& bomSes = s.createObject("bomSes");
  GameObject& bomSprit = s.createObject("bomSprit");

  auto& setup = s.createObject("setup").addComponent<game::baslaAracec>();
  setup.motoGp = players;
  setup.motoGpAI = opponents;
  setup.bomSes = &bomSes;
  setup.bomSprit = &bomSprit;

  // The barrier across both lanes, just ahead of the cars' noses.
  GameObject& box = s.createObject("box");
  // The nose is at 4.2 / 2 = 2.1 and the barrier's centre at 2.35. With a depth of 0.4 its near
  // face is at 2.15, a gap of 0.05, so a car does not start in contact with it.
  box.transform().setPosition({0, 0, kCarLength / 2 + 0.25f});
  box.addComponent<BoxCollider>().size = {4 * kLaneX + 4, 3, 0.4f};

  auto& timer = s.createObject("timer").addComponent<game::startTimer>();
  timer.box = &box;
  for (auto [field, name] :
       std::initializer_list<std::pair<GameObject * game::startTimer::*, const char*>>{
           {&game::startTimer::box2, "box2"},
           {&game::startTimer::y1, "y1"},
           {&game::startTimer::y2, "y2"},
           {&game::startTimer::y3, "y3"},
           {&game::startTimer::isik, "isik"},
           {&game::startTimer::kamera1, "kamera1"},
           {&game::startTimer::kamera2, "kamera2"},
           {&game::startTimer::fnsh1, "fnsh1"},
           {&game::startTimer::fnsh2, "fnsh2"},
           {&game::startTimer::fnsh3, "fnsh3"},
           {&game::startTimer::mesale1, "mesale1"},
           {&game::startTimer::mesale2, "mesale2"},
           {&game::startTimer::vsBar, "vsBar"},
           {&game::startTimer::gerisayim, "gerisayim"}})
    timer.*field = &s.createObject(name);
  // Only this one is switched off here. The others are left as created, so a test can see the
  // countdown hide them itself.
  timer.box2->setActive(false);
  timer.text = &label(s, "text", "");
  timer.playerText = &label(s, "playerText", "Player");
  timer.enemyText = &label(s, "enemyText", "");

  // The finish: its front face at trackLength ahead of the cars' noses.
  GameObject& line = s.createObject("finishLine");
  // With a length of 400 the centre is at 402.6, and half of the depth of 1 puts the near face at
  // 402.1, exactly 400 beyond a nose at 2.1.
  line.transform().setPosition({0, 0, o.trackLength + kCarLength / 2 + 0.5f});
  auto& trig = line.addComponent<BoxCollider>();
  trig.isTrigger = true;
  // The width comes to 12, from -6 to 6, which covers both lanes with room for a car that drifts
  // sideways.
  trig.size = {4 * kLaneX + 4, 4, 1};
  auto& fin = line.addComponent<game::fihinish>();
  fin.finish = &s.createObject("finish");
  fin.kazandin = &s.createObject("kazandin");
  fin.kaybettin = &s.createObject("kaybettin");
  // The two result panels start hidden, while the finish and please-wait objects are left on:
  // hiding those is up to the script.
  fin.kazandin->setActive(false);
  fin.kaybettin->setActive(false);
  fin.pleasewait = &s.createObject("pleasewait");
  fin.isim = &s.createObject("isim");
  fin.kontroller = &s.createObject("kontroller");
  // The same object that the setup script holds, so the finish can switch off what the setup
  // refers to.
  fin.bomSprit = &bomSprit;
  fin.priceCount = &label(s, "priceCount", "");
  fin.scoreText = &label(s, "scoreText", "");
  GameObject& sound = s.createObject("finishSound");
  fin.audiosrc = &sound.addComponent<AudioSource>();
  fin.audiosrc->clip = std::make_shared<const AudioClip>(AudioClip{"win", AudioClip::Kind::Win, 2});

  auto& rec = s.createObject("recorder").addComponent<game::RaceRecorder>();
  rec.countdown = &timer;
  // Must match the length used to place the line, or recorded figures would refer to another
  // distance.
  rec.trackLength = o.trackLength;
  rec.figuresText = &label(s, "figures", "");
}

// The named object must exist and carry a T, since both pointers are dereferenced without a check.
template <class T>
T& script(Scene& s, const char* object) {
  return *s.findAny(object)->getComponent<T>();
}
inline game::baslaAracec& setup(Scene& s) {
  return script<game::baslaAracec>(s, "setup");
}
inline game::startTimer& timer(Scene& s) {
  return script<game::startTimer>(s, "timer");
}
inline game::fihinish& finish(Scene& s) {
  return script<game::fihinish>(s, "finishLine");
}
inline game::RaceRecorder& recorder(Scene& s) {
  return script<game::RaceRecorder>(s, "recorder");
}
// Passes null through, so a failed car lookup can be handed in directly and gives no controller.
inline engine::VehicleController* controller(GameObject* car) {
  return car ? car->getComponent<engine::VehicleController>() : nullptr;
}

}  // namespace race_fixture
