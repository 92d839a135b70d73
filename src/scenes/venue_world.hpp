#pragma once
// The world of a venue around the race: sky, sun, ground, the strip with its start and finish,
// stands and scenery. The cars, scripts and screens are venue.cpp's.
#include <array>

#include "platform/core/scene.hpp"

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
};

// Sets the scene's sky and fog and builds venue 1..8's world.
VenueWorld buildVenueWorld(engine::Scene& scene, int venue);

}  // namespace scenes
