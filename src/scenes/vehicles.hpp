#pragma once
// The twenty vehicles of the game and the models built for them from boxes and wheels.
#include <array>
#include <string>
#include <vector>

#include "platform/core/scene.hpp"
#include "platform/render/render.hpp"

namespace scenes {

enum class VehicleShape { Coupe, Roadster, Vintage, Tricycle, Minibus, Suv, Pickup, Hatch, Formula, Dragster };

struct VehicleSpec {
  int labelNumber;      // the number at the front of the label, 1..20
  const char* label;    // the vehicle label, the name of its garage object ("1-Ford")
  const char* title;    // what the player reads
  int price;            // coins; the shop's own prices decide, this is for display
  VehicleShape shape;
  engine::Vec4 color;   // factory paint
  // Performance, read by the vehicle controller set-up.
  float massKg;
  float torqueNm;       // peak engine torque
  float topSpeedKmh;
  float redlineRpm;
  int gears;
};

inline constexpr int kVehicleCount = 20;

// By catalogue index 0..19 (the shop's order, "secili" and "Moto<i>"), slowest first.
const std::array<VehicleSpec, kVehicleCount>& vehicleCatalogue();
// The catalogue index of the vehicle with this label number (1..20), or -1.
int catalogueIndexOfLabel(int labelNumber);

inline constexpr int kRimStyles = 5;

struct VehicleModel {
  engine::GameObject* root = nullptr;    // named with the label
  engine::GameObject* body = nullptr;    // "Body<K>", carries the body's MeshRenderer
  engine::GameObject* wheels = nullptr;  // "well<K>", parent of the four wheel meshes
  std::vector<engine::GameObject*> wheelMeshes;
  std::array<std::vector<engine::GameObject*>, kRimStyles> rims;  // rims[s]: style s on each wheel
  std::vector<engine::GameObject*> parts;  // cabin, glass, spoiler ...: painted with the body
};

// Builds the model of catalogue vehicle `index` under `parent` (nullptr: a root object), its
// front along +z, wheels on the ground at y = 0. Every rim style is built; style 0 is active.
VehicleModel buildVehicleModel(engine::Scene& scene, engine::GameObject* parent, int index,
                               const std::string& rootName = "");

// Paint finishes shared by every body: index 0 is the factory paint of each vehicle, then a
// fixed list of colours and finishes.
std::vector<engine::MaterialPtr> bodyFinishes(int index);
std::vector<engine::MaterialPtr> wheelFinishes();
// Sixteen decorative patterns (names for Material::pattern) and their swatch colours.
const std::array<const char*, 16>& patternNames();

}  // namespace scenes
