/*
 * Builds the fixed world of one venue and returns the objects that other code needs to reach.
 * Static parts go as simple shapes into three mergers, near, far and glow, which become meshes at
 * the end; parts with a state of their own get separate objects. buildVenueWorld() either scatters
 * the scenery or restores what keepScatter() saved of it, then adds the start and finish equipment
 * in both cases. Palette, random generator and mesh list are shared by these steps, so a replay
 * must ask for its merged meshes in the order of the recording.
 */
#include "scenes/venue_world.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/physics/physics.hpp"
#include "platform/render/render.hpp"
#include "scenes/venue.hpp"
#include "scenes/venue_landmarks.hpp"
#include "scenes/venue_props.hpp"

namespace scenes {

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Scene;
using engine::Vec3;
using engine::Vec4;

constexpr float kTreeZ = kCarLength / 2 + 2;  // the start tree, just ahead of the noses
constexpr float kRunOff = 160;                // strip after the farthest finish

// Gives the part an object and mesh of its own instead of merging it. The mesh does not pass
// through MergedMeshes, so calls to this can move without upsetting a replay.
GameObject& box(Scene& s, const std::string& name, GameObject* parent, Vec3 pos, Vec3 size,
                const engine::MaterialPtr& m) {
  GameObject& o = s.createObject(name, parent);
  o.transform().setLocalPosition(pos);
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = engine::makeBoxMesh(size);
  r.setMaterial(m);
  return o;
}

engine::Light& pointLight(GameObject& o, Vec3 colour, float intensity, float range) {
  auto& l = o.addComponent<engine::Light>();
  l.type = engine::Light::Type::Point;
  l.color = colour;
  l.intensity = intensity;
  l.range = range;
  return l;
}

// Seven-segment digits in the x-y plane facing -z (toward the cars), left to right along +x.
void digits(MeshMerger& m, const engine::MaterialPtr& ink, Vec3 centre, float height,
            const std::string& text) {
  // Bit i of an entry switches on parts[i] below, so the two tables must keep the same order.
  static const std::array<uint8_t, 10> kSegs{0x3f, 0x06, 0x5b, 0x4f, 0x66,
                                             0x6d, 0x7d, 0x07, 0x7f, 0x6f};
  const float w = height * 0.55f, t = height * 0.14f, gap = height * 0.25f;
  // There is no gap after the last figure. For "100" at height 0.8, w is 0.44 and the gap 0.2, so
  // total is 3 * 0.64 - 0.2 = 1.72 and the first figure is centred 0.64 left of the centre.
  const float total = static_cast<float>(text.size()) * (w + gap) - gap;
  float x = centre.x - total / 2 + w / 2;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      const uint8_t seg = kSegs[static_cast<size_t>(c - '0')];
      const float h2 = height / 2;
      // a b c d e f g
      const std::array<std::array<float, 4>, 7> parts{{{0, h2, w, t},
                                                       {w / 2, h2 / 2, t, h2},
                                                       {w / 2, -h2 / 2, t, h2},
                                                       {0, -h2, w, t},
                                                       {-w / 2, -h2 / 2, t, h2},
                                                       {-w / 2, h2 / 2, t, h2},
                                                       {0, 0, w, t}}};
      for (int i = 0; i < 7; ++i)
        if (seg & (1 << i)) {
          const auto& p = parts[static_cast<size_t>(i)];
          m.face(ink, {x + p[0], centre.y + p[1], centre.z}, {p[2], p[3], 0.05f}, {0, 0, -1});
        }
    }
    x += w + gap;
  }
}

std::string metres(float d) {
  // Rounds to the nearest whole metre, so 201.17 becomes 201 and 402.6 becomes 403.
  return std::to_string(static_cast<int>(std::lround(d)));
}

void applySky(Scene& s, const VenueData& v) {
  engine::RenderSettings& rs = s.renderSettings();
  rs.skyTop = v.skyTop;
  rs.skyHorizon = v.skyHorizon;
  rs.ambient = v.ambient;
  rs.fogColor = v.fogColour;
  rs.fogDensity = v.fogDensity;
  rs.groundColor = v.groundColour;
  rs.stars = v.stars;
  rs.clouds = v.clouds;
  rs.cloudColor = v.cloudColour;
  GameObject& sun = s.createObject("Sun");
  // The light points away from where the sun stands.
  sun.transform().setEulerAngles({v.sunElevation, v.sunDirection + 180, 0});
  auto& light = sun.addComponent<engine::Light>();
  light.color = v.sunColour;
  light.intensity = v.sunIntensity;
}

