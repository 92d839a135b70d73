#include "scenes/vehicles.hpp"

#include <string>

namespace scenes {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Vec3;
using engine::Vec4;

const std::array<VehicleSpec, kVehicleCount>& vehicleCatalogue() {
  using S = VehicleShape;
  static const std::array<VehicleSpec, kVehicleCount> cars = {{
      {1, "1-Ford", "Ford Roadster", 0, S::Vintage, {0.10f, 0.12f, 0.14f, 1}, 1050, 175, 140, 5200, 3},
      {10, "10-FordT", "Ford T", 0, S::Vintage, {0.08f, 0.08f, 0.08f, 1}, 950, 150, 130, 4800, 3},
      {4, "4-Auto tricycle", "Auto Tricycle", 0, S::Tricycle, {0.85f, 0.70f, 0.20f, 1}, 480, 95, 120, 6500, 4},
      {2, "2-Oldsmobile", "Oldsmobile", 0, S::Vintage, {0.55f, 0.10f, 0.12f, 1}, 1150, 210, 150, 5000, 3},
      {8, "8-fiatguccuk", "Fiat Small", 0, S::Hatch, {0.90f, 0.85f, 0.75f, 1}, 620, 110, 155, 6200, 4},
      {7, "7-fiat", "Fiat", 0, S::Hatch, {0.20f, 0.45f, 0.75f, 1}, 900, 150, 165, 6300, 4},
      {13, "13-VAZ2107", "VAZ 2107", 0, S::Hatch, {0.80f, 0.80f, 0.78f, 1}, 1030, 170, 170, 6000, 5},
      {16, "16-EskiLada", "Old Lada", 0, S::Hatch, {0.35f, 0.55f, 0.35f, 1}, 1000, 165, 168, 6000, 4},
      {14, "14-munubus", "Minibus", 0, S::Minibus, {0.95f, 0.95f, 0.95f, 1}, 1700, 290, 160, 5200, 5},
      {9, "9-FiatMefistofele", "Fiat Mefistofele", 0, S::Vintage, {0.70f, 0.05f, 0.05f, 1}, 1600, 520, 190, 4200, 4},
      {3, "3-chavrolet", "Chevrolet", 0, S::Coupe, {0.15f, 0.30f, 0.60f, 1}, 1450, 420, 210, 5800, 4},
      {11, "11-FordGranTorino", "Ford Gran Torino", 0, S::Coupe, {0.85f, 0.15f, 0.10f, 1}, 1650, 480, 215, 5600, 4},
      {12, "12-HummerH2SUT", "Hummer H2 SUT", 0, S::Pickup, {0.85f, 0.75f, 0.10f, 1}, 2900, 560, 190, 5400, 6},
      {15, "15-Cooper", "Cooper", 0, S::Hatch, {0.10f, 0.35f, 0.20f, 1}, 1200, 300, 225, 6800, 6},
      {19, "19-Peugeot", "Peugeot", 0, S::Hatch, {0.90f, 0.90f, 0.92f, 1}, 1250, 330, 235, 6800, 6},
      {17, "17-FortHot", "Ford Hot Rod", 0, S::Roadster, {0.95f, 0.40f, 0.05f, 1}, 1100, 560, 245, 6500, 4},
      {18, "18-Mercedes", "Mercedes", 0, S::Coupe, {0.65f, 0.67f, 0.70f, 1}, 1700, 700, 280, 6500, 7},
      {20, "20-Subaru", "Subaru", 0, S::Hatch, {0.10f, 0.25f, 0.70f, 1}, 1450, 520, 270, 7500, 6},
      {6, "6-f1", "Formula", 64000, S::Formula, {0.85f, 0.05f, 0.05f, 1}, 740, 360, 330, 12500, 8},
      {5, "5-Dragster", "Dragster", 100000, S::Dragster, {0.15f, 0.15f, 0.18f, 1}, 1050, 1400, 400, 8500, 3},
  }};
  return cars;
}

int catalogueIndexOfLabel(int labelNumber) {
  const auto& cars = vehicleCatalogue();
  for (int i = 0; i < kVehicleCount; ++i)
    if (cars[static_cast<size_t>(i)].labelNumber == labelNumber) return i;
  return -1;
}

namespace {

struct Dims {
  Vec3 body;    // main box
  Vec3 cabin;   // box on top (zero: none)
  float cabinZ;
  float wheelR;
  float track;     // distance between left and right wheel centres
  float wheelbase;
  float frontWheelR;  // 0: like the rear
};

Dims dimsOf(VehicleShape s) {
  using S = VehicleShape;
  switch (s) {
    case S::Vintage: return {{1.7f, 0.7f, 3.6f}, {1.4f, 0.7f, 1.4f}, -0.3f, 0.38f, 1.5f, 2.5f, 0};
    case S::Roadster: return {{1.8f, 0.55f, 3.9f}, {1.2f, 0.45f, 1.0f}, -0.6f, 0.40f, 1.6f, 2.6f, 0.32f};
    case S::Tricycle: return {{1.2f, 0.6f, 2.4f}, {1.0f, 0.7f, 1.0f}, -0.2f, 0.30f, 1.1f, 1.6f, 0};
    case S::Minibus: return {{1.9f, 1.5f, 4.6f}, {0, 0, 0}, 0, 0.36f, 1.7f, 3.0f, 0};
    case S::Suv: return {{2.0f, 1.0f, 4.5f}, {1.8f, 0.8f, 2.2f}, -0.3f, 0.45f, 1.8f, 2.9f, 0};
    case S::Pickup: return {{2.1f, 1.0f, 5.0f}, {1.9f, 0.8f, 1.8f}, 0.4f, 0.48f, 1.9f, 3.2f, 0};
    case S::Hatch: return {{1.7f, 0.75f, 3.8f}, {1.5f, 0.6f, 2.0f}, -0.3f, 0.32f, 1.5f, 2.4f, 0};
    case S::Formula: return {{0.9f, 0.45f, 4.6f}, {0.6f, 0.35f, 0.9f}, -0.4f, 0.34f, 1.7f, 3.2f, 0};
    case S::Dragster: return {{0.8f, 0.40f, 6.0f}, {0.6f, 0.40f, 0.8f}, -1.8f, 0.60f, 1.6f, 4.6f, 0.22f};
    case S::Coupe:
    default: return {{1.85f, 0.7f, 4.5f}, {1.6f, 0.55f, 2.0f}, -0.4f, 0.34f, 1.6f, 2.8f, 0};
  }
}

engine::MaterialPtr glassMaterial() {
  static auto m = [] {
    auto g = engine::makeMaterial("Glass", {0.12f, 0.16f, 0.2f, 1}, 0.95f, 0.2f);
    return g;
  }();
  return m;
}

GameObject& meshObject(engine::Scene& scene, GameObject* parent, std::string name,
                       engine::MeshPtr mesh, engine::MaterialPtr mat, Vec3 pos) {
  GameObject& o = scene.createObject(std::move(name), parent);
  o.transform().setLocalPosition(pos);
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.setMaterial(std::move(mat));
  return o;
}

}  // namespace

std::vector<engine::MaterialPtr> bodyFinishes(int index) {
  const auto& spec = vehicleCatalogue().at(static_cast<size_t>(index));
  std::vector<engine::MaterialPtr> m;
  m.push_back(engine::makeMaterial(std::string(spec.title) + " Factory", spec.color, 0.6f, 0.3f));
  struct F {
    const char* name;
    Vec4 c;
    float gloss, metal;
  };
  static const F finishes[] = {
      {"Red", {0.80f, 0.06f, 0.06f, 1}, 0.7f, 0.2f},    {"Orange", {0.95f, 0.45f, 0.05f, 1}, 0.7f, 0.2f},
      {"Yellow", {0.95f, 0.80f, 0.10f, 1}, 0.7f, 0.2f}, {"Green", {0.10f, 0.60f, 0.20f, 1}, 0.7f, 0.2f},
      {"Blue", {0.10f, 0.25f, 0.80f, 1}, 0.7f, 0.2f},   {"Purple", {0.45f, 0.15f, 0.65f, 1}, 0.7f, 0.2f},
      {"White", {0.92f, 0.92f, 0.92f, 1}, 0.6f, 0.1f},  {"Black", {0.04f, 0.04f, 0.05f, 1}, 0.8f, 0.3f},
      {"Chrome", {0.80f, 0.82f, 0.85f, 1}, 0.95f, 1.0f}, {"Gold", {0.85f, 0.65f, 0.20f, 1}, 0.9f, 1.0f},
      {"Matte Grey", {0.35f, 0.36f, 0.38f, 1}, 0.1f, 0.0f},
  };
  for (auto& f : finishes) m.push_back(engine::makeMaterial(f.name, f.c, f.gloss, f.metal));
  return m;
}

std::vector<engine::MaterialPtr> wheelFinishes() {
  return {
      engine::makeMaterial("Wheel Black", {0.06f, 0.06f, 0.06f, 1}, 0.3f, 0.0f),
      engine::makeMaterial("Wheel Silver", {0.75f, 0.76f, 0.78f, 1}, 0.8f, 1.0f),
      engine::makeMaterial("Wheel Gold", {0.85f, 0.65f, 0.20f, 1}, 0.8f, 1.0f),
      engine::makeMaterial("Wheel Red", {0.75f, 0.08f, 0.08f, 1}, 0.6f, 0.3f),
      engine::makeMaterial("Wheel White", {0.92f, 0.92f, 0.92f, 1}, 0.5f, 0.1f),
      engine::makeMaterial("Wheel Blue", {0.12f, 0.30f, 0.85f, 1}, 0.6f, 0.3f),
  };
}

const std::array<const char*, 16>& patternNames() {
  static const std::array<const char*, 16> names = {
      "stripes", "checker", "flames", "dots",     "racing", "camo",   "zigzag", "stars",
      "hex",     "waves",   "tiger", "carbon",   "lightning", "grid", "sunburst", "digital"};
  return names;
}

VehicleModel buildVehicleModel(engine::Scene& scene, GameObject* parent, int index,
                               const std::string& rootName) {
  const auto& spec = vehicleCatalogue().at(static_cast<size_t>(index));
  Dims d = dimsOf(spec.shape);
  VehicleModel m;
  const std::string k = std::to_string(spec.labelNumber);
  m.root = &scene.createObject(rootName.empty() ? spec.label : rootName, parent);

  static const auto boxMesh = engine::makeBoxMesh();
  static const auto wheelMesh = engine::makeCylinderMesh(1.0f, 1.0f, 20);
  static const auto hubMesh = engine::makeCylinderMesh(1.0f, 1.0f, 6);
  static const auto sphere = engine::makeSphereMesh(0.5f, 12);

  auto finishes = bodyFinishes(index);
  float rideHeight = d.wheelR * 0.9f;
  GameObject& body = meshObject(scene, m.root, "Body" + k, boxMesh, finishes[0],
                                {0, rideHeight + d.body.y * 0.5f, 0});
  body.transform().setLocalScale(d.body);
  m.body = &body;
  if (d.cabin.x > 0) {
    // The cabin hangs under the body so paint scripts on the body reach it by hierarchy.
    GameObject& cabin = meshObject(scene, m.root, "Cabin" + k, boxMesh, glassMaterial(),
                                   {0, rideHeight + d.body.y + d.cabin.y * 0.5f, d.cabinZ});
    cabin.transform().setLocalScale(d.cabin);
    m.parts.push_back(&cabin);
  }
  if (spec.shape == VehicleShape::Formula || spec.shape == VehicleShape::Dragster) {
    GameObject& wing = meshObject(scene, m.root, "Wing" + k, boxMesh, finishes[0],
                                  {0, rideHeight + d.body.y + 0.5f, -d.body.z * 0.45f});
    wing.transform().setLocalScale({d.track + 0.2f, 0.08f, 0.5f});
    m.parts.push_back(&wing);
  }
  // Headlights.
  for (int side = -1; side <= 1; side += 2) {
    GameObject& light = meshObject(scene, m.root, "Headlight" + k, sphere,
                                   engine::makeMaterial("Headlight", {1, 0.97f, 0.85f, 1}, 1, 0),
                                   {side * d.body.x * 0.35f, rideHeight + d.body.y * 0.6f, d.body.z * 0.5f});
    light.transform().setLocalScale({0.22f, 0.22f, 0.1f});
    light.getComponent<MeshRenderer>()->sharedMaterial()->emissive = true;
  }

  m.wheels = &scene.createObject("well" + k, m.root);
  auto wheelMats = wheelFinishes();
  struct W {
    float x, z, r;
  };
  std::vector<W> spots;
  float fr = d.frontWheelR > 0 ? d.frontWheelR : d.wheelR;
  if (spec.shape == VehicleShape::Tricycle) {
    spots = {{0, d.wheelbase * 0.5f, fr}, {-d.track * 0.5f, -d.wheelbase * 0.5f, d.wheelR},
             {d.track * 0.5f, -d.wheelbase * 0.5f, d.wheelR}};
  } else {
    spots = {{-d.track * 0.5f, d.wheelbase * 0.5f, fr}, {d.track * 0.5f, d.wheelbase * 0.5f, fr},
             {-d.track * 0.5f, -d.wheelbase * 0.5f, d.wheelR},
             {d.track * 0.5f, -d.wheelbase * 0.5f, d.wheelR}};
  }
  static const Vec4 rimColors[kRimStyles] = {{0.75f, 0.76f, 0.8f, 1},
                                             {0.2f, 0.2f, 0.22f, 1},
                                             {0.85f, 0.65f, 0.2f, 1},
                                             {0.8f, 0.1f, 0.1f, 1},
                                             {0.9f, 0.9f, 0.95f, 1}};
  static const float rimSizes[kRimStyles] = {0.55f, 0.7f, 0.62f, 0.5f, 0.75f};
  int n = 0;
  for (const W& w : spots) {
    GameObject& wheel = meshObject(scene, m.wheels, "Wheel" + k + "_" + std::to_string(n++),
                                   wheelMesh, wheelMats[0], {w.x, w.r, w.z});
    float width = spec.shape == VehicleShape::Dragster && w.z < 0 ? 0.7f : 0.32f;
    wheel.transform().setLocalScale({width, w.r, w.r});
    m.wheelMeshes.push_back(&wheel);
    for (int s = 0; s < kRimStyles; ++s) {
      // Rims sit just outside the tyre, on the side facing away from the car.
      float out = w.x < 0 ? -1.0f : 1.0f;
      GameObject& rim = meshObject(
          scene, m.root, "Rim" + std::to_string(s) + "_" + k, s % 2 ? hubMesh : wheelMesh,
          engine::makeMaterial("Rim " + std::to_string(s), rimColors[s], 0.9f, 1.0f),
          {w.x + out * (width * 0.5f + 0.01f), w.r, w.z});
      rim.transform().setLocalScale({0.04f, w.r * rimSizes[s], w.r * rimSizes[s]});
      rim.setActive(s == 0);
      m.rims[static_cast<size_t>(s)].push_back(&rim);
    }
  }
  return m;
}

}  // namespace scenes
