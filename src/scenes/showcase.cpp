/*
 * Fills an empty scene with a demonstration set: sky and fog, a camera and sun, a road, five
 * vehicles, glass walls, particles and a user interface. Everything is created in one pass of
 * buildShowcase, with small helpers that attach a component and hand back a reference for further
 * tuning. The order matters: the vehicle roots must exist before the engine sound and the exhaust,
 * nitro and smoke emitters are attached to them, and the click sound and nitro emitter before the
 * button whose callback uses them. After that, the script defined here turns each vehicle and,
 * where it has been given a sound, bends its pitch.
 */
#include "scenes/showcase.hpp"

#include <cmath>

#include "platform/audio/audio.hpp"
#include "platform/core/engine.hpp"
#include "platform/effects/depth_of_field.hpp"
#include "platform/render/render.hpp"
#include "scenes/ui_kit.hpp"
#include "scenes/vehicles.hpp"

namespace scenes {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Turns a vehicle on the spot and, with an engine sound, revs it up and down.
class Turntable : public engine::Script {
 public:
  // The sign sets the direction of the turn; at 25 a full turn takes 14.4 seconds.
  float degreesPerSecond = 25;
  // Not owned. Null leaves the vehicle turning without touching any sound.
  engine::AudioSource* engineSound = nullptr;

  void update() override {
    // Scaling by the frame time keeps the speed the same at any frame rate.
    transform().rotate(engine::kUp, degreesPerSecond * time().deltaTime, engine::Space::World);
    // The pitch swings between 0.5 and 1.5, one cycle every 2π / 1.3, about 4.8 seconds. It is
    // worked out from the running time rather than added up, so it can't drift.
    if (engineSound)
      engineSound->pitch = 1.0f + 0.5f * static_cast<float>(std::sin(time().time * 1.3));
  }
};

// Returns the object so that callers can go on to change its renderer or tag.
GameObject& meshObject(engine::Scene& scene, std::string name, engine::MeshPtr mesh,
                       engine::MaterialPtr mat, Vec3 pos, Vec3 scale = {1, 1, 1}) {
  GameObject& o = scene.createObject(std::move(name));
  o.transform().setLocalPosition(pos);
  o.transform().setLocalScale(scale);
  auto& r = o.addComponent<engine::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.setMaterial(std::move(mat));
  return o;
}

// `pos` is local to `parent`, so it is a scene position when `parent` is null. The caller sets
// colours, rate and the rest on the returned system.
engine::ParticleSystem& particles(engine::Scene& scene, GameObject* parent, std::string name,
                                  engine::ParticleSystem::Kind kind, Vec3 pos) {
  GameObject& o = scene.createObject(std::move(name), parent);
  o.transform().setLocalPosition(pos);
  auto& ps = o.addComponent<engine::ParticleSystem>();
  ps.kind = kind;
  return ps;
}

// The clip's fields are filled by position, so their order here must match the struct's.
engine::AudioClipPtr clip(const char* name, engine::AudioClip::Kind kind, float length) {
  return std::make_shared<engine::AudioClip>(engine::AudioClip{name, kind, length});
}

}  // namespace

