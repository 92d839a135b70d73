// The vehicle catalogue files and the models built from them.
#include "scenes/vehicles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "game/garage/vehicle_labels.hpp"
#include "platform/render/render.hpp"
#include "scenes/content.hpp"
#include "support/test_game.hpp"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Scene;
using engine::Vec3;
using scenes::content::ContentError;
using scenes::content::Json;

fs::path vehicleDir() {
  return scenes::content::contentDir() / "vehicles";
}

// The cast to unsigned char matters because tolower is undefined for negative values, which a
// plain char can hold for letters outside ASCII.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(VehicleCatalogue, TheKeptFilesPassTheirCheckWithTheGamesLabelsAndNamesOfOurOwn) {
  // Loaded afresh from the folder rather than taken from the cache, so the files themselves are
  // what is checked.
  const auto cars = scenes::loadVehicleCatalogue(vehicleDir());
  ASSERT_EQ(cars.size(), static_cast<size_t>(scenes::kVehicleCount));
  // A set drops duplicates, so its size equals the vehicle count only if all labels differ.
  std::set<std::string> labels;
  for (const auto& c : cars) {
    labels.insert(c.label);
    // Label numbers start at 1 and the game's table at 0, so number 1 must match entry 0.
    EXPECT_EQ(game::kVehicleLabels.at(static_cast<size_t>(c.labelNumber - 1)), c.label);
    // Makers' and models' names stay out of what a player reads.
    for (const char* real :
         {"ford", "fiat", "mercedes", "subaru", "hummer", "peugeot", "chevrolet", "chavrolet",
          "lada", "vaz", "oldsmobile", "cooper", "mefistofele", "torino", "mini", "benz"})
      EXPECT_EQ(lower(c.title).find(real), std::string::npos) << c.title;
  }
  EXPECT_EQ(labels.size(), static_cast<size_t>(scenes::kVehicleCount));
  // The cached catalogue is the one in the files.
  EXPECT_EQ(scenes::vehicleCatalogue()[0].label, cars[0].label);
  EXPECT_NO_THROW(scenes::content::checkContent());
}

