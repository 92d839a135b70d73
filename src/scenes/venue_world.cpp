#include "scenes/venue_world.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "platform/physics/physics.hpp"
#include "platform/render/render.hpp"
#include "scenes/venue.hpp"

namespace scenes {

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Scene;
using engine::Vec3;
using engine::Vec4;

// ---- look of each venue ----

struct Look {
  const char* name;
  Vec3 skyTop, skyHorizon, ambient, fog;
  float fogDensity;
  Vec3 ground;
  Vec4 road;
  Vec3 sun;
  float sunIntensity;
};

const Look& lookOf(int venue) {
  static const std::array<Look, 8> looks{{
      {"Desert",
       {0.25f, 0.50f, 0.85f},
       {0.92f, 0.82f, 0.62f},
       {0.45f, 0.42f, 0.38f},
       {0.90f, 0.80f, 0.62f},
       0.0025f,
       {0.78f, 0.64f, 0.42f},
       {0.30f, 0.29f, 0.28f, 1},
       {1.0f, 0.95f, 0.85f},
       1.2f},
      {"Dusk",
       {0.20f, 0.18f, 0.45f},
       {0.95f, 0.55f, 0.35f},
       {0.35f, 0.28f, 0.30f},
       {0.80f, 0.50f, 0.40f},
       0.0035f,
       {0.30f, 0.28f, 0.22f},
       {0.22f, 0.22f, 0.24f, 1},
       {1.0f, 0.65f, 0.45f},
       0.9f},
      {"Night city",
       {0.02f, 0.03f, 0.08f},
       {0.10f, 0.12f, 0.22f},
       {0.15f, 0.15f, 0.22f},
       {0.08f, 0.09f, 0.15f},
       0.006f,
       {0.10f, 0.10f, 0.12f},
       {0.12f, 0.12f, 0.14f, 1},
       {0.6f, 0.65f, 0.9f},
       0.5f},
      {"Snow",
       {0.55f, 0.65f, 0.80f},
       {0.90f, 0.92f, 0.95f},
       {0.55f, 0.58f, 0.62f},
       {0.88f, 0.90f, 0.94f},
       0.008f,
       {0.92f, 0.93f, 0.96f},
       {0.35f, 0.36f, 0.40f, 1},
       {0.95f, 0.97f, 1.0f},
       1.0f},
      {"Forest",
       {0.30f, 0.50f, 0.75f},
       {0.70f, 0.80f, 0.75f},
       {0.32f, 0.38f, 0.32f},
       {0.60f, 0.70f, 0.62f},
       0.005f,
       {0.18f, 0.36f, 0.16f},
       {0.20f, 0.20f, 0.20f, 1},
       {1.0f, 0.97f, 0.90f},
       1.0f},
      {"Coast",
       {0.15f, 0.45f, 0.90f},
       {0.70f, 0.85f, 0.95f},
       {0.42f, 0.45f, 0.50f},
       {0.75f, 0.85f, 0.95f},
       0.002f,
       {0.85f, 0.80f, 0.60f},
       {0.26f, 0.26f, 0.28f, 1},
       {1.0f, 1.0f, 0.95f},
       1.3f},
      {"Harbour fog",
       {0.45f, 0.48f, 0.52f},
       {0.62f, 0.64f, 0.66f},
       {0.40f, 0.40f, 0.42f},
       {0.60f, 0.62f, 0.64f},
       0.012f,
       {0.28f, 0.28f, 0.30f},
       {0.18f, 0.18f, 0.19f, 1},
       {0.85f, 0.85f, 0.88f},
       0.7f},
      {"Neon night",
       {0.05f, 0.00f, 0.12f},
       {0.35f, 0.05f, 0.40f},
       {0.20f, 0.10f, 0.25f},
       {0.20f, 0.05f, 0.25f},
       0.005f,
       {0.05f, 0.03f, 0.08f},
       {0.08f, 0.07f, 0.10f, 1},
       {0.8f, 0.5f, 1.0f},
       0.6f},
  }};
  return looks[static_cast<size_t>(std::clamp(venue, 1, 8) - 1)];
}

// ---- small builders ----

GameObject& box(Scene& s, const std::string& name, GameObject* parent, Vec3 pos, Vec3 size,
                const engine::MaterialPtr& m) {
  GameObject& o = s.createObject(name, parent);
  o.transform().setLocalPosition(pos);
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = engine::makeBoxMesh(size);
  r.setMaterial(m);
  return o;
}

engine::ParticleSystem& particles(GameObject& o, engine::ParticleSystem::Kind kind, Vec4 from,
                                  Vec4 to, float rate, float size) {
  auto& p = o.addComponent<engine::ParticleSystem>();
  p.kind = kind;
  p.startColor = from;
  p.endColor = to;
  p.rate = rate;
  p.size = size;
  return p;
}

}  // namespace


