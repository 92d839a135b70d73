#pragma once
// The world of a venue around the race: sky, sun, ground, the strip with its start and finish,
// stands and scenery. The cars, scripts and screens are venue.cpp's.
#include <array>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene.hpp"
#include "platform/render/render.hpp"

namespace scenes {

class LiveFinishLine;
class StartTreeLights;

inline constexpr float kLaneX = 2.2f;      // lane centres either side of the middle
inline constexpr float kCarLength = 4.2f;  // the collider every car races with
inline constexpr float kRoadWidth = 11;

// The objects of the world that the race scripts are wired to.
struct VenueWorld {
  engine::GameObject* barrier;                      // box
  engine::GameObject* raisedBarrier;                // box2
  engine::GameObject* startLight;                   // isik
  std::array<engine::GameObject*, 3> lamps;         // y1..y3
  std::array<engine::GameObject*, 2> torches;       // mesale1, mesale2
  std::array<engine::GameObject*, 3> finishArches;  // fnsh1..fnsh3
  engine::GameObject* finishLine;                   // the finish trigger
  engine::GameObject* spinner;                      // tenten
  engine::GameObject* marshal;                      // kontroller
  LiveFinishLine* liveFinish;                       // on finishLine: give it the race recorder
  StartTreeLights* treeLights;                      // give it the countdown
  int drawObjects;                                  // merged scenery meshes
  bool sceneryInStep;  // a replay gave every kept mesh where it was due (see KeptScenery)
};

// A venue's scenery as its first build made it. Later builds of the same venue replay it in
// place of scattering and merging again: its random numbers are seeded by the venue alone, and
// what it scatters reaches the scene only through the merged meshes and the palette.
struct KeptScenery {
  std::vector<engine::MeshPtr> meshes;            // merged, in build order
  bool scattered = false;                         // the rest holds what scattering left
  std::map<std::string, engine::Material> paint;  // the palette, as made
  std::array<std::vector<std::pair<std::string, bool>>, 3> batches;  // near, far, glow: the
                                                                     // material, has triangles
  std::mt19937 rand;
};

// Sets the scene's sky and fog and builds venue 1..8's world. With `replay`, kept from a build
// of the same venue, its scenery is replayed; else a given `record` is filled.
VenueWorld buildVenueWorld(engine::Scene& scene, int venue, const KeptScenery* replay = nullptr,
                           KeptScenery* record = nullptr);

}  // namespace scenes