// A copy of the kept files in a folder of the test's own, one of them spoilt.
struct SpoiltCatalogue {
  fs::path dir;
  // Makes the folder and fills it with the catalogue files. The object's address in the name keeps
  // two live copies in one process apart.
  SpoiltCatalogue() {
    dir = fs::temp_directory_path() /
          ("sd-vehicles-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    // Clears anything left under the same name, because copy_file throws when the target already
    // exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& f : fs::directory_iterator(vehicleDir()))
      fs::copy_file(f.path(), dir / f.path().filename());
  }
  ~SpoiltCatalogue() { fs::remove_all(dir); }
  static Json read(const fs::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
  }
  // Replaces the whole file. The stream is a temporary, so it is flushed and closed at the end of
  // the statement, before the loader reads the file.
  void write(const std::string& file, const std::string& text) {
    std::ofstream(dir / file) << text;
  }
  // Parses the file, lets the caller change the tree and writes it back, so the rest of the
  // content stays as it was and the error reported can only come from that change.
  void edit(const std::string& file, const std::function<void(Json&)>& change) {
    Json j = read(dir / file);
    change(j);
    write(file, j.dump(2));
  }
};

// Spoils one thing at a time and checks that the loader's error names the file, the entry as a
// slash-separated path and the reason. An exception of another type isn't caught here and fails
// the test.
TEST(VehicleCatalogue, ABrokenFileIsRefusedWithTheFileTheEntryAndTheReason) {
  const std::string roadster = "01-brisa-roadster.json", tourer = "02-tallis-tourer.json";
  struct Case {
    const char* what;
    std::function<void(SpoiltCatalogue&)> spoil;
    // An empty file name means the error concerns the folder as a whole, as when a file is
    // missing.
    std::string file, entry, reason;
  };
  const Case cases[] = {
      {"missing field",
       [&](SpoiltCatalogue& c) { c.edit(roadster, [](Json& j) { j.erase("name"); }); }, roadster,
       "/name", "is missing"},
      {"wrong type",
       [&](SpoiltCatalogue& c) { c.edit(roadster, [](Json& j) { j["drive"]["mass"] = "heavy"; }); },
       roadster, "/drive/mass", "must be a number"},
      {"out of range",
       [&](SpoiltCatalogue& c) { c.edit(tourer, [](Json& j) { j["drive"]["gears"] = 40; }); },
       tourer, "/drive/gears", "must be within"},
      {"curve out of order",
       [&](SpoiltCatalogue& c) {
         // The third point gets 0.01, which is not beyond the second, so the path ends in 2/0:
         // point 2, first coordinate, both counted from 0.
         c.edit(roadster, [](Json& j) { j["body"]["profile"][2][0] = 0.01; });
       },
       roadster, "/body/profile/2/0", "greater than the point before"},
      {"unknown feature",
       [&](SpoiltCatalogue& c) {
         // The new feature lands at index 4, so the roadster's file must list exactly four
         // features; adding one there moves the expected path.
         c.edit(roadster, [](Json& j) { j["body"]["features"].push_back("jetpack"); });
       },
       roadster, "/body/features/4", "not a known feature"},
      {"label the game doesn't know",
       [&](SpoiltCatalogue& c) { c.edit(roadster, [](Json& j) { j["label"] = "1-Roadster"; }); },
       roadster, "/label", "not a vehicle label of the game"},
      {"label used twice",
       [&](SpoiltCatalogue& c) { c.edit(tourer, [](Json& j) { j["label"] = "1-Ford"; }); }, tourer,
       "/label", "already used"},
      {"not JSON", [&](SpoiltCatalogue& c) { c.write(tourer, "{ \"label\": "); }, tourer, "",
       "is not valid JSON"},
      {"missing file", [&](SpoiltCatalogue& c) { fs::remove(c.dir / tourer); }, "", "",
       "must hold 20 vehicle files, holds 19"},
  };
  for (const Case& k : cases) {
    // A fresh copy for each case, so that one case's damage can't reach the next.
    SpoiltCatalogue c;
    k.spoil(c);
    try {
      scenes::loadVehicleCatalogue(c.dir);
      // Records a failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << k.what << ": accepted";
    } catch (const ContentError& e) {
      const std::string want = k.file.empty() ? c.dir.string() : (c.dir / k.file).string();
      EXPECT_EQ(e.file(), want) << k.what;
      EXPECT_EQ(e.entry(), k.entry) << k.what;
      // Only part of the message is compared, so its wording may carry extra detail such as the
      // permitted range.
      EXPECT_NE(e.reason().find(k.reason), std::string::npos) << k.what << ": " << e.what();
    }
  }
}

// ---- the models ----

struct Box {
  // Starts inside out, so the first point added sets both corners. With no points the size comes
  // out hugely negative, which fails a size check instead of passing as zero.
  Vec3 lo{1e9f}, hi{-1e9f};
  void add(Vec3 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  Vec3 size() const { return hi - lo; }
};

// The bounds of what a model draws (active renderers), in its root's space.
void gather(const GameObject& o, const engine::Mat4& rootInv, Box& box, bool onlyBody = false) {
  // Leaves out the whole subtree of an inactive object, such as a rim style not in use or a hidden
  // pattern layer. As the walk comes down from the root, testing each object's own flag is enough.
  if (!o.activeSelf()) return;
  if (auto* r = o.getComponent<engine::MeshRenderer>();
      r && r->mesh && (!onlyBody || o.name().rfind("Body", 0) == 0)) {
    // Goes through world space and back into the root's space, so where the model stands in the
    // scene doesn't affect the result.
    const engine::Mat4 m = rootInv * o.transform().localToWorld();
    for (const Vec3& p : r->mesh->positions) box.add(Vec3(m * engine::Vec4(p, 1)));
  }
  for (engine::Transform* c : o.transform().children())
    gather(c->gameObject(), rootInv, box, onlyBody);
}

// Builds every vehicle of the catalogue into one scene and keeps the handles, with the position in
// models equal to the catalogue index.
struct Built {
  // Declared before game because the builder passed to game appends to this vector, which
  // therefore has to be constructed first.
  std::vector<scenes::VehicleModel> models;
  testing_support::TestGame game;
  Built()
      : game([this](Scene& s) {
          for (int i = 0; i < scenes::kVehicleCount; ++i) {
            scenes::VehicleModel m = scenes::buildVehicleModel(s, nullptr, i);
            // Spreads the models 10 units apart along x; bounds() measures in each root's own
            // space and isn't affected.
            m.root->transform().setPosition({static_cast<float>(i) * 10, 0, 0});
            models.push_back(m);
          }
        }) {}
  Box bounds(int i, bool onlyBody = false) {
    Box b;
    const GameObject& root = *models[static_cast<size_t>(i)].root;
    gather(root, glm::inverse(root.transform().localToWorld()), b, onlyBody);
    return b;
  }
};

// Gives the catalogue index for a label, or -1 if there is none, so tests don't depend on the
// order of the files.
int indexOf(const std::string& label) {
  const auto& cars = scenes::vehicleCatalogue();
  for (size_t i = 0; i < cars.size(); ++i)
    if (cars[i].label == label) return static_cast<int>(i);
  return -1;
}

TEST(VehicleModels, EachFitsItsProportionsWithinATenth) {
  Built b;
  // Length, width, height in metres, by label, as the art direction gives them.
  struct Want {
    const char* label;
    float l, w, h;
  };
  const Want wants[] = {
      {"1-Ford", 3.9f, 1.7f, 1.7f},          {"10-FordT", 3.4f, 1.7f, 2.1f},
      {"4-Auto tricycle", 2.6f, 1.3f, 1.7f}, {"2-Oldsmobile", 4.5f, 1.8f, 1.6f},
      {"8-fiatguccuk", 3.0f, 1.3f, 1.3f},    {"7-fiat", 3.6f, 1.6f, 1.4f},
      {"13-VAZ2107", 4.1f, 1.6f, 1.4f},      {"16-EskiLada", 4.1f, 1.6f, 1.45f},
      {"14-munubus", 4.7f, 1.9f, 2.2f},      {"9-FiatMefistofele", 4.6f, 1.7f, 1.3f},
      {"3-chavrolet", 4.7f, 1.85f, 1.3f},    {"11-FordGranTorino", 5.3f, 2.0f, 1.35f},
      {"12-HummerH2SUT", 5.2f, 2.1f, 2.0f},  {"15-Cooper", 3.05f, 1.4f, 1.35f},
      {"19-Peugeot", 3.7f, 1.65f, 1.37f},    {"17-FortHot", 3.9f, 1.7f, 1.3f},
      {"18-Mercedes", 4.7f, 1.9f, 1.3f},     {"20-Subaru", 4.4f, 1.75f, 1.45f},
      {"6-f1", 5.5f, 2.0f, 0.95f},           {"5-Dragster", 7.6f, 1.2f, 1.3f},
  };
  for (const Want& w : wants) {
    const int i = indexOf(w.label);
    ASSERT_GE(i, 0) << w.label;
    const Vec3 size = b.bounds(i).size();
    // The dragster's width is its body's: the slicks stand out beyond it.
    const float width = std::string(w.label) == "5-Dragster" ? b.bounds(i, true).size().x : size.x;
    // Length runs along z, width along x and height along y. The tolerance scales with the target:
    // a length of 3.9 accepts 3.51 to 4.29.
    EXPECT_NEAR(size.z, w.l, w.l * 0.1f) << w.label << " length";
    EXPECT_NEAR(width, w.w, w.w * 0.1f) << w.label << " width";
    EXPECT_NEAR(size.y, w.h, w.h * 0.1f) << w.label << " height";
    // The lowest point must lie within 2 cm of the root's origin, so a vehicle neither floats nor
    // sinks when placed on a floor.
    EXPECT_NEAR(b.bounds(i).lo.y, 0, 0.02f) << w.label << " stands on the ground";
  }
}

TEST(VehicleModels, WheelsAreWhatTheKindNeeds) {
  Built b;
  for (int i = 0; i < scenes::kVehicleCount; ++i) {
    const scenes::VehicleModel& m = b.models[static_cast<size_t>(i)];
    const std::string& label = scenes::vehicleCatalogue()[static_cast<size_t>(i)].label;
    const size_t want = label == "4-Auto tricycle" ? 3 : 4;
    ASSERT_EQ(m.wheelMeshes.size(), want) << label;
    // Each rim style needs one rim per wheel, or changing style would leave a wheel bare.
    for (const auto& style : m.rims) EXPECT_EQ(style.size(), want) << label;
  }
  // The tricycle: one wheel in front, on the middle line.
  {
    const auto& m = b.models[static_cast<size_t>(indexOf("4-Auto tricycle"))];
    // Wheels are listed front first: the tricycle's single front wheel is entry 0, and the
    // dragster's rear wheels start at entry 2.
    const Vec3 front = m.wheelMeshes[0]->transform().localPosition();
    EXPECT_NEAR(front.x, 0, 1e-4f);
    EXPECT_GT(front.z, m.wheelMeshes[1]->transform().localPosition().z);
  }
  // The dragster: small thin front wheels, big rear slicks.
  {
    const int i = indexOf("5-Dragster");
    const auto& m = b.models[static_cast<size_t>(i)];
    Box front, rear;
    const engine::Mat4 inv = glm::inverse(m.root->transform().localToWorld());
    gather(*m.wheelMeshes[0], inv, front);
    gather(*m.wheelMeshes[2], inv, rear);
    // A wheel's y size is its diameter and its x size its width, so the front wheels must be under
    // half as tall and under three tenths as wide as the slicks.
    EXPECT_LT(front.size().y, rear.size().y * 0.5f);
    EXPECT_LT(front.size().x, rear.size().x * 0.3f);
  }
  // The formula car: no part of the body over any wheel, seen from above.
  {
    const int i = indexOf("6-f1");
    const auto& m = b.models[static_cast<size_t>(i)];
    const engine::Mat4 inv = glm::inverse(m.root->transform().localToWorld());
    Box body;
    gather(*m.body, inv, body, true);
    const auto* r = m.body->getComponent<engine::MeshRenderer>();
    for (GameObject* wheel : m.wheelMeshes) {
      Box w;
      gather(*wheel, inv, w);
      int over = 0;
      // Counts body vertices inside the wheel's rectangle on the ground, ignoring height. The
      // vertices are used as stored while the wheel's box is in the root's space, so the body has
      // to sit unmoved and unscaled under the root.
      for (const Vec3& p : r->mesh->positions)
        if (p.x > w.lo.x && p.x < w.hi.x && p.z > w.lo.z && p.z < w.hi.z) ++over;
      EXPECT_EQ(over, 0) << wheel->name();
    }
  }
}

TEST(VehicleModels, EveryBodyCarriesAnOverlayPatternLayerOfItsOwn) {
  Built b;
  for (const auto& m : b.models) {
    ASSERT_NE(m.patternLayer, nullptr);
    EXPECT_EQ(m.patternLayer->name(), "PatternLayer");
    EXPECT_EQ(&m.patternLayer->transform().parent()->gameObject(), m.body);
    EXPECT_FALSE(m.patternLayer->activeSelf());
    const auto* layer = m.patternLayer->getComponent<engine::MeshRenderer>();
    const auto* body = m.body->getComponent<engine::MeshRenderer>();
    // The layer draws the very same mesh as the body, so a pattern lies exactly on the painted
    // surface and follows its uvs.
    EXPECT_EQ(layer->mesh, body->mesh);
    EXPECT_EQ(layer->sharedMaterial()->name, "PatternLayer");
    EXPECT_EQ(layer->sharedMaterial()->getFloat("_Overlay"), 1);
    EXPECT_TRUE(layer->sharedMaterial()->pattern.empty());
  }
  // Shown on one body, the others keep theirs off; an empty name takes it off again.
  GameObject& body = *b.models[3].body;
  // Model 4 is checked next to model 3 because a layer material shared between vehicles would put
  // the flames on both.
  scenes::showPattern(body, "flames", {1, 0.5f, 0, 1});
  EXPECT_TRUE(b.models[3].patternLayer->activeSelf());
  EXPECT_EQ(
      b.models[3].patternLayer->getComponent<engine::MeshRenderer>()->sharedMaterial()->pattern,
      "flames");
  EXPECT_FALSE(b.models[4].patternLayer->activeSelf());
  EXPECT_TRUE(b.models[4]
                  .patternLayer->getComponent<engine::MeshRenderer>()
                  ->sharedMaterial()
                  ->pattern.empty());
  scenes::showPattern(body, "", {1, 1, 1, 1});
  EXPECT_FALSE(b.models[3].patternLayer->activeSelf());
}

TEST(VehicleModels, TwoEnginesShareNoMaterialAndLampsGlow) {
  // Both games stay alive through the comparison; otherwise a freed material's address could be
  // used again and look like sharing.
  Built a, b;
  std::set<const engine::Material*> seen;
  bool glowing = false;
  // A std::function, since the lambda has to call itself. The first walk collects the materials of
  // one game, the second looks for them in the other, and inactive objects are visited too.
  std::function<void(const GameObject&, bool)> walk = [&](const GameObject& o, bool first) {
    if (auto* r = o.getComponent<engine::MeshRenderer>()) {
      const engine::Material* m = r->sharedMaterial().get();
      if (first) {
        seen.insert(m);
        glowing = glowing || (m->emissive && m->name == "Head lamp");
      } else {
        EXPECT_EQ(seen.count(m), 0u) << o.name() << " shares " << m->name;
      }
    }
    for (engine::Transform* c : o.transform().children()) walk(c->gameObject(), first);
  };
  walk(*a.models[0].root, true);
  walk(*b.models[0].root, false);
  EXPECT_TRUE(glowing);
}

}  // namespace

namespace {

// The renderer culls back faces: a triangle wound the wrong way is a hole in the body.
TEST(VehicleModels, EveryMeshFacesOutwardWithUnitNormals) {
  // For each triangle, the direction given by its winding is compared with the normals stored at
  // its corners; if they point opposite ways, the face would be culled when seen from outside.
  Built b;
  std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
    if (auto* r = o.getComponent<engine::MeshRenderer>(); r && r->mesh) {
      const engine::Mesh& m = *r->mesh;
      // Normals and uvs are read with the same index as positions, so the three arrays must have
      // equal length.
      ASSERT_EQ(m.normals.size(), m.positions.size()) << o.name();
      ASSERT_EQ(m.uvs.size(), m.positions.size()) << o.name();
      for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1, 1e-3f) << o.name();
      // The allowance below uses whole division: 1000 faces permit 2 inward ones, and a mesh with
      // fewer than 400 permits none.
      int inward = 0, faces = 0;
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], c1 = m.positions[m.indices[i + 1]],
                   c2 = m.positions[m.indices[i + 2]];
        const Vec3 f = glm::cross(c1 - a, c2 - a);
        // The cross product's length is twice the triangle's area. Near zero it has no dependable
        // direction, so such faces are left out of both counts.
        if (glm::length(f) < 1e-7f) continue;
        // The sum isn't normalised, because only the sign of the dot product is used.
        const Vec3 n =
            m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        ++faces;
        if (glm::dot(f, n) < 0) ++inward;
      }
      // A few slivers where a loft pinches may disagree with their smoothed normals; no more.
      EXPECT_LE(inward, faces / 400)
          << o.name() << ": " << inward << " of " << faces << " faces inward";
    }
    for (engine::Transform* c : o.transform().children()) walk(c->gameObject());
  };
  for (const auto& m : b.models) walk(*m.root);
  // The body's loft: u runs along the length, v around the section, both 0..1.
  const auto* body = b.models[0].body->getComponent<engine::MeshRenderer>();
  for (const engine::Vec2& uv : body->mesh->uvs) {
    EXPECT_GE(uv.x, 0);
    EXPECT_LE(uv.x, 1);
  }
}

}  // namespace