// Lays the base plane at y = -0.03 and the flat patches, raised pavement aside, between -0.02 and
// -0.01. Coplanar surfaces would flicker against each other, so a new layer needs a height of its
// own below the road's top at 0.
void ground(Scenery& sc, float total) {
  const VenueData& v = sc.venue;
  Palette& p = sc.paint;
  auto base = p.get("Ground", v.groundColour, 0.05f);
  auto second = p.get("Ground2", v.groundColour2, 0.05f);
  static const engine::MeshPtr plane = engine::makePlaneMesh({1, 1});
  sc.near.add(base, *plane, place({0, -0.03f, total / 2}, 0, {2400, 1, 2400}));
  // Takes edges rather than centre and size: x from 14 to 36 becomes a plane centred at 25 and 22
  // wide. Pass the smaller edge first, or the scale turns negative.
  auto strip = [&](const engine::MaterialPtr& m, float x0, float x1, float z0, float z1, float y) {
    sc.near.add(m, *plane, place({(x0 + x1) / 2, y, (z0 + z1) / 2}, 0, {x1 - x0, 1, z1 - z0}));
  };
  const float zA = -300, zB = total + 500;
  switch (v.ground) {
    case GroundKind::Sand:
      for (int i = 0; i < 40; ++i) {
        // Separate statements fix the order of the draws, which C++ does not promise among
        // function arguments; the same seed must give the same patches.
        float x = sc.rand.uniform(10, 160) * (i % 2 ? 1.0f : -1.0f);
        float z = sc.rand.uniform(-60, total + 100);
        float r = sc.rand.uniform(6, 22);
        sc.near.add(second, *plane,
                    place({x, -0.02f, z}, sc.rand.uniform(0, 90), {r * 1.8f, 1, r}));
      }
      break;
    case GroundKind::Grass: {
      // A verge, then the beach down to the sea on the right.
      strip(second, 14, 36, zA, zB, -0.02f);
      break;
    }
    case GroundKind::Pavement: {
      auto kerb = p.get("Kerb", Vec4(0.55f, 0.55f, 0.58f, 1), 0.1f);
      for (float side : {-1.0f, 1.0f}) {
        strip(second, side < 0 ? -16 : kRoadWidth / 2 + 0.3f,
              side < 0 ? -kRoadWidth / 2 - 0.3f : 16, zA, zB, 0.12f);
        sc.near.box(kerb, {side * (kRoadWidth / 2 + 0.2f), 0.07f, total / 2},
                    {0.3f, 0.14f, zB - zA});
      }
      break;
    }
    case GroundKind::Snow: {
      // Ploughed banks along both edges.
      for (float side : {-1.0f, 1.0f})
        for (float z = -60; z < total + 60; z += 24) {
          float h = sc.rand.uniform(0.5f, 1.1f);
          // Pieces 24.5 long at a step of 24 overlap by half a metre, which covers the joints
          // where heights and yaws differ. Each reaches 0.1 below zero, so its foot is hidden in
          // the ground.
          sc.near.box(second, {side * (kRoadWidth / 2 + 1.6f), h / 2 - 0.1f, z + 12},
                      {2.2f, h, 24.5f}, sc.rand.uniform(-1, 1));
        }
      break;
    }
    case GroundKind::Fields: {
      // Strips of crops side by side running away from the strip, in three shades.
      auto third = p.get("Ground3", glm::mix(v.groundColour, v.groundColour2, 0.5f) * 0.9f, 0.05f);
      auto ploughed = p.get("Ploughed", Vec3(0.42f, 0.30f, 0.18f), 0.05f);
      const engine::MaterialPtr crops[4] = {base, second, third, ploughed};
      for (float side : {-1.0f, 1.0f}) {
        float x = 12;
        // The left side starts one crop later, so the two sides do not run through the crops in
        // step; the 1.5 m added to x leaves a band of the base ground between strips.
        int k = side < 0 ? 1 : 0;
        while (x < 420) {
          float w = sc.rand.uniform(14, 26);
          strip(crops[k++ % 4], side < 0 ? -(x + w) : x, side < 0 ? -x : x + w, zA, zB, -0.02f);
          x += w + 1.5f;
        }
      }
      break;
    }
    case GroundKind::Airfield: {
      // The runway alongside, with its centre dashes and threshold bars.
      auto paintW = p.get("RunwayPaint", Vec4(0.92f, 0.92f, 0.9f, 1), 0.2f);
      strip(second, 55, 100, -120, total + 300, -0.015f);
      for (float z = -100; z < total + 280; z += 30) strip(paintW, 77, 78, z, z + 15, -0.01f);
      for (int i = 0; i < 8; ++i)
        strip(paintW, 58 + static_cast<float>(i) * 5, 60 + static_cast<float>(i) * 5, -110, -80,
              -0.01f);
      // Taxiway edge and the apron before the hangars.
      strip(second, -80, -30, 20, 420, -0.015f);
      break;
    }
    case GroundKind::Concrete: {
      auto joint = p.get("Joint", v.groundColour2, 0.05f);
      for (float z = -100; z < total + 200; z += 8)
        for (float side : {-1.0f, 1.0f})
          strip(joint, side < 0 ? -44 : kRoadWidth / 2, side < 0 ? -kRoadWidth / 2 : 44, z,
                z + 0.25f, -0.015f);
      break;
    }
    case GroundKind::Track: {
      // Neon edges along the strip.
      auto neon = p.get("TrackNeon", Vec4(0.2f, 1.2f, 1.5f, 1), 0.5f, 0, true);
      for (float side : {-1.0f, 1.0f})
        sc.near.box(neon, {side * (kRoadWidth / 2 + 0.6f), 0.05f, total / 2 - 30},
                    {0.18f, 0.1f, total + 60});
      strip(second, -40, 40, -60, total + 80, -0.02f);
      break;
    }
  }
}

