// What a venue load keeps for the next: a load that replays the kept scenery and shift points
// puts the same scene together as one made from nothing, and a replay that has gone out of step
// leaves meshes out with a line in the log rather than drawing the wrong ones.
#include "scenes/venue_cache.hpp"

#include <gtest/gtest.h>

#include <iomanip>
#include <map>
#include <sstream>
#include <typeinfo>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/render.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "scenes/build_list.hpp"
#include "scenes/venue.hpp"
#include "scenes/venue_data.hpp"
#include "scenes/venue_mesh.hpp"

namespace {

// FNV-1a over raw bytes: the meshes are compared by content, not by which copy is drawn.
template <class T>
uint64_t digest(const std::vector<T>& v, uint64_t h = 1469598103934665603ull) {
  const auto* p = reinterpret_cast<const unsigned char*>(v.data());
  for (size_t i = 0; i < v.size() * sizeof(T); ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

void describe(std::ostream& out, const engine::Material& m) {
  out << " mat " << m.name << " " << m.color.x << "," << m.color.y << "," << m.color.z << ","
      << m.color.w << " " << m.pattern << " " << m.emissive << m.unlit;
  std::map<std::string, float> floats(m.floats.begin(), m.floats.end());
  for (const auto& [k, v] : floats) out << " " << k << "=" << v;
}

// One line per object in creation order: what scripts find it by, where it stands, and what
// its components draw and drive with.
std::vector<std::string> describe(const engine::Scene& s) {
  std::vector<std::string> lines;
  for (const auto& o : s.objects()) {
    std::ostringstream out;
    out << std::setprecision(9);  // every float to its last bit
    const engine::Transform& t = o->transform();
    const engine::Vec3 p = t.localPosition(), sc = t.localScale();
    const engine::Quat q = t.localRotation();
    out << o->name() << " [" << o->tag() << "] " << o->activeSelf() << " parent "
        << (t.parent() ? t.parent()->gameObject().name() : "-") << " at " << p.x << "," << p.y
        << "," << p.z << " " << q.w << "," << q.x << "," << q.y << "," << q.z << " " << sc.x << ","
        << sc.y << "," << sc.z;
    for (const auto& c : o->components()) {
      out << " | " << typeid(*c).name();
      if (auto* r = dynamic_cast<const engine::MeshRenderer*>(c.get())) {
        out << " " << r->enabled() << r->castShadows;
        if (r->mesh)
          out << " mesh " << r->mesh->name << " " << r->mesh->positions.size() << " "
              << digest(r->mesh->indices,
                        digest(r->mesh->uvs, digest(r->mesh->normals, digest(r->mesh->positions))));
        if (r->sharedMaterial()) describe(out, *r->sharedMaterial());
      } else if (auto* l = dynamic_cast<const engine::Light*>(c.get())) {
        out << " " << static_cast<int>(l->type) << " " << l->intensity << " " << l->range;
      } else if (auto* v = dynamic_cast<engine::VehicleController*>(c.get())) {
        out << " " << v->spec.mass << " " << v->spec.maxRpm;
        for (int g = 1; g <= v->gearCount(); ++g) out << " " << v->bestShiftRpmOf(g);
      }
    }
    lines.push_back(out.str());
  }
  return lines;
}

void expectSameScene(const std::vector<std::string>& want, const std::vector<std::string>& got,
                     const std::string& what) {
  ASSERT_EQ(want.size(), got.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(want[i], got[i]) << what << ", object " << i;
}

TEST(VenueCache, AReplayedLoadBuildsTheSameSceneAsAFreshOne) {
  engine::Engine kept(scenes::gameBuildList());
  for (int v = 1; v <= scenes::kVenueCount; ++v) {
    const std::string name = "v" + std::to_string(v);
    engine::BuildList fresh;
    fresh.add(name, [v](engine::Scene& s) { scenes::buildVenue(s, v); });
    engine::Engine plain(std::move(fresh));
    ASSERT_TRUE(plain.loadSceneNow(name));
    const auto want = describe(*plain.activeScene());

    // The first load of a venue keeps its scenery, the second replays it; then another venue's
    // takes its place.
    for (const char* load : {"recorded", "replayed"}) {
      ASSERT_TRUE(kept.loadSceneNow(name));
      expectSameScene(want, describe(*kept.activeScene()), name + " " + load);
    }
    EXPECT_FALSE(kept.log().contains("scenery: no kept mesh")) << name;
  }
}

TEST(VenueCache, AReplayOutOfStepLeavesTheMeshOutAndSaysSo) {
  engine::BuildList list;
  list.add("s", [](engine::Scene& s) {
    auto red = engine::makeMaterial("Red", {1, 0, 0, 1});
    auto blue = engine::makeMaterial("Blue", {0, 0, 1, 1});
    scenes::MergedMeshes record;
    scenes::MeshMerger first(&record);
    first.box(red, {0, 0, 0}, {1, 1, 1});
    first.box(blue, {2, 0, 0}, {1, 1, 1});
    first.build(s, nullptr, "A");
    ASSERT_EQ(record.meshes().size(), 2u);

    // The replay draws with the materials in the other order: neither kept mesh is due.
    scenes::MergedMeshes replay(record.meshes());
    scenes::MeshMerger second(&replay);
    second.box(blue, {2, 0, 0}, {1, 1, 1});
    second.box(red, {0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(second.build(s, nullptr, "B"), 2);
    EXPECT_FALSE(replay.inStep());
    for (const char* n : {"BBlue", "BRed"}) {
      engine::GameObject* o = s.findAny(n);
      ASSERT_NE(o, nullptr) << n;
      EXPECT_EQ(o->getComponent<engine::MeshRenderer>()->mesh, nullptr) << n;
    }

    // In step, but short of the kept meshes: not in step either.
    scenes::MergedMeshes partial(record.meshes());
    scenes::MeshMerger third(&partial);
    third.box(red, {0, 0, 0}, {1, 1, 1});
    third.build(s, nullptr, "A");
    EXPECT_FALSE(partial.inStep());
  });
  engine::Engine e(std::move(list));
  ASSERT_TRUE(e.loadSceneNow("s"));
  EXPECT_TRUE(e.log().contains("scenery: no kept mesh for BBlue"));
}

}  // namespace