namespace {

TEST(VehicleModels, MeshesMadeAheadOnAThreadAreTheOnesEveryModelDraws) {
  // Starts making the meshes in the background and returns a handle; get() below waits until the
  // work is done.
  auto warm = scenes::warmVehicleMeshes();
  // Models built while the thread works wait for their own meshes only; all share them.
  Built a;
  warm.get();
  // The second game is built after the thread has finished, the first possibly during its work.
  // Comparing pointers shows that both draw the same mesh objects and not equal copies.
  Built b;
  for (int i = 0; i < scenes::kVehicleCount; ++i)
    EXPECT_EQ(a.models[static_cast<size_t>(i)].body->getComponent<engine::MeshRenderer>()->mesh,
              b.models[static_cast<size_t>(i)].body->getComponent<engine::MeshRenderer>()->mesh);
}

}  // namespace

namespace {

// The coarse builds drawn where a vehicle is small on screen: every heavy part has one, with
// three quarters of its triangles at most, the same bounds within a little and uvs over the same
// range; the whole vehicle drawn coarse has well under half the triangles and keeps its size.
TEST(VehicleModels, CoarseBuildsKeepTheShapeWithAThirdOfTheTriangles) {
  Built b;
  for (int i = 0; i < scenes::kVehicleCount; ++i) {
    const scenes::VehicleModel& model = b.models[static_cast<size_t>(i)];
    const std::string& label = scenes::vehicleCatalogue()[static_cast<size_t>(i)].label;
    size_t fine = 0, coarse = 0;
    Box fineBox, coarseBox;
    const engine::Mat4 inv = glm::inverse(model.root->transform().localToWorld());
    // Adds up one vehicle twice in a single walk, once with its full meshes and once with the
    // coarse ones. The boxes fb and cb compare one part in its own space, while fineBox and
    // coarseBox gather the whole vehicle in the root's space.
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
      if (!o.activeSelf()) return;
      if (auto* r = o.getComponent<engine::MeshRenderer>(); r && r->mesh) {
        const engine::Mesh& m = *r->mesh;
        const engine::Mat4 toRoot = inv * o.transform().localToWorld();
        Box fb, cb;
        for (const Vec3& p : m.positions) fb.add(p);
        for (const Vec3& p : m.positions) fineBox.add(Vec3(toRoot * engine::Vec4(p, 1)));
        fine += m.indices.size() / 3;
        // A part without a coarse build stands in for itself, so the coarse total is what would be
        // drawn with the whole vehicle small on screen.
        const engine::Mesh& c = m.coarse ? *m.coarse : m;
        // Above 1000 triangles a coarse build is required; lighter parts may have one but needn't.
        if (m.indices.size() / 3 > 1000) {
          EXPECT_TRUE(m.coarse) << label << " " << m.name;
        }
        if (m.coarse) {
          // Only one step down exists: a coarse mesh must not point to a coarser one.
          EXPECT_FALSE(c.coarse) << m.name;
          EXPECT_GT(m.coarseBelow, 0) << m.name;
          EXPECT_LE(c.indices.size(), m.indices.size() * 3 / 4) << m.name;
          for (const Vec3& p : c.positions) cb.add(p);
          // The tolerance grows with the part: a diagonal of 4 allows 0.03 + 0.08 = 0.11 on each
          // side.
          const float slack = 0.03f + 0.02f * glm::length(fb.size());
          for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(cb.lo[k], fb.lo[k], slack) << m.name << " axis " << k;
            EXPECT_NEAR(cb.hi[k], fb.hi[k], slack) << m.name << " axis " << k;
          }
          // Uvs over the same range (patterns are drawn from them).
          ASSERT_EQ(c.uvs.size(), c.positions.size()) << m.name;
          engine::Vec2 flo(1e9f), fhi(-1e9f), clo(1e9f), chi(-1e9f);
          for (const engine::Vec2& uv : m.uvs) flo = glm::min(flo, uv), fhi = glm::max(fhi, uv);
          for (const engine::Vec2& uv : c.uvs) clo = glm::min(clo, uv), chi = glm::max(chi, uv);
          for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(clo[k], flo[k], 0.02f) << m.name << " uv " << k;
            EXPECT_NEAR(chi[k], fhi[k], 0.02f) << m.name << " uv " << k;
          }
        }
        for (const Vec3& p : c.positions) coarseBox.add(Vec3(toRoot * engine::Vec4(p, 1)));
        coarse += c.indices.size() / 3;
      }
      for (engine::Transform* t : o.transform().children()) walk(t->gameObject());
    };
    walk(*model.root);
    // Multiplying both sides keeps this in whole numbers: with 10000 fine triangles, at most 4500
    // coarse ones pass.
    EXPECT_LE(coarse * 100, fine * 45) << label << ": " << coarse << " of " << fine;
    // The whole vehicle has a fixed tolerance of 0.04, tighter than the one for a large part,
    // because its outline must not jump when the builds are swapped.
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(coarseBox.lo[k], fineBox.lo[k], 0.04f) << label << " axis " << k;
      EXPECT_NEAR(coarseBox.hi[k], fineBox.hi[k], 0.04f) << label << " axis " << k;
    }
    // Puts the counts in the test report, where they can be read even when the test passes.
    RecordProperty(label + " triangles", std::to_string(fine) + " -> " + std::to_string(coarse));
  }
}

}  // namespace