VenueWorld buildVenueWorld(Scene& s, int venue) {
  const Look& look = lookOf(venue);
  engine::RenderSettings& rs = s.renderSettings();
  rs.skyTop = look.skyTop;
  rs.skyHorizon = look.skyHorizon;
  rs.ambient = look.ambient;
  rs.fogColor = look.fog;
  rs.fogDensity = look.fogDensity;
  rs.groundColor = look.ground;

  GameObject& sun = s.createObject("Sun");
  sun.transform().setEulerAngles({50, -30, 0});
  auto& light = sun.addComponent<engine::Light>();
  light.color = look.sun;
  light.intensity = look.sunIntensity;

  VenueWorld out{};
  GameObject& world = s.createObject("Strip");
  auto asphalt = engine::makeMaterial("Asphalt", look.road, 0.2f);
  auto white = engine::makeMaterial("LinePaint", {0.95f, 0.95f, 0.92f, 1}, 0.3f);
  auto yellow = engine::makeMaterial("LaneMark", {0.95f, 0.80f, 0.15f, 1}, 0.3f);
  auto ground = engine::makeMaterial("Ground", Vec4(look.ground, 1), 0.1f);
  auto steel = engine::makeMaterial("Steel", {0.55f, 0.57f, 0.6f, 1}, 0.6f, 0.8f);
  auto red = engine::makeMaterial("StripeRed", {0.85f, 0.1f, 0.1f, 1}, 0.4f);
  red->emissive = true;

  const float total = kStripLength + 160;  // run-off after the finish
  GameObject& groundPlane = s.createObject("Ground", &world);
  groundPlane.transform().setLocalPosition({0, -0.02f, total / 2 - 40});
  auto& gr = groundPlane.addComponent<MeshRenderer>();
  gr.mesh = engine::makePlaneMesh({400, total + 200});
  gr.setMaterial(ground);
  box(s, "Road", &world, {0, -0.01f, total / 2 - 30}, {kRoadWidth, 0.02f, total + 60}, asphalt);
  // Dashes down the middle, solid edges.
  for (float z = 0; z < total; z += 12)
    box(s, "LaneDash", &world, {0, 0.005f, z + 3}, {0.2f, 0.01f, 6}, yellow);
  for (float side : {-1.0f, 1.0f})
    box(s, side < 0 ? "EdgeLeft" : "EdgeRight", &world,
        {side * (kRoadWidth / 2 - 0.3f), 0.005f, total / 2 - 30}, {0.25f, 0.01f, total + 60},
        white);
  box(s, "StartLine", &world, {0, 0.006f, kCarLength / 2 + 0.1f}, {kRoadWidth, 0.01f, 0.5f}, white);
  const float finishZ = kStripLength + kCarLength / 2;
  auto checker = engine::makeMaterial("Checker", {0.95f, 0.95f, 0.95f, 1}, 0.3f);
  checker->pattern = "checker";
  box(s, "FinishPaint", &world, {0, 0.006f, finishZ}, {kRoadWidth, 0.01f, 1.5f}, checker);

  // The barrier holds both cars at the line until the countdown ends.
  GameObject& barrier =
      box(s, "box", nullptr, {0, 0.6f, kCarLength / 2 + 0.25f}, {kRoadWidth - 1, 0.3f, 0.2f}, red);
  barrier.addComponent<engine::BoxCollider>().size = {kRoadWidth - 1, 3, 0.4f};
  out.barrier = &barrier;
  GameObject& raised =
      box(s, "box2", nullptr, {kRoadWidth / 2 - 0.5f, 3.2f, kCarLength / 2 + 0.25f},
          {0.3f, 5, 0.2f}, red);
  out.raisedBarrier = &raised;

  // The start tree: three lamps over the line, and its red light.
  GameObject& tree =
      box(s, "StartTree", &world, {0, 0, kCarLength / 2 + 2}, {0.3f, 0.3f, 0.3f}, steel);
  box(s, "StartTreePole", &tree, {0, 2.5f, 0}, {0.25f, 5, 0.25f}, steel);
  box(s, "StartTreeBeam", &tree, {0, 5, 0}, {kRoadWidth, 0.4f, 0.4f}, steel);
  const std::array<Vec4, 3> lampColors{Vec4{1, 0.15f, 0.1f, 1}, Vec4{1, 0.8f, 0.1f, 1},
                                       Vec4{0.2f, 1, 0.3f, 1}};
  for (int i = 0; i < 3; ++i) {
    auto m =
        engine::makeMaterial("Lamp" + std::to_string(i + 1), lampColors[static_cast<size_t>(i)]);
    m->emissive = true;
    GameObject& lamp = box(s, "y" + std::to_string(i + 1), nullptr,
                           {-1.2f + 1.2f * static_cast<float>(i), 5.6f, kCarLength / 2 + 2},
                           {0.8f, 0.8f, 0.3f}, m);
    auto& l = lamp.addComponent<engine::Light>();
    l.type = engine::Light::Type::Point;
    l.color = Vec3(lampColors[static_cast<size_t>(i)]);
    l.range = 12;
    out.lamps[static_cast<size_t>(i)] = &lamp;
  }
  GameObject& isik = s.createObject("isik");
  isik.transform().setPosition({0, 6.5f, kCarLength / 2 + 2});
  auto& red_light = isik.addComponent<engine::Light>();
  red_light.type = engine::Light::Type::Point;
  red_light.color = {1, 0.1f, 0.1f};
  red_light.intensity = 2;
  red_light.range = 18;
  out.startLight = &isik;

  // Torches either side of the line.
  for (int i = 0; i < 2; ++i) {
    float side = i == 0 ? -1.0f : 1.0f;
    GameObject& torch = s.createObject("mesale" + std::to_string(i + 1));
    torch.transform().setPosition({side * (kRoadWidth / 2 + 1), 2.2f, kCarLength / 2});
    particles(torch, engine::ParticleSystem::Kind::Flame, {1, 0.6f, 0.1f, 1}, {0.4f, 0.1f, 0, 0},
              50, 0.5f);
    auto& l = torch.addComponent<engine::Light>();
    l.type = engine::Light::Type::Point;
    l.color = {1, 0.55f, 0.2f};
    l.range = 10;
    box(s, "TorchPost" + std::to_string(i + 1), &world,
        {side * (kRoadWidth / 2 + 1), 1, kCarLength / 2}, {0.2f, 2, 0.2f}, steel);
    out.torches[static_cast<size_t>(i)] = &torch;
  }

  // Three finish arches; the countdown keeps the venue's own.
  const std::array<Vec4, 3> archColors{Vec4{0.9f, 0.1f, 0.1f, 1}, Vec4{0.1f, 0.4f, 0.9f, 1},
                                       Vec4{0.95f, 0.75f, 0.1f, 1}};
  for (int i = 0; i < 3; ++i) {
    auto m = engine::makeMaterial("Arch" + std::to_string(i + 1),
                                  archColors[static_cast<size_t>(i)], 0.5f);
    GameObject& arch = s.createObject("fnsh" + std::to_string(i + 1));
    arch.transform().setPosition({0, 0, finishZ});
    float h = 6.0f + static_cast<float>(i);
    box(s, "ArchLeft", &arch, {-(kRoadWidth / 2 + 0.5f), h / 2, 0}, {0.6f, h, 0.6f}, m);
    box(s, "ArchRight", &arch, {kRoadWidth / 2 + 0.5f, h / 2, 0}, {0.6f, h, 0.6f}, m);
    box(s, "ArchTop", &arch, {0, h, 0}, {kRoadWidth + 1.6f, 1.2f, 0.6f}, m);
    out.finishArches[static_cast<size_t>(i)] = &arch;
  }

  // The finish trigger: a car's nose reaching it has run the strip's length.
  GameObject& line = s.createObject("FinishLine");
  line.transform().setPosition({0, 1.5f, finishZ + 0.5f});
  auto& trig = line.addComponent<engine::BoxCollider>();
  trig.isTrigger = true;
  trig.size = {kRoadWidth, 3, 1};
  out.finishLine = &line;

  // A spinning sign over the finish, and the start marshal.
  auto signMat = engine::makeMaterial("Sign", {0.96f, 0.45f, 0.09f, 1}, 0.5f);
  signMat->emissive = true;
  GameObject& sign = box(s, "tenten", nullptr, {0, 10, finishZ}, {3, 1.2f, 0.2f}, signMat);
  out.spinner = &sign;
  auto vest = engine::makeMaterial("MarshalVest", {0.95f, 0.55f, 0.05f, 1});
  GameObject& marshal =
      box(s, "kontroller", nullptr, {0, 0.9f, kCarLength / 2 + 5}, {0.5f, 1.8f, 0.3f}, vest);
  box(s, "MarshalFlagLeft", &marshal, {-0.5f, 0.6f, 0}, {0.5f, 0.35f, 0.02f}, checker);
  box(s, "MarshalFlagRight", &marshal, {0.5f, 0.6f, 0}, {0.5f, 0.35f, 0.02f}, checker);
  out.marshal = &marshal;

  // Stands along the strip.
  auto stand = engine::makeMaterial("Stand", {0.35f, 0.36f, 0.40f, 1}, 0.3f);
  for (float z = 20; z < kStripLength; z += 60)
    for (float side : {-1.0f, 1.0f})
      box(s, "Stand", &world, {side * (kRoadWidth / 2 + 6), 1.5f, z}, {4, 3, 30}, stand);
  return out;
}


}  // namespace scenes
