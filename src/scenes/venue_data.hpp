#pragma once
// The eight venues as data (data/venues/v1.json .. v8.json): what each place looks like and
// where its three finish gantries stand. Read and checked once; a bad file is a ContentError.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace scenes {

inline constexpr int kVenueCount = 8;

enum class GroundKind { Sand, Grass, Pavement, Snow, Fields, Airfield, Concrete, Track };
enum class BackdropKind { Mesas, Sea, Skyline, Peaks, Hills, Flat, Harbour, Stadium };
enum class LandmarkKind {
  Mesa,
  Rock,
  Cactus,
  WaterTower,
  Palm,
  Pier,
  Building,
  StreetLamp,
  Billboard,
  Pine,
  CableCar,
  Tree,
  Barn,
  HayBale,
  Windmill,
  Hangar,
  Aircraft,
  ControlTower,
  Crane,
  Containers,
  ShipHull,
  NeonArch,
  LightTower,
  Stands
};
enum class Side { Left, Right, Both };

struct Landmark {
  LandmarkKind kind;
  int count = 1;
  Side side = Side::Both;
  float from = 0, to = 400;     // z range along the strip, m
  float nearX = 20, farX = 60;  // distance from the strip's centre line, m
  float scale = 1;
  engine::Vec4 colour{1, 1, 1, 1};
  engine::Vec4 accent{1, 1, 1, 1};  // lamps, trims, a second paint
};

struct VenueData {
  std::string file;   // where it was read from, for messages
  std::string scene;  // "v1" .. "v8"
  std::string name;   // what the player reads
  std::string timeOfDay;
  engine::Vec3 skyTop, skyHorizon, ambient;
  float stars = 0;   // 0 none .. 1 a clear night
  float clouds = 0;  // 0 clear .. 1 overcast
  engine::Vec3 cloudColour{1, 1, 1};
  engine::Vec3 sunColour;
  float sunIntensity = 1;
  float sunElevation = 45;  // degrees above the horizon
  float sunDirection = 0;   // degrees from straight down the strip (+z), toward the right
  engine::Vec3 fogColour;
  float fogDensity = 0;
  GroundKind ground = GroundKind::Grass;
  engine::Vec3 groundColour, groundColour2, roadColour;
  BackdropKind backdrop = BackdropKind::Flat;
  engine::Vec3 backdropColour, backdropColour2;
  float backdropDistance = 400;
  float backdropHeight = 60;
  std::vector<Landmark> landmarks;
  bool night = false;  // lamps lit, lamp posts along the strip
  engine::Vec3 lampColour{1, 0.85f, 0.6f};
  std::vector<engine::Vec4> crowdColours;
  engine::Vec3 seatColour{0.25f, 0.28f, 0.36f};
  float crowdDensity = 0.6f;                            // share of the seats taken
  std::array<float, 3> finishDistances{400, 400, 400};  // fnsh1..fnsh3, m from the line
  int liveFinish = 1;  // the gantry live unless the countdown picks one (1..3)
};

// Reads every venue file of `dir` (exactly v1.json .. v8.json); throws content::ContentError
// naming the file, the entry and the reason.
std::vector<VenueData> loadVenues(const std::filesystem::path& dir);

// The venues of contentDir()/venues, read once; throws as loadVenues on the first call.
const std::vector<VenueData>& venues();
// Venue 1..8.
const VenueData& venueData(int venue);

const char* landmarkName(LandmarkKind k);

}  // namespace scenes