void buildShowcase(engine::Scene& scene) {
  auto& rs = scene.renderSettings();
  rs.skyTop = {0.18f, 0.38f, 0.78f};
  rs.skyHorizon = {0.78f, 0.84f, 0.92f};
  // The same colour as the horizon, so distant ground fades into the sky without an edge.
  rs.fogColor = {0.78f, 0.84f, 0.92f};
  rs.fogDensity = 0.012f;
  rs.ambient = {0.32f, 0.33f, 0.38f};
  rs.groundColor = {0.28f, 0.36f, 0.24f};
  rs.clouds = 0.4f;
  rs.cloudColor = {0.94f, 0.96f, 1.0f};

  // Camera, with the depth of field focused on the middle vehicle.
  GameObject& cam = scene.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0, 3.5f, -8});
  cam.transform().lookAt({0, 0.9f, 6});
  auto& camera = cam.addComponent<engine::Camera>();
  camera.fieldOfView = 55;
  auto& dof = cam.addComponent<engine::DepthOfField>();
  // The camera is sqrt(14² + 2.6²), about 14.2, from the point it looks at; change this when
  // moving the camera or the vehicles.
  dof.focalLength = 14.5f;
  dof.focalSize = 7;
  dof.aperture = 0.5f;

  GameObject& sun = scene.createObject("Sun");
  sun.transform().setEulerAngles({50, -35, 0});
  auto& light = sun.addComponent<engine::Light>();
  light.color = {1, 0.96f, 0.88f};
  light.intensity = 1.0f;

  // Ground and a strip of road with its edge lines.
  meshObject(scene, "Ground", engine::makePlaneMesh({400, 400}),
             engine::makeMaterial("Grass", {0.30f, 0.45f, 0.24f, 1}, 0.05f), {0, 0, 0})
      .getComponent<engine::MeshRenderer>()
      ->castShadows = false;
  // Raised 0.01 above the grass, as two surfaces at the same height would flicker.
  meshObject(scene, "Road", engine::makePlaneMesh({160, 12}),
             engine::makeMaterial("Asphalt", {0.17f, 0.17f, 0.19f, 1}, 0.25f), {0, 0.01f, 6})
      .getComponent<engine::MeshRenderer>()
      ->castShadows = false;
  auto line = engine::makeMaterial("Road line", {0.95f, 0.95f, 0.9f, 1}, 0.2f);
  // Each line lies 5.5 from the road's centre at z = 6.
  for (float z : {0.5f, 11.5f})
    meshObject(scene, "RoadLine", engine::makeBoxMesh(), line, {0, 0.02f, z}, {160, 0.02f, 0.25f})
        .getComponent<engine::MeshRenderer>()
        ->castShadows = false;

  // Five vehicles in the finishes a player can pick (matte, metallic, clear-coated paint), four
  // of them wearing a pattern layer.
  struct Pick {
    int index;
    float x;
    // An empty string means plain paint, and `ink` is then ignored.
    const char* pattern;
    Vec4 ink;
    float gloss, metal, coat;
  };
  // Later code picks vehicles by their place in this list (2, 3 and 4 for sound, flame, smoke and
  // nitro), so reordering it moves those effects.
  const Pick picks[] = {{2, -8, "stripes", {0.95f, 0.95f, 0.9f, 1}, 0.1f, 0, 0},
                        {5, -4, "checker", {0.12f, 0.25f, 0.8f, 1}, 0.85f, 0.8f, 1},
                        {11, 0, "", {}, 0.9f, 0, 1},
                        {12, 4, "flames", {0.95f, 0.3f, 0.05f, 1}, 0.9f, 0, 1},
                        {18, 8, "dots", {0.1f, 0.1f, 0.12f, 1}, 0.6f, 0.9f, 1}};
  // Needs at least as many slots as `picks` has entries, since the loop below fills it without a
  // check.
  GameObject* roots[5] = {};
  int n = 0;
  for (const Pick& p : picks) {
    VehicleModel m = buildVehicleModel(scene, nullptr, p.index);
    m.root->transform().setPosition({p.x, 0, 6});
    // Starting headings fan out across the row: -30, -15, 0, 15 and 30 degrees.
    m.root->transform().setEulerAngles({0, -30.0f + 15.0f * static_cast<float>(n), 0});
    engine::Material& paint = m.body->getComponent<engine::MeshRenderer>()->material();
    paint.setFloat("_Glossiness", p.gloss);
    paint.setFloat("_Metallic", p.metal);
    paint.setFloat("_ClearCoat", p.coat);
    if (*p.pattern) showPattern(*m.body, p.pattern, p.ink);
    auto& spin = m.root->addComponent<Turntable>();
    // Neighbours turn opposite ways: places 0, 2 and 4 at 25, places 1 and 3 at -20.
    spin.degreesPerSecond = n % 2 ? -20.0f : 25.0f;
    roots[n++] = m.root;
  }

  // The middle vehicle's engine, revving.
  auto& engineSound = roots[2]->addComponent<engine::AudioSource>();
  engineSound.clip = clip("Engine", engine::AudioClip::Kind::Engine, 2);
  engineSound.loop = true;
  engineSound.playOnAwake = true;
  engineSound.volume = 0.6f;
  // Relies on the loop above having given this root its Turntable.
  roots[2]->getComponent<Turntable>()->engineSound = &engineSound;

  // See-through obstacles.
  auto glass = engine::makeMaterial("Glass wall", {0.55f, 0.85f, 0.95f, 1}, 0.9f, 0.1f);
  glass->setFloat("_Transparency", 0.4f);
  // At z = 2 the walls stand between the camera at z = -8 and the vehicles at z = 6.
  for (float x : {-6.0f, 6.0f}) {
    GameObject& wall = meshObject(scene, x < 0 ? "GlassWallLeft" : "GlassWallRight",
                                  engine::makeBoxMesh(), glass, {x, 1.2f, 2}, {2.6f, 2.4f, 0.3f});
    wall.setTag("obstacle");
  }

  // Particles: a burning wreck, exhaust flames, nitrous and tyre smoke.
  using Kind = engine::ParticleSystem::Kind;
  auto& boom = particles(scene, nullptr, "Explosion", Kind::Explosion, {-12, 0.6f, 14});
  boom.startColor = {1, 0.62f, 0.15f, 1};
  // Zero alpha at the end lets particles fade out instead of vanishing abruptly.
  boom.endColor = {0.35f, 0.08f, 0.02f, 0};
  boom.rate = 45;
  boom.lifetime = 1.2f;
  boom.speed = 3.5f;
  boom.size = 1.2f;
  boom.spread = 1;
  // Parented to the vehicle, so the emitter is carried round as it turns.
  auto& flame = particles(scene, roots[2], "ExhaustFlame", Kind::Flame, {0.45f, 0.45f, -2.35f});
  flame.direction = {0, 0.15f, -1};
  flame.startColor = {1, 0.75f, 0.25f, 1};
  flame.endColor = {0.9f, 0.12f, 0.02f, 0};
  flame.rate = 70;
  flame.lifetime = 0.35f;
  flame.speed = 3;
  flame.size = 0.35f;
  flame.spread = 0.15f;
  auto& nitro = particles(scene, roots[4], "Nitro", Kind::Nitro, {0, 0.45f, -2.45f});
  nitro.direction = {0, 0, -1};
  nitro.startColor = {0.55f, 0.75f, 1, 1};
  nitro.endColor = {0.1f, 0.2f, 1, 0};
  nitro.rate = 110;
  nitro.lifetime = 0.3f;
  nitro.speed = 6;
  nitro.size = 0.3f;
  nitro.spread = 0.05f;
  auto& smoke = particles(scene, roots[3], "TyreSmoke", Kind::Smoke, {1.0f, 0.3f, -1.6f});
  smoke.direction = {0.3f, 0.5f, -1};
  smoke.startColor = {0.85f, 0.85f, 0.85f, 0.55f};
  smoke.endColor = {0.7f, 0.7f, 0.72f, 0};
  smoke.rate = 28;
  smoke.lifetime = 2.2f;
  smoke.speed = 0.8f;
  smoke.size = 0.7f;
  smoke.spread = 0.6f;

  // The interface: labels in five scripts, a button, a text field and some icons.
  GameObject& canvas = ui::canvas(scene);
  GameObject& title = ui::panel(scene, canvas, "TitlePanel", ui::kTopLeft, {230, -50}, {420, 64});
  ui::label(scene, title, "LabelLatin", "Sprint Duel showcase", ui::kCenter, {0, 0}, {400, 56}, 32);
  const struct {
    const char* name;
    const char* text;
  } names[] = {{"LabelTurkish", "Kazandın! Işık ğüşöç"},
               {"LabelCyrillic", "Святослав"},
               {"LabelJapanese", "ほのか"},
               {"LabelArabic", "عبد الجبّار"}};
  for (int i = 0; i < 4; ++i) {
    // Centres fall at -465, -155, 155 and 465, symmetric about the middle; plates 290 wide leave
    // gaps of 20.
    float x = -465.0f + 310.0f * static_cast<float>(i);
    GameObject& plate = ui::panel(scene, canvas, std::string(names[i].name) + "Plate", ui::kBottom,
                                  {x, 56}, {290, 72});
    ui::label(scene, plate, names[i].name, names[i].text, ui::kCenter, {0, 0}, {280, 64}, 28);
  }
  auto& click = canvas.addComponent<engine::AudioSource>();
  click.clip = clip("Click", engine::AudioClip::Kind::Click, 0.05f);
  // The captured names are references to components, so the callback stays valid after this
  // function returns, but only while both components exist.
  ui::button(scene, canvas, "BoostButton", "Nitro!", ui::kTopRight, {-110, -50}, {180, 64},
             [&click, &nitro] {
               click.play();
               nitro.burst();
             });
  ui::inputField(scene, canvas, "NameField", "Your name", ui::kTop, {60, -50}, {360, 60}, 16);
  const char* icons[] = {"lock", "coin", "check", "star", "arrow_left", "arrow_right"};
  // Offsets run from -610 to -390 in steps of 44, leaving 8 between icons 36 wide.
  for (int i = 0; i < 6; ++i)
    ui::icon(scene, canvas, std::string("Icon_") + icons[i], icons[i], ui::kTopRight,
             {-390.0f + 44.0f * static_cast<float>(i) - 220.0f, -130}, {36, 36}, ui::kAccent);
}

}  // namespace scenes