// Paint is stacked by height: the asphalt ends at y = 0, rubber at 0.004, lane marks at 0.01 and
// the start line at 0.011, which therefore stays on top where it crosses the centre line.
void road(Scenery& sc, float total) {
  const VenueData& v = sc.venue;
  Palette& p = sc.paint;
  auto asphalt = p.get("Asphalt", v.roadColour, 0.12f);
  auto white = p.get("LinePaint", Vec4(0.95f, 0.95f, 0.92f, 1), 0.3f);
  auto yellow = p.get("LaneMark", Vec4(0.95f, 0.80f, 0.15f, 1), 0.3f);
  // Centre total / 2 - 30 with length total + 60 runs from z = -60 to z = total, leaving road
  // behind the start.
  sc.near.box(asphalt, {0, -0.01f, total / 2 - 30}, {kRoadWidth, 0.02f, total + 60});
  for (float z = 10; z < total; z += 12) sc.near.box(yellow, {0, 0.005f, z + 3}, {0.2f, 0.01f, 6});
  sc.near.box(yellow, {0, 0.005f, 2}, {0.2f, 0.01f, 16});
  for (float side : {-1.0f, 1.0f})
    sc.near.box(white, {side * (kRoadWidth / 2 - 0.3f), 0.005f, total / 2 - 30},
                {0.25f, 0.01f, total + 60});
  sc.near.box(white, {0, 0.006f, kCarLength / 2 + 0.1f}, {kRoadWidth, 0.01f, 0.5f});
  // Rubber laid down by launches: darkest at the line, fading out down the strip.
  const std::array<std::array<float, 2>, 4> spans{{{-4, 12}, {12, 30}, {30, 55}, {55, 90}}};
  for (size_t k = 0; k < spans.size(); ++k) {
    // Multiplies the road colour by 0.35, 0.52, 0.69 and 0.86, so the last span is close to bare
    // asphalt.
    const float shade = 0.35f + 0.17f * static_cast<float>(k);
    auto rubber = p.get("Rubber" + std::to_string(k), v.roadColour * shade, 0.25f);
    for (float lane : {-kLaneX, kLaneX})
      for (float tyre : {-0.78f, 0.78f})
        sc.near.box(rubber, {lane + tyre, 0.002f, (spans[k][0] + spans[k][1]) / 2},
                    {k == 0 ? 0.7f : 0.5f, 0.004f, spans[k][1] - spans[k][0]});
  }
}

