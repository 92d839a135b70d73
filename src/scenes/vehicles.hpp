#pragma once
// The twenty vehicles of the game: the catalogue read from data/vehicles, and the models built
// by code from its shape figures.
#include <array>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "platform/core/scene.hpp"
#include "platform/render/render.hpp"

namespace scenes {

// The drivetrain class of a vehicle (grip, drag); the body's look comes from its kind.
enum class VehicleShape {
  Coupe,
  Roadster,
  Vintage,
  Tricycle,
  Minibus,
  Suv,
  Pickup,
  Hatch,
  Formula,
  Dragster
};

struct WheelSize {
  float diameter = 0.6f;
  float width = 0.2f;
};

// What the modeller needs, in metres: +z forward, y up, x right, the body centred on x = z = 0
// and standing on y = 0. Curves run along the length, t = 0 at the tail and 1 at the nose.
struct BodyShape {
  std::string kind;  // roadster, tourer, tricycle, saloon, microcar, estate, minibus, racer,
                     // muscle, fastback, pickup, hatch, hotrod, gt, rally, formula, dragster
  float length = 4, width = 1.7f, height = 1.4f;
  float wheelbase = 2.5f, track = 1.4f, axleOffset = 0;  // axleOffset: wheelbase centre's z
  WheelSize front, rear;
  float sill = 0.3f;                  // the underside's height
  std::vector<engine::Vec2> profile;  // (t, y): top line of the lower body (bonnet, belt, deck)
  std::vector<engine::Vec2> plan;     // (t, half-width)
  float squareness = 4;               // section exponent: 2 round, 8 nearly a box
  float tumblehome = 0.12f;           // how much the section narrows toward its top
  std::vector<engine::Vec2> roof;     // (t, y) of the greenhouse's top; empty: open
  float roofWidth = 0.8f;             // the roof's half-width over the body's there
  std::vector<std::string> features;  // extras of the kind (fenders, spoiler, bed, ...)
  std::string lamps = "round";        // round, square, slim
  float screen = -1;                  // t of an upright windscreen (open cars); < 0: none
  engine::Vec2 cockpit{0, 0};         // t span of an open cockpit; empty: none
  bool has(const char* f) const;
};

struct VehicleSpec {
  int labelNumber = 0;  // the number at the front of the label, 1..20
  std::string label;    // the vehicle label, the name of its garage object ("1-Ford")
  std::string title;    // what the player reads: a model name of our own
  int price = 0;        // coins; the shop's own prices decide, this is for display
  VehicleShape shape = VehicleShape::Coupe;
  engine::Vec4 color{1, 1, 1, 1};  // factory paint
  std::string finish = "gloss";    // gloss, metallic, matte
  // Performance, read by the vehicle controller set-up.
  float massKg = 1000;
  float torqueNm = 200;  // peak engine torque
  float topSpeedKmh = 150;
  float redlineRpm = 6000;
  int gears = 4;
  BodyShape body;
};

inline constexpr int kVehicleCount = 20;

// Reads the catalogue from the .json files of `dir` (catalogue order is file-name order, slowest
// first). Throws content::ContentError naming the file, the entry and the reason.
std::vector<VehicleSpec> loadVehicleCatalogue(const std::filesystem::path& dir);

// By catalogue index 0..19 (the shop's order, "secili" and "Moto<i>"), slowest first: the
// catalogue of the content folder, read once and never changed.
const std::vector<VehicleSpec>& vehicleCatalogue();
// The catalogue index of the vehicle with this label number (1..20), or -1.
int catalogueIndexOfLabel(int labelNumber);

inline constexpr int kRimStyles = 5;

struct VehicleModel {
  engine::GameObject* root = nullptr;          // named with the label
  engine::GameObject* body = nullptr;          // "Body<K>", carries the body's MeshRenderer
  engine::GameObject* wheels = nullptr;        // "well<K>", parent of the wheel meshes
  engine::GameObject* patternLayer = nullptr;  // "PatternLayer" under the body, off by default
  std::vector<engine::GameObject*>
      wheelMeshes;  // the painted wheel centres (the tyres ride on them)
  std::array<std::vector<engine::GameObject*>, kRimStyles> rims;  // rims[s]: style s on each wheel
  std::vector<engine::GameObject*> parts;   // glass, lamps, trim: what keeps its own material
  engine::Vec3 boundsMin{0}, boundsMax{0};  // the whole model in the root's space
};

// Builds the model of catalogue vehicle `index` under `parent` (nullptr: a root object), its
// front along +z, wheels on the ground at y = 0. Every rim style is built; style 0 is active.
VehicleModel buildVehicleModel(engine::Scene& scene, engine::GameObject* parent, int index,
                               const std::string& rootName = "");

// Makes every vehicle's meshes on a thread of its own, so that the first scene to show them finds
// them made; the future is ready when all are. A model built meanwhile waits only for its own.
std::future<void> warmVehicleMeshes();

// Shows the pattern `patternName` (one of patternNames()) in `colour` as a layer over the paint
// of `body` (a model's Body<K>); an empty name takes the layer off.
void showPattern(engine::GameObject& body, const std::string& patternName, engine::Vec4 colour);

// Paint finishes for a body: index 0 is the factory paint of each vehicle, then a fixed list of
// colours and finishes. Each call makes new materials, owned by whoever asked.
std::vector<engine::MaterialPtr> bodyFinishes(int index);
std::vector<engine::MaterialPtr> wheelFinishes();
// Sixteen decorative patterns (names for Material::pattern) and their swatch colours.
const std::array<const char*, 16>& patternNames();

}  // namespace scenes
