// The vehicle catalogue as data: one file per vehicle under data/vehicles, checked against what
// the game and the modeller need.
#include <algorithm>
#include <set>

#include "game/garage/vehicle_labels.hpp"
#include "scenes/content.hpp"
#include "scenes/vehicles.hpp"

namespace scenes {

static_assert(game::kVehicleLabels.size() == kVehicleCount,
              "the scripts' labels and the catalogue count the same vehicles");

namespace {

using content::ContentError;
using content::Document;
using content::Json;
using engine::Vec2;

// The modeller compares these words as plain strings and falls back to a general shape for one it
// does not test. Refusing an unlisted kind here stops a misspelt one from being drawn as something
// else.
const std::vector<std::string> kKinds = {"roadster", "tourer",  "tricycle", "saloon", "microcar",
                                         "estate",   "minibus", "racer",    "muscle", "fastback",
                                         "pickup",   "hatch",   "hotrod",   "gt",     "rally",
                                         "formula",  "dragster"};
const std::vector<std::string> kFeatures = {
    "fenders",      "runningBoards", "canvasRoof",  "brassRadiator", "spareWheel",  "splitScreen",
    "chromeGrille", "rearGrille",    "roofRails",   "windowPillars", "slidingDoor", "sideExhausts",
    "bonnetBulge",  "wideGrille",    "bed",         "roofLamps",     "whiteRoof",   "roofSpoiler",
    "wideArches",   "engineOut",     "bonnetScoop", "rearWing",      "mudFlaps",    "lightPod",
    "frontWing",    "sidePods",      "wheelieBar",  "chromeBumpers", "bootLip",     "chromeTrim"};
const std::vector<std::pair<std::string, VehicleShape>> kClasses = {
    {"coupe", VehicleShape::Coupe},     {"roadster", VehicleShape::Roadster},
    {"vintage", VehicleShape::Vintage}, {"tricycle", VehicleShape::Tricycle},
    {"minibus", VehicleShape::Minibus}, {"suv", VehicleShape::Suv},
    {"pickup", VehicleShape::Pickup},   {"hatch", VehicleShape::Hatch},
    {"formula", VehicleShape::Formula}, {"dragster", VehicleShape::Dragster}};

// The callers use the result unchecked, so this counts on fail() not returning. The message lists
// the allowed words, which lets whoever edits the file correct it without opening the code.
std::string oneOf(const Document& d, const Json& obj, const std::string& at, const char* key,
                  const std::vector<std::string>& allowed) {
  std::string v = d.text(obj, at, key);
  if (std::find(allowed.begin(), allowed.end(), v) == allowed.end()) {
    std::string list;
    for (const auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
    d.fail(at + "/" + key, "\"" + v + "\" is not one of " + list);
  }
  return v;
}

// A curve along the length: [[t, value], ...], t from 0 to 1 and rising.
std::vector<Vec2> curve(const Document& d, const Json& obj, const std::string& at, const char* key,
                        float lo, float hi, size_t minPoints) {
  const Json& a = d.array(obj, at, key, minPoints, 64);
  std::vector<Vec2> out;
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string where = at + "/" + key + "/" + std::to_string(i);
    if (!a[i].is_array() || a[i].size() != 2 || !a[i][0].is_number() || !a[i][1].is_number())
      d.fail(where, "must be a pair of numbers [t, value]");
    const float t = a[i][0].get<float>(), v = a[i][1].get<float>();
    // Written as a negated range so that a NaN is refused too; `t < 0 || t > 1` would let it pass.
    if (!(t >= 0 && t <= 1)) d.fail(where + "/0", "must be within [0, 1]");
    if (!(v >= lo && v <= hi))
      d.fail(where + "/1",
             "must be within [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    // Two points at the same t are refused as well, so a curve cannot hold a sudden step: after
    // [0.3, 0.8] the next point must lie beyond 0.3.
    if (!out.empty() && t <= out.back().x)
      d.fail(where + "/0", "must be greater than the point before");
    out.push_back({t, v});
  }
  return out;
}

WheelSize wheel(const Document& d, const Json& obj, const std::string& at, const char* key) {
  const Json& w = d.object(obj, at, key);
  const std::string here = at + "/" + key;
  return {d.number(w, here, "diameter", 0.2f, 1.5f), d.number(w, here, "width", 0.04f, 0.8f)};
}

// The order of reading matters: length, width, height and sill are read first because later limits
// are taken from them. The first bad value ends the reading of the file.
VehicleSpec readVehicle(const Document& d) {
  const Json& r = d.root();
  VehicleSpec v;
  v.label = d.text(r, "", "label");
  const auto& labels = game::kVehicleLabels;
  auto it = std::find(labels.begin(), labels.end(), v.label);
  if (it == labels.end())
    d.fail("/label", "\"" + v.label + "\" is not a vehicle label of the game");
  // Label numbers start at 1, while places in the catalogue start at 0; catalogueIndexOfLabel
  // turns one into the other.
  v.labelNumber = static_cast<int>(it - labels.begin()) + 1;
  v.title = d.text(r, "", "name");
  v.price = d.integer(r, "", "price", 0, 10000000);
  const std::string cls = oneOf(d, r, "", "class", [] {
    std::vector<std::string> names;
    for (auto& c : kClasses) names.push_back(c.first);
    return names;
  }());
  // Finds a match each time, since oneOf has just accepted only the names in this table. The class
  // sets `shape`; how the model looks follows from the separate "kind" below.
  for (auto& c : kClasses)
    if (c.first == cls) v.shape = c.second;

  const Json& paint = d.object(r, "", "paint");
  v.color = d.colour(paint, "/paint", "colour");
  v.finish = oneOf(d, paint, "/paint", "finish", {"gloss", "metallic", "matte"});

  const Json& drive = d.object(r, "", "drive");
  v.massKg = d.number(drive, "/drive", "mass", 100, 10000);
  v.torqueNm = d.number(drive, "/drive", "torque", 10, 5000);
  v.topSpeedKmh = d.number(drive, "/drive", "topSpeed", 30, 600);
  v.redlineRpm = d.number(drive, "/drive", "redline", 1000, 20000);
  v.gears = d.integer(drive, "/drive", "gears", 1, 10);

  const Json& body = d.object(r, "", "body");
  const std::string at = "/body";
  BodyShape& b = v.body;
  b.kind = oneOf(d, body, at, "kind", kKinds);
  b.length = d.number(body, at, "length", 1.5f, 10);
  b.width = d.number(body, at, "width", 0.8f, 3);
  b.height = d.number(body, at, "height", 0.6f, 3.5f);
  b.wheelbase = d.number(body, at, "wheelbase", 0.8f, b.length);
  b.track = d.number(body, at, "track", 0.3f, b.width);
  b.axleOffset = d.number(body, at, "axleOffset", -1, 1, 0);
  const Json& wheels = d.object(body, at, "wheels");
  b.front = wheel(d, wheels, at + "/wheels", "front");
  b.rear = wheel(d, wheels, at + "/wheels", "rear");
  // At most 80% of the height, which leaves the profile room above it: a body 1.4 m high may have
  // its sill at 1.12 m at most, and its profile then runs between the sill and 1.4 m.
  b.sill = d.number(body, at, "sill", 0.02f, b.height * 0.8f);
  b.profile = curve(d, body, at, "profile", b.sill, b.height, 2);
  // The plan holds half-widths from the middle line, so a car 1.7 m wide allows values up to 0.85.
  b.plan = curve(d, body, at, "plan", 0.02f, b.width * 0.5f, 2);
  b.squareness = d.number(body, at, "squareness", 1.5f, 12);
  b.tumblehome = d.number(body, at, "tumblehome", 0, 0.6f, 0.12f);
  if (d.has(body, "roof")) b.roof = curve(d, body, at, "roof", b.sill, b.height, 0);
  // One point gives no length to build on. The modeller takes two or more points as a roof and
  // anything less as an open car.
  if (b.roof.size() == 1) d.fail(at + "/roof", "must hold no point (open) or at least two");
  b.roofWidth = d.number(body, at, "roofWidth", 0.2f, 1.2f, 0.8f);
  if (d.has(body, "features")) {
    const Json& f = d.array(body, at, "features");
    for (size_t i = 0; i < f.size(); ++i) {
      const std::string where = at + "/features/" + std::to_string(i);
      if (!f[i].is_string()) d.fail(where, "must be a string");
      const std::string name = f[i].get<std::string>();
      if (std::find(kFeatures.begin(), kFeatures.end(), name) == kFeatures.end())
        d.fail(where, "\"" + name + "\" is not a known feature");
      b.features.push_back(name);
    }
  }
  // -1 lies outside the range a file may give and so marks a car without an upright screen; the
  // modeller draws one only above 0.
  b.screen = d.number(body, at, "screen", 0, 1, -1);
  if (d.has(body, "cockpit")) {
    const Json& c = d.array(body, at, "cockpit", 2, 2);
    // The type is tested before the value is read, because get<float>() on a string or an object
    // would throw an error of the JSON library without this file's path in it.
    for (size_t i = 0; i < 2; ++i)
      if (!c[i].is_number() || !(c[i].get<float>() >= 0 && c[i].get<float>() <= 1))
        d.fail(at + "/cockpit/" + std::to_string(i), "must be a number within [0, 1]");
    b.cockpit = {c[0].get<float>(), c[1].get<float>()};
    // The modeller takes an end greater than the start as the sign that there is a cockpit, so an
    // equal or reversed pair is refused here rather than silently drawn as none.
    if (b.cockpit.y <= b.cockpit.x) d.fail(at + "/cockpit/1", "must be greater than the start");
  }
  b.lamps =
      d.has(body, "lamps") ? oneOf(d, body, at, "lamps", {"round", "square", "slim"}) : "round";
  return v;
}

}  // namespace

bool BodyShape::has(const char* f) const {
  return std::find(features.begin(), features.end(), f) != features.end();
}

std::vector<VehicleSpec> loadVehicleCatalogue(const std::filesystem::path& dir) {
  const auto files = content::jsonFilesIn(dir);
  // The right number of files, each with a label of its own, means that no label of the game is
  // left without a vehicle. This check and the one on `seen` below are needed together.
  if (files.size() != static_cast<size_t>(kVehicleCount))
    throw ContentError(dir.string(), "",
                       "must hold " + std::to_string(kVehicleCount) + " vehicle files, holds " +
                           std::to_string(files.size()));
  std::vector<VehicleSpec> out;
  std::set<int> seen;
  for (const auto& file : files) {
    const Document d = Document::load(file);
    VehicleSpec v = readVehicle(d);
    if (!seen.insert(v.labelNumber).second)
      d.fail("/label", "\"" + v.label + "\" is already used by another file");
    out.push_back(std::move(v));
  }
  return out;
}

// Read on the first call and kept until the program ends. The language lets one thread do this
// while others wait, and if loading throws, the next call tries again.
const std::vector<VehicleSpec>& vehicleCatalogue() {
  static const std::vector<VehicleSpec> cars =
      loadVehicleCatalogue(content::contentDir() / "vehicles");
  return cars;
}

// Returns -1 for a number no vehicle carries, so the result has to be checked before it is used as
// an index.
int catalogueIndexOfLabel(int labelNumber) {
  const auto& cars = vehicleCatalogue();
  for (int i = 0; i < kVehicleCount; ++i)
    if (cars[static_cast<size_t>(i)].labelNumber == labelNumber) return i;
  return -1;
}

}  // namespace scenes