// Stands with their crowd either side of the start, under a roof.
void grandstands(Scenery& sc) {
  const VenueData& v = sc.venue;
  Palette& p = sc.paint;
  auto concrete = p.get("StandConcrete", Vec4(0.52f, 0.52f, 0.55f, 1), 0.15f);
  auto seat = p.get("StandSeats", v.seatColour, 0.25f);
  auto roof = p.get("StandRoof", Vec4(0.80f, 0.82f, 0.85f, 1), 0.5f, 0.4f);
  auto steel = p.get("Steel", Vec4(0.55f, 0.57f, 0.6f, 1), 0.6f, 0.8f);
  // The venue must list at least one crowd colour: the seats pick from this list and the boards
  // take a remainder by its size.
  std::vector<engine::MaterialPtr> shirts;
  for (size_t i = 0; i < v.crowdColours.size(); ++i)
    shirts.push_back(p.get("Crowd" + std::to_string(i), v.crowdColours[i], 0.2f));
  auto skin = p.get("Skin", Vec3(0.8f, 0.6f, 0.46f), 0.2f);
  constexpr int kRows = 7;
  constexpr float kStep = 0.9f, kRise = 0.55f, kInner = 11.5f;
  const float z0 = kStandFrom + 5, z1 = kStandTo - 5, len = z1 - z0, zc = (z0 + z1) / 2;
  for (float side : {-1.0f, 1.0f}) {
    for (int r = 0; r < kRows; ++r) {
      // Row 0 is centred 11.95 from the middle and 1.15 high; row 6 is 17.35 out and 4.45 high.
      // Each step is a solid box down to the ground, so the rows need no support.
      const float x = side * (kInner + kStep * (static_cast<float>(r) + 0.5f));
      const float h = kRise * static_cast<float>(r + 1) + 0.6f;
      sc.near.box(concrete, {x, h / 2, zc}, {kStep, h, len});
      sc.near.box(seat, {x + side * 0.15f, h + 0.12f, zc}, {0.5f, 0.24f, len});
      // The crowd: simple figures, seats taken at the venue's density.
      for (float z = z0 + 0.4f; z < z1 - 0.3f; z += 0.62f) {
        // An empty seat uses up one draw and a taken one more, so a change of density also shifts
        // the random numbers of the scenery after it.
        if (sc.rand.uniform(0, 1) > v.crowdDensity) continue;
        const float stand = sc.rand.uniform(0, 1) < 0.3f ? 0.25f : 0;
        const float zz = z + sc.rand.uniform(-0.08f, 0.08f);
        const auto& shirt =
            shirts[static_cast<size_t>(sc.rand.pick(static_cast<int>(shirts.size())))];
        // Seen from the strip: the face toward it is enough.
        const Vec3 toRoad(-side, 0, 0);
        const float fx = x - side * 0.05f;
        sc.near.face(shirt, {fx, h + 0.5f + stand, zz}, {0.34f, 0.55f + stand, 0.4f}, toRoad);
        sc.near.face(skin, {fx, h + 0.95f + stand * 1.5f, zz}, {0.2f, 0.24f, 0.2f}, toRoad);
        if (sc.rand.uniform(0, 1) < 0.12f)  // an arm up, cheering
          sc.near.face(shirt, {fx, h + 1.1f + stand, zz + 0.22f}, {0.1f, 0.5f, 0.1f}, toRoad);
      }
    }
    const float outer = side * (kInner + kStep * kRows);
    const float top = kRise * kRows + 0.6f;
    sc.near.box(concrete, {outer + side * 0.2f, (top + 3) / 2, zc}, {0.4f, top + 3, len});
    // A coloured band of boards along the front, the roof on posts.
    for (float z = z0; z < z1; z += 6) {
      // The panel number counts along the stand and wraps around the shirt colours: with 4
      // colours, the panel at z0 + 30 is number 5 and takes colour 1.
      const auto& c = shirts[static_cast<size_t>(static_cast<int>((z - z0) / 6) %
                                                 static_cast<int>(shirts.size()))];
      sc.near.box(c, {side * (kInner - 0.1f), 0.55f, z + 3}, {0.12f, 1.1f, 5.9f});
    }
    const float roofY = top + 3.2f;
    // The 0.1 of slack keeps the post at z1 when the stand's length is a multiple of 15 and
    // rounding puts z just past it.
    for (float z = z0; z <= z1 + 0.1f; z += 15)
      sc.near.box(steel, {outer, roofY / 2, z}, {0.3f, roofY, 0.3f});
    sc.near.box(roof, {side * (kInner + kStep * kRows / 2 + 0.4f), roofY, zc},
                {kStep * kRows + 2.6f, 0.25f, len + 2}, 0);
  }
}

// Boards by the strip at every hundred metres, in seven-segment figures.
void distanceBoards(Scenery& sc) {
  Palette& p = sc.paint;
  auto board = p.get("Board", Vec4(0.08f, 0.09f, 0.11f, 1), 0.3f);
  auto ink = p.get("BoardInk", Vec4(1.0f, 0.85f, 0.25f, 1), 0.3f, 0, true);
  auto post = p.get("Steel", Vec4(0.55f, 0.57f, 0.6f, 1), 0.6f, 0.8f);
  for (float d : {100.0f, 200.0f, 300.0f})
    for (float side : {-1.0f, 1.0f}) {
      // Measured from half a car length, as the gantries are, so board and finish distances agree.
      const float z = kCarLength / 2 + d, x = side * (kRoadWidth / 2 + 2.6f);
      sc.near.box(post, {x - 0.9f, 1.3f, z}, {0.15f, 2.6f, 0.15f});
      sc.near.box(post, {x + 0.9f, 1.3f, z}, {0.15f, 2.6f, 0.15f});
      sc.near.box(board, {x, 2.6f, z}, {2.6f, 1.3f, 0.12f});
      digits(sc.near, ink, {x, 2.6f, z - 0.08f}, 0.8f, metres(d));
    }
}

