#pragma once
// The scenery of a venue by kind: backdrops and landmarks, added to merged meshes.
#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "platform/render/render.hpp"
#include "scenes/venue_data.hpp"
#include "scenes/venue_mesh.hpp"

namespace scenes {

// The materials of one venue by name, made on first use.
class Palette {
 public:
  engine::MaterialPtr get(const std::string& name, engine::Vec4 colour, float gloss = 0.3f,
                          float metal = 0, bool emissive = false);
  engine::MaterialPtr get(const std::string& name, engine::Vec3 colour, float gloss = 0.3f,
                          float metal = 0, bool emissive = false) {
    return get(name, engine::Vec4(colour, 1), gloss, metal, emissive);
  }
  // The materials made so far, by name.
  const std::map<std::string, engine::MaterialPtr>& made() const { return made_; }
  // Makes a fresh material for each of `from`, in place of what was made.
  void remake(const std::map<std::string, engine::Material>& from);

 private:
  std::map<std::string, engine::MaterialPtr> made_;
};

// The venue's own random numbers, fixed per venue: scenery never draws from the game's.
struct Scatter {
  std::mt19937 rng;
  explicit Scatter(uint32_t seed) : rng(seed) {}
  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
};

// What the scenery is added to: near things cast shadows, the far ones don't.
struct Scenery {
  MeshMerger near, far, glow;  // glow: see-through light pools and haze
  Palette paint;
  Scatter rand;
  const VenueData& venue;
};

void buildBackdrop(Scenery& s);
void buildLandmark(Scenery& s, const Landmark& l);

// The strip's clear zones: scenery keeps out of the road and the grandstands.
inline constexpr float kStandFrom = -20, kStandTo = 80, kStandOuter = 26;

}  // namespace scenes
