/*
 * Turns the venue files v1.json to v8.json into VenueData, refusing bad content instead of
 * repairing it. loadVenues goes through the files in number order, has readVenue check each one
 * field by field, and then checks what concerns several files, such as names used twice. venues()
 * does this once, on first use, and keeps the list for the rest of the run; venueData picks from
 * it by number. Errors carry the file and the path of the offending value inside it.
 */
#include "scenes/venue_data.hpp"

#include <algorithm>
#include <set>

#include "scenes/content.hpp"

namespace scenes {

namespace {

using content::ContentError;
using content::Document;
using content::Json;

// The position of the matching name becomes the enum value, so each table below must list its
// names in the order of its enum: "grass", second in kGrounds, gives the value 1. Nothing is
// returned after the closing fail, so this relies on fail not returning.
template <typename E, size_t N>
E choose(const Document& d, const Json& obj, const std::string& at, const char* key,
         const std::array<const char*, N>& names) {
  const std::string v = d.text(obj, at, key);
  for (size_t i = 0; i < N; ++i)
    if (v == names[i]) return static_cast<E>(i);
  std::string all;
  for (const char* n : names) all += std::string(all.empty() ? "" : ", ") + n;
  d.fail(at + "/" + key, "\"" + v + "\" is not one of " + all);
}

constexpr std::array<const char*, 8> kGrounds{"sand",   "grass",    "pavement", "snow",
                                              "fields", "airfield", "concrete", "track"};
constexpr std::array<const char*, 8> kBackdrops{"mesas", "sea",  "skyline", "peaks",
                                                "hills", "flat", "harbour", "stadium"};
// landmarkName reads this table by enum value too, so a new kind needs its name at the matching
// place.
constexpr std::array<const char*, 24> kLandmarks{
    "mesa",     "rock",       "cactus",    "waterTower", "palm",       "pier",
    "building", "streetLamp", "billboard", "pine",       "cableCar",   "tree",
    "barn",     "hayBale",    "windmill",  "hangar",     "aircraft",   "controlTower",
    "crane",    "containers", "shipHull",  "neonArch",   "lightTower", "stands"};
constexpr std::array<const char*, 3> kSides{"left", "right", "both"};

// Drops the alpha of the colour read. `hi` is the upper limit passed on for the channels, above 1
// only where a glow is wanted.
engine::Vec3 rgb(const Document& d, const Json& obj, const std::string& at, const char* key,
                 float hi = 1) {
  return engine::Vec3(d.colour(obj, at, key, hi));
}

VenueData readVenue(const Document& d) {
  const Json& r = d.root();
  VenueData v;
  v.file = d.file();
  v.scene = d.text(r, "", "scene");
  v.name = d.text(r, "", "name");
  if (v.name.size() > 24) d.fail("/name", "must be at most 24 characters to fit its card");
  v.timeOfDay = d.text(r, "", "timeOfDay");

  const Json& sky = d.object(r, "", "sky");
  v.skyTop = rgb(d, sky, "/sky", "top");
  v.skyHorizon = rgb(d, sky, "/sky", "horizon");
  v.ambient = rgb(d, sky, "/sky", "ambient");
  v.stars = d.number(sky, "/sky", "stars", 0, 1, 0);
  v.clouds = d.number(sky, "/sky", "clouds", 0, 1, 0);
  if (d.has(sky, "cloudColour")) v.cloudColour = rgb(d, sky, "/sky", "cloudColour");

  const Json& sun = d.object(r, "", "sun");
  v.sunColour = rgb(d, sun, "/sun", "colour");
  v.sunIntensity = d.number(sun, "/sun", "intensity", 0, 4);
  v.sunElevation = d.number(sun, "/sun", "elevation", 2, 90);
  v.sunDirection = d.number(sun, "/sun", "direction", -180, 180);

  const Json& fog = d.object(r, "", "fog");
  v.fogColour = rgb(d, fog, "/fog", "colour");
  v.fogDensity = d.number(fog, "/fog", "density", 0, 0.05f);

  const Json& ground = d.object(r, "", "ground");
  v.ground = choose<GroundKind>(d, ground, "/ground", "kind", kGrounds);
  v.groundColour = rgb(d, ground, "/ground", "colour");
  v.groundColour2 = rgb(d, ground, "/ground", "colour2");
  v.roadColour = rgb(d, ground, "/ground", "road");

  const Json& back = d.object(r, "", "backdrop");
  v.backdrop = choose<BackdropKind>(d, back, "/backdrop", "kind", kBackdrops);
  v.backdropColour = rgb(d, back, "/backdrop", "colour");
  v.backdropColour2 = rgb(d, back, "/backdrop", "colour2", 4);  // neon may glow past 1
  v.backdropDistance = d.number(back, "/backdrop", "distance", 40, 900);
  v.backdropHeight = d.number(back, "/backdrop", "height", 5, 300);

  const Json& marks = d.array(r, "", "landmarks", 3, 24);
  // A second entry of the same kind is refused; several of one kind are asked for with "count" in
  // a single entry.
  std::set<LandmarkKind> seen;
  for (size_t i = 0; i < marks.size(); ++i) {
    const std::string at = "/landmarks/" + std::to_string(i);
    const Json& m = marks[i];
    if (!m.is_object()) d.fail(at, "must be an object");
    Landmark l;
    l.kind = choose<LandmarkKind>(d, m, at, "kind", kLandmarks);
    if (!seen.insert(l.kind).second) d.fail(at + "/kind", "is listed twice");
    l.count = d.has(m, "count") ? d.integer(m, at, "count", 1, 400) : 1;
    l.side = d.has(m, "side") ? choose<Side>(d, m, at, "side", kSides) : Side::Both;
    l.from = d.number(m, at, "from", -300, 900, 0);
    l.to = d.number(m, at, "to", -300, 900, 400);
    // Equal ends are allowed and put the whole entry at one distance along the strip; the same
    // goes for "near" and "far" below.
    if (l.to < l.from) d.fail(at + "/to", "must not lie before \"from\"");
    l.nearX = d.number(m, at, "near", 0, 900, 20);
    l.farX = d.number(m, at, "far", 0, 900, 60);
    if (l.farX < l.nearX) d.fail(at + "/far", "must not be nearer than \"near\"");
    l.scale = d.number(m, at, "scale", 0.1f, 10, 1);
    // An absent colour leaves the default of Landmark in place. Values up to 4 are let through for
    // glowing parts, so code that draws them plainly has to clip them.
    if (d.has(m, "colour")) l.colour = d.colour(m, at, "colour", 4);
    if (d.has(m, "accent")) l.accent = d.colour(m, at, "accent", 4);
    v.landmarks.push_back(l);
  }

  const Json& lights = d.object(r, "", "lights");
  v.night = d.boolean(lights, "/lights", "night");
  v.lampColour = engine::Vec3(d.colour(lights, "/lights", "lamp", 4));

  const Json& crowd = d.object(r, "", "crowd");
  const Json& colours = d.array(crowd, "/crowd", "colours", 2, 12);
  for (size_t i = 0; i < colours.size(); ++i) {
    const std::string key = std::to_string(i);
    // The colour reader looks a value up by key, which an array element does not have. Each one is
    // therefore wrapped in an object of its own under its index, so the third is read as key "2"
    // of "/crowd/colours".
    Json wrap = Json::object();
    wrap[key] = colours[i];
    v.crowdColours.push_back(d.colour(wrap, "/crowd/colours", key.c_str()));
  }
  v.crowdDensity = d.number(crowd, "/crowd", "density", 0, 1);
  if (d.has(crowd, "seats")) v.seatColour = rgb(d, crowd, "/crowd", "seats");

  const Json& finish = d.object(r, "", "finish");
  const Json& dist = d.array(finish, "/finish", "distances", 3, 3);
  for (size_t i = 0; i < 3; ++i) {
    const std::string at = "/finish/distances/" + std::to_string(i);
    if (!dist[i].is_number()) d.fail(at, "must be a number");
    // The value is checked as a double before it is narrowed to float. The test asks whether it is
    // not within the limits, which would refuse a NaN as well.
    const double m = dist[i].get<double>();
    // The slowest car must still reach the line in a race; the strip ends at 560 m.
    if (!(m >= 100 && m <= 402.5)) d.fail(at, "must be within [100, 402.5] m");
    v.finishDistances[i] = static_cast<float>(m);
  }
  v.liveFinish = d.integer(finish, "/finish", "live", 1, 3);
  return v;
}

}  // namespace

// The pointer is to a string literal, so it stays valid for the whole run and must not be freed.
const char* landmarkName(LandmarkKind k) {
  return kLandmarks[static_cast<size_t>(k)];
}

std::vector<VenueData> loadVenues(const std::filesystem::path& dir) {
  std::vector<VenueData> out;
  const auto files = content::jsonFilesIn(dir);
  // Counting upwards puts venue i at index i - 1, which venueData relies on. Other JSON files in
  // the folder are ignored.
  for (int i = 1; i <= kVenueCount; ++i) {
    const auto path = dir / ("v" + std::to_string(i) + ".json");
    if (std::find(files.begin(), files.end(), path) == files.end())
      throw ContentError(
          path.string(), "",
          "is missing: every venue v1 .. v" + std::to_string(kVenueCount) + " needs its file");
    VenueData v = readVenue(Document::load(path));
    // Catches a file that was copied to a new number with its old "scene" left in.
    if (v.scene != "v" + std::to_string(i))
      throw ContentError(v.file, "/scene",
                         "must be \"v" + std::to_string(i) + "\", the file's own");
    // Only venues already read are compared, so of two equal names the higher numbered file gets
    // the error and the lower one is named in it.
    for (const VenueData& o : out)
      if (o.name == v.name)
        throw ContentError(v.file, "/name", "\"" + v.name + "\" is taken by " + o.file);
    out.push_back(std::move(v));
  }
  return out;
}

const std::vector<VenueData>& venues() {
  // The first call does the loading, even when several threads arrive together. If it throws,
  // nothing is kept and the next call tries again.
  static const std::vector<VenueData> all = loadVenues(content::contentDir() / "venues");
  return all;
}

const VenueData& venueData(int venue) {
  // Numbers out of range take the nearest venue: 0 gives v1 and 12 gives v8. The index is within
  // the list because loading throws unless every venue was read.
  return venues()[static_cast<size_t>(std::clamp(venue, 1, kVenueCount) - 1)];
}

}  // namespace scenes