// Lamp posts along a dark strip, with pools of light on the road.
void nightLamps(Scenery& sc, float total) {
  Palette& p = sc.paint;
  const VenueData& v = sc.venue;
  auto pole = p.get("LampPole", Vec4(0.22f, 0.23f, 0.26f, 1), 0.5f, 0.6f);
  auto head = p.get("LampHead", Vec4(v.lampColour * 1.4f, 1), 0.5f, 0, true);
  auto pool = p.get("LampPool", Vec4(v.lampColour, 0.1f), 0.0f);
  // Set after p.get(), yet a replay has it too, because keepScatter() copies the finished
  // material.
  pool->unlit = true;
  static const engine::MeshPtr disc = makeDiscMesh(12);
  // With this step posts stand at 90, 130, 210, 290 and 330, clear of the boards near 100, 200 and
  // 300.
  for (float z = -30; z < total; z += 40)  // between the distance boards
    for (float side : {-1.0f, 1.0f}) {
      // The post is 1.4 outside the road edge, the lamp head 0.8 inside it and the pool 1.8
      // inside: subtracting side times the reach points the arm at the road on both sides. The
      // translucent pools go to their own merger, which is built after the others.
      const float x = side * (kRoadWidth / 2 + 1.4f);
      sc.near.frustum(pole, {x, 0, z}, 0.12f, 0.09f, 8, 6);
      sc.near.box(pole, {x - side * 1.2f, 8, z}, {2.4f, 0.12f, 0.12f});
      sc.near.box(head, {x - side * 2.2f, 7.9f, z}, {0.9f, 0.18f, 0.45f});
      sc.glow.add(pool, *disc, place({x - side * 3.2f, 0.03f, z}, 0, {4.5f, 1, 5.5f}));
    }
  // Floodlight towers over the start.
  auto flood = p.get("Floodlight", Vec4(1.6f, 1.55f, 1.4f, 1), 0.5f, 0, true);
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * 24, z = 8;
    sc.near.frustum(pole, {x, 0, z}, 0.5f, 0.3f, 22, 8);
    sc.near.box(pole, {x, 22.5f, z}, {4.2f, 2.2f, 0.5f});
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j)
        sc.near.box(flood,
                    {x - 1.4f + 1.4f * static_cast<float>(i), 22 + 1.0f * static_cast<float>(j),
                     z - side * 0.3f - 0.0f},
                    {1.1f, 0.8f, 0.3f});
  }
}

// The ground, the strip's paint, the stands and the scenery around, all merged.
void scatter(Scenery& sc, float total) {
  // The order of these calls decides which random numbers and which batch positions each part
  // gets, so swapping two can change the venue's look and put meshes kept from an earlier build
  // out of order.
  ground(sc, total);
  road(sc, total);
  grandstands(sc);
  distanceBoards(sc);
  if (sc.venue.night) nightLamps(sc, total);
  // Near things first: within a merged mesh the triangles are drawn in order, so what stands
  // in front fills the depth buffer before the backdrop behind it is shaded.
  for (const Landmark& l : sc.venue.landmarks) buildLandmark(sc, l);
  buildBackdrop(sc);
}

// What scattering left in `sc`, for a replay to start from. A batch whose material is not the
// palette's leaves it unkept: each replay then scatters again.
void keepScatter(const Scenery& sc, const std::array<const MeshMerger*, 3>& mergers,
                 KeptScenery& out) {
  // Copies the materials by value, so the record shares no material object with this scene and
  // later changes here do not reach it.
  for (const auto& [name, m] : sc.paint.made()) out.paint.emplace(name, *m);
  for (size_t k = 0; k < mergers.size(); ++k)
    for (const auto& [m, drawn] : mergers[k]->batchMaterials()) {
      auto it = sc.paint.made().find(m->name);
      // Compared by pointer as well as name: another material under the same name would come back
      // from a replay with the palette's values.
      if (it == sc.paint.made().end() || it->second != m) return;
      out.batches[k].emplace_back(m->name, drawn);
    }
  out.rand = sc.rand.rng;
  // Set last, since an early return leaves the batch lists incomplete; buildVenueWorld() reads
  // them only when this is true.
  out.scattered = true;
}

}  // namespace

// `replay` supplies the meshes of an earlier build of the same venue and `record` receives those
// of this one; either may be null, and with both null no meshes are tracked. out.sceneryInStep
// tells the caller whether a replay gave every mesh in its place.
VenueWorld buildVenueWorld(Scene& s, int venueNumber, const KeptScenery* replay,
                           KeptScenery* record) {
  const VenueData& v = venueData(venueNumber);
  applySky(s, v);
  VenueWorld out{};
  GameObject& world = s.createObject("Strip");
  // Declared before the mergers and kept until the return, as they hold a plain pointer to it.
  MergedMeshes merged = replay ? MergedMeshes(replay->meshes) : MergedMeshes();
  MergedMeshes* keep = replay || record ? &merged : nullptr;
  // Seeded by the venue number, so that each build of a venue draws the same sequence and a replay
  // can match a recording.
  Scenery sc{MeshMerger(keep),
             MeshMerger(keep),
             MeshMerger(keep),
             {},
             Scatter(0x5eed0000u + static_cast<uint32_t>(venueNumber)),
             v};
  const float farthest = *std::max_element(v.finishDistances.begin(), v.finishDistances.end());
  const float total = farthest + kRunOff;

  if (replay && replay->scattered) {
    // Where scattering would leave off: fresh materials of the same values, the batches in
    // the same order, the random numbers as far on.
    sc.paint.remake(replay->paint);
    // Same order as the array passed to keepScatter(), since k picks the batch list.
    const std::array<MeshMerger*, 3> mergers{&sc.near, &sc.far, &sc.glow};
    for (size_t k = 0; k < mergers.size(); ++k)
      for (const auto& [name, drawn] : replay->batches[k])
        if (auto it = sc.paint.made().find(name); it != sc.paint.made().end())
          mergers[k]->replayBatch(it->second, drawn);
    sc.rand.rng = replay->rand;
  } else {
    // Also the path of a replay without a kept scatter: the calls run again, but its mergers note
    // materials while the meshes come from the kept list.
    scatter(sc, total);
    if (record) keepScatter(sc, {&sc.near, &sc.far, &sc.glow}, *record);
  }

  // Everything from here on is added in both cases, as the kept state ends where scatter() does.
  Palette& p = sc.paint;
  auto steel = p.get("Steel", Vec4(0.55f, 0.57f, 0.6f, 1), 0.6f, 0.8f);
  auto housing = p.get("TreeHousing", Vec4(0.06f, 0.06f, 0.07f, 1), 0.4f, 0.3f);
  auto darkBulb = p.get("BulbOff", Vec4(0.16f, 0.15f, 0.14f, 1), 0.8f);
  auto red = engine::makeMaterial("StripeRed", {0.85f, 0.1f, 0.1f, 1}, 0.4f);
  red->emissive = true;

  // The barrier holds both cars at the line until the countdown ends.
  GameObject& barrier =
      box(s, "box", nullptr, {0, 0.6f, kCarLength / 2 + 0.25f}, {kRoadWidth - 1, 0.3f, 0.2f}, red);
  // The collider is 3 high and 0.4 deep around a bar of 0.3 by 0.2, so a body above or below the
  // bar is stopped too.
  barrier.addComponent<engine::BoxCollider>().size = {kRoadWidth - 1, 3, 0.4f};
  out.barrier = &barrier;
  out.raisedBarrier =
      &box(s, "box2", nullptr, {kRoadWidth / 2 - 0.5f, 3.2f, kCarLength / 2 + 0.25f},
           {0.3f, 5, 0.2f}, red);
  // The boom stands raised only once the countdown has lifted it.
  out.raisedBarrier->setActive(false);
  sc.near.box(p.get("GatePost", Vec4(0.9f, 0.9f, 0.88f, 1), 0.4f),
              {kRoadWidth / 2 - 0.5f, 0.5f, kCarLength / 2 + 0.25f}, {0.5f, 1.0f, 0.5f});

  // The start tree between the lanes: a column of bulbs for each lane, facing the cars.
  sc.near.box(steel, {0, 1.4f, kTreeZ}, {0.22f, 2.8f, 0.22f});
  sc.near.box(housing, {0, 4.35f, kTreeZ}, {1.5f, 3.3f, 0.3f});
  sc.near.box(housing, {0, 6.05f, kTreeZ}, {0.3f, 0.3f, 0.3f});
  // Rows from the top: pre-stage, stage, three ambers, green, red.
  const std::array<float, 7> rowY{5.7f, 5.35f, 4.9f, 4.45f, 4.0f, 3.4f, 2.95f};
  const float bulbZ = kTreeZ - 0.17f;
  for (float y : rowY)
    for (float x : {-0.42f, 0.42f}) sc.near.box(darkBulb, {x, y, bulbZ}, {0.34f, 0.3f, 0.04f});
  // Makes one object holding a lit bulb for each lane, 0.02 nearer the cars than the dark bulbs,
  // so switching the object on covers them and switching it off shows them again. Small bulbs
  // leave a dark rim. Each call builds a mesh, so the order of the calls is part of the replay
  // order.
  auto litRow = [&](const std::string& name, float y, Vec4 colour, bool small) {
    auto m = p.get("Bulb" + name, colour, 0.6f, 0, true);
    GameObject& o = s.createObject(name);
    MeshMerger mm(keep);
    for (float x : {-0.42f, 0.42f})
      mm.box(m, {x, y, bulbZ - 0.02f}, {small ? 0.3f : 0.36f, small ? 0.18f : 0.32f, 0.04f});
    mm.build(s, &o, name, false);
    return &o;
  };
  const Vec4 amber{1.6f, 0.75f, 0.08f, 1};
  GameObject* staged = litRow("TreeStaged", rowY[0], Vec4(1.5f, 1.4f, 1.1f, 1), true);
  for (int i = 0; i < 3; ++i) {
    GameObject* lamp =
        litRow("y" + std::to_string(i + 1), rowY[static_cast<size_t>(2 + i)], amber, false);
    // A child of the lamp row, so the light goes on and off with it.
    GameObject& glow = s.createObject("y" + std::to_string(i + 1) + "Light", lamp);
    glow.transform().setLocalPosition({0, rowY[static_cast<size_t>(2 + i)], bulbZ - 0.6f});
    pointLight(glow, {1, 0.6f, 0.1f}, 1, 10);
    out.lamps[static_cast<size_t>(i)] = lamp;
  }
  // The stage row lights with the pre-stage row while the cars stand at the beams.
  {
    auto m = p.get("BulbTreeStaged", Vec4(1.5f, 1.4f, 1.1f, 1), 0.6f, 0, true);
    MeshMerger mm(keep);
    for (float x : {-0.42f, 0.42f}) mm.box(m, {x, rowY[1], bulbZ - 0.02f}, {0.3f, 0.18f, 0.04f});
    mm.build(s, staged, "TreeStage", false);
  }
  GameObject* green = litRow("TreeGreen", rowY[5], Vec4(0.25f, 1.6f, 0.35f, 1), false);
  green->setActive(false);
  GameObject* isik = litRow("isik", rowY[6], Vec4(1.7f, 0.12f, 0.08f, 1), false);
  GameObject& redGlow = s.createObject("isikLight", isik);
  redGlow.transform().setLocalPosition({0, rowY[6], bulbZ - 0.6f});
  pointLight(redGlow, {1, 0.1f, 0.1f}, 2, 14);
  out.startLight = isik;

  // Torches either side of the line.
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    GameObject& torch = s.createObject("mesale" + std::to_string(i + 1));
    torch.transform().setPosition({side * (kRoadWidth / 2 + 1), 2.2f, kCarLength / 2});
    particles(torch, engine::ParticleSystem::Kind::Flame, {1, 0.6f, 0.1f, 1}, {0.4f, 0.1f, 0, 0},
              50, 0.5f);
    pointLight(torch, {1, 0.55f, 0.2f}, 1, 10);
    sc.near.box(steel, {side * (kRoadWidth / 2 + 1), 1, kCarLength / 2}, {0.2f, 2, 0.2f});
    out.torches[static_cast<size_t>(i)] = &torch;
  }

  // A gantry at each finish distance; its finish object (lights, banner, chequered line) is
  // what the countdown switches, so the live one glows and the others stand dark.
  auto truss = p.get("GantryTruss", Vec4(0.20f, 0.21f, 0.24f, 1), 0.5f, 0.6f);
  auto checker = engine::makeMaterial("Checker", {0.95f, 0.95f, 0.95f, 1}, 0.3f);
  checker->pattern = "checker";
  auto checkerLit = engine::makeMaterial("CheckerLit", {1.2f, 1.2f, 1.2f, 1}, 0.3f);
  checkerLit->pattern = "checker";
  checkerLit->emissive = true;
  auto finishLamp = p.get("FinishLamp", Vec4(v.lampColour * 1.5f, 1), 0.5f, 0, true);
  auto digitInk = p.get("GantryInk", Vec4(1.0f, 0.85f, 0.25f, 1), 0.3f, 0, true);
  const float gx = kRoadWidth / 2 + 0.9f, gh = 7.5f;
  for (int i = 0; i < 3; ++i) {
    const float z = kCarLength / 2 + v.finishDistances[static_cast<size_t>(i)];
    for (float side : {-1.0f, 1.0f}) {
      sc.near.box(truss, {side * gx, gh / 2, z}, {0.7f, gh, 0.7f});
      sc.near.box(truss, {side * gx, 0.15f, z}, {1.4f, 0.3f, 1.4f});
    }
    sc.near.box(truss, {0, gh + 0.6f, z}, {2 * gx + 0.7f, 1.6f, 0.6f});
    digits(sc.near, digitInk, {0, gh + 2.2f, z}, 1.1f,
           metres(v.finishDistances[static_cast<size_t>(i)]));
    sc.near.box(truss, {0, gh + 2.2f, z + 0.08f}, {3.2f, 1.5f, 0.1f});
    GameObject& fin = s.createObject("fnsh" + std::to_string(i + 1));
    fin.transform().setPosition({0, 0, z});
    MeshMerger mm(keep);
    // Coordinates are relative to the finish object at the foot of the gantry. The beam is 0.6
    // deep, so its front is at -0.3 and the lit panel stands out to -0.345.
    mm.box(checkerLit, {0, gh + 0.6f, -0.32f}, {2 * gx - 1.0f, 1.2f, 0.05f});
    for (float x = -gx + 0.8f; x <= gx - 0.7f; x += 1.1f)
      mm.box(finishLamp, {x, gh - 0.35f, -0.1f}, {0.5f, 0.3f, 0.3f});
    for (float side : {-1.0f, 1.0f})
      mm.box(finishLamp, {side * gx, gh / 2, -0.37f}, {0.18f, gh - 1, 0.05f});
    mm.box(checker, {0, 0.007f, 0}, {kRoadWidth, 0.01f, 1.5f});
    mm.build(s, &fin, "Finish" + std::to_string(i + 1), false);
    fin.setActive(i + 1 == v.liveFinish);
    out.finishArches[static_cast<size_t>(i)] = &fin;
  }

  // The finish trigger: a car's nose reaching it has run the live gantry's distance.
  GameObject& line = s.createObject("FinishLine");
  // The extra 0.5 is half the trigger's depth of 1: for a finish at 400 the centre is at
  // kCarLength / 2 + 400.5 and the near face at kCarLength / 2 + 400. LiveFinishLine adds its
  // distances to the same lineZ and needs this offset too.
  const float lineZ = kCarLength / 2 + 0.5f;
  line.transform().setPosition(
      {0, 1.5f, lineZ + v.finishDistances[static_cast<size_t>(v.liveFinish - 1)]});
  auto& trig = line.addComponent<engine::BoxCollider>();
  trig.isTrigger = true;
  trig.size = {kRoadWidth, 3, 1};
  auto& live = line.addComponent<LiveFinishLine>();
  for (size_t i = 0; i < 3; ++i) {
    live.gantries[i] = out.finishArches[i];
    live.distances[i] = v.finishDistances[i];
  }
  live.lineZ = lineZ;
  out.finishLine = &line;
  out.liveFinish = &live;

  auto& tree = s.createObject("StartTree").addComponent<StartTreeLights>();
  tree.green = green;
  tree.staged = staged;
  out.treeLights = &tree;

  // A spinning sign above the stands, and the start marshal.
  auto signMat = engine::makeMaterial("Sign", {0.96f, 0.45f, 0.09f, 1}, 0.5f);
  signMat->emissive = true;
  out.spinner = &box(s, "tenten", nullptr, {-15, 11.5f, 30}, {3, 1.2f, 0.2f}, signMat);
  auto vest = engine::makeMaterial("MarshalVest", {0.95f, 0.55f, 0.05f, 1});
  GameObject& marshal =
      box(s, "kontroller", nullptr, {0, 0.9f, kCarLength / 2 + 5}, {0.5f, 1.8f, 0.3f}, vest);
  // Children of the marshal, so their positions are offsets from its centre and they move with it.
  box(s, "MarshalFlagLeft", &marshal, {-0.5f, 0.6f, 0}, {0.5f, 0.35f, 0.02f}, checker);
  box(s, "MarshalFlagRight", &marshal, {0.5f, 0.6f, 0}, {0.5f, 0.35f, 0.02f}, checker);
  out.marshal = &marshal;

  GameObject& scenery = s.createObject("Scenery", &world);
  // Built after the last part has been added to any of the three, since parts added later would
  // not be in the meshes. A replay hands meshes out in sequence, so this order must stay as
  // recorded.
  out.drawObjects = sc.near.build(s, &scenery, "Near");
  out.drawObjects += sc.far.build(s, &scenery, "Far", false);
  out.drawObjects += sc.glow.build(s, &scenery, "Glow", false);
  if (record) record->meshes = merged.meshes();
  // Read after the last build(): a replay is in step only when its list has been used to the end.
  out.sceneryInStep = merged.inStep();
  return out;
}

}  // namespace scenes
