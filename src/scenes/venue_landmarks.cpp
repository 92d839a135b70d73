/*
 * Turns a venue's landmark entries and its backdrop into geometry, merged by material into the
 * scene's near, far and glow collectors. buildLandmark picks the spots for an entry and calls the
 * shape function for its kind; buildBackdrop sets larger shapes in a ring around the strip and
 * reuses some of the same functions. Paints come from the Palette, which is keyed by name, so the
 * first request for a name decides its look. Both builders draw from the one random generator in
 * Scenery, so adding or removing a draw changes whatever is built after it.
 */
#include "scenes/venue_landmarks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace scenes {

namespace {

using engine::Mat4;
using engine::MaterialPtr;
using engine::Vec3;
using engine::Vec4;

// Read from the bottom up for what happens to a point: scaled along the mesh's own axes, rolled
// about z, pitched about x, turned about y and then moved. Angles are in degrees. Because the
// scale comes first, a long box stays a box however it is turned.
Mat4 xf(Vec3 pos, float yaw, float pitch, float roll, Vec3 scale) {
  Mat4 m = glm::translate(Mat4(1), pos);
  m = glm::rotate(m, glm::radians(yaw), Vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(pitch), Vec3(1, 0, 0));
  m = glm::rotate(m, glm::radians(roll), Vec3(0, 0, 1));
  return glm::scale(m, scale);
}

const engine::Mesh& unitBox() {
  // Built on the first call and shared from then on; callers give it a size through their matrix.
  // The box is 1 across, so its scale is a full size.
  static const engine::MeshPtr m = engine::makeBoxMesh({1, 1, 1});
  return *m;
}
const engine::Mesh& unitSphere() {
  // Radius 1, so the scale is a half extent here, unlike the box: a scale of 2 gives a sphere 4
  // across.
  static const engine::MeshPtr m = engine::makeSphereMesh(1, 6);
  return *m;
}
// A wheel-like cylinder along x, radius 1, width 1.
const engine::Mesh& unitDrum() {
  // The scales mix: x is the full width, as for the box, while y and z are radii, as for the
  // sphere.
  static const engine::MeshPtr m = engine::makeCylinderMesh(1, 1, 14);
  return *m;
}
// The top (0) or bottom (1) face of the unit box.
const engine::Mesh& unitFace(int which) {
  static const std::array<engine::MeshPtr, 2> faces = [] {
    const engine::MeshPtr box = engine::makeBoxMesh({1, 1, 1});
    std::array<engine::MeshPtr, 2> out;
    for (int k = 0; k < 2; ++k) {
      // With four vertices to a face, the top is vertices 8 to 11 and the bottom 12 to 15. This
      // depends on the order in which makeBoxMesh writes its faces; a change there would silently
      // pick other sides.
      const size_t f = k == 0 ? 2 : 3;  // the box's faces run +x, -x, +y, -y, +z, -z
      std::vector<Vec3> p(box->positions.begin() + static_cast<long>(f * 4),
                          box->positions.begin() + static_cast<long>(f * 4 + 4));
      std::vector<Vec3> n(box->normals.begin() + static_cast<long>(f * 4),
                          box->normals.begin() + static_cast<long>(f * 4 + 4));
      std::vector<engine::Vec2> uv(box->uvs.begin() + static_cast<long>(f * 4),
                                   box->uvs.begin() + static_cast<long>(f * 4 + 4));
      out[static_cast<size_t>(k)] = engine::makeMesh("face", p, n, uv, {0, 1, 2, 0, 2, 3});
    }
    return out;
  }();
  // `which` indexes an array of two, so it has to be 0 or 1.
  return *faces[static_cast<size_t>(which)];
}
const engine::Mesh& unitDisc() {
  static const engine::MeshPtr m = makeDiscMesh(12);
  return *m;
}

// A box from a to b, `t` thick.
void beam(MeshMerger& m, const MaterialPtr& mat, Vec3 a, Vec3 b, float t) {
  const Vec3 d = b - a;
  const float len = glm::length(d);
  // Points that coincide give no direction, and the division by `len` below would fail, so nothing
  // is drawn.
  if (len < 1e-4f) return;
  // The box's long axis is z, so it is turned from +z onto `d`. A positive pitch tips +z
  // downwards, hence the minus: for a vertical beam the yaw is 0 and the pitch -90, which points
  // the axis up. The clamp keeps rounding from pushing the value past 1, where asin has no result.
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  const float pitch = -glm::degrees(std::asin(std::clamp(d.y / len, -1.0f, 1.0f)));
  m.add(mat, unitBox(), xf((a + b) * 0.5f, yaw, pitch, 0, {t, t, len}));
}

// `x` already carries the sign of its side; `side` is repeated for the shapes that turn a face
// toward the strip.
struct Spot {
  float x, z, side;  // side: -1 left of the strip, 1 right
};

// Where `l.count` things of a landmark stand: spread along its z range, at its distance.
std::vector<Spot> spots(Scenery& s, const Landmark& l) {
  std::vector<Spot> out;
  // With Side::Both, even items go left and odd ones right. A count of 0 gives an empty list.
  for (int i = 0; i < l.count; ++i) {
    float side = l.side == Side::Left    ? -1.0f
                 : l.side == Side::Right ? 1.0f
                                         : (i % 2 ? 1.0f : -1.0f);
    // Each item keeps to its own slot, with a random place inside it, so items spread out without
    // looking ruled. With 4 items over 0 to 400, item 1 lands between 115 and 185, and neighbours
    // stay at least 30 apart.
    const float t =
        (static_cast<float>(i) + s.rand.uniform(0.15f, 0.85f)) / static_cast<float>(l.count);
    // A single item stands in the middle of its range instead of at a random place.
    float z = l.count == 1 ? (l.from + l.to) / 2 : l.from + (l.to - l.from) * t;
    // The distance is still unsigned here, so the grandstand test below serves both sides; the
    // side is applied when the spot is stored. The max keeps the range valid when farX is smaller
    // than nearX, and the item then stands at nearX. The test looks at the centre point alone, not
    // at the width of the thing.
    float x = s.rand.uniform(l.nearX, std::max(l.nearX, l.farX));
    // Out of the grandstands.
    if (z > kStandFrom && z < kStandTo && x < kStandOuter) x = kStandOuter + s.rand.uniform(0, 8);
    out.push_back({side * x, z, side});
  }
  return out;
}

// Scales the colour and leaves alpha alone. A factor above 1 may push channels past 1, as the
// pier's lamps do with 1.5.
Vec4 shade(Vec4 c, float k) {
  return Vec4(Vec3(c) * k, c.w);
}

void mesa(Scenery& s, Vec3 at, float r, float h, const Landmark& l) {
  auto body = s.paint.get("MesaRock", l.colour, 0.1f);
  auto band = s.paint.get("MesaBand", l.accent, 0.1f);
  auto dark = s.paint.get("MesaBase", shade(l.colour, 0.8f), 0.1f);
  const int seg = 7;
  // Four frustums are stacked so that each starts at the height and radius where the one below
  // ends. The shares 0.18, 0.32, 0.14 and 0.36 add up to 1: a mesa 50 high changes at 9, 25 and
  // 32. Change one share and the later offsets have to follow.
  s.far.frustum(dark, at, r * 1.35f, r, h * 0.18f, seg);
  s.far.frustum(body, at + Vec3(0, h * 0.18f, 0), r, r * 0.9f, h * 0.32f, seg);
  s.far.frustum(band, at + Vec3(0, h * 0.5f, 0), r * 0.9f, r * 0.86f, h * 0.14f, seg);
  s.far.frustum(body, at + Vec3(0, h * 0.64f, 0), r * 0.86f, r * 0.78f, h * 0.36f, seg);
}

// A boulder: a squat five-sided frustum, turned and stretched at random.
void rockAt(Scenery& s, const MaterialPtr& m, Vec3 at, float r, MeshMerger& into) {
  // The rocks share one mesh and differ by turn, tilt and stretch. Each is sunk by a tenth of its
  // size, to bed it in the ground when it tilts.
  static const engine::MeshPtr boulder = makeFrustumMesh(1, 0.55f, 0.8f, 5, true);
  into.add(m, *boulder,
           xf(at - Vec3(0, 0.1f * r, 0), s.rand.uniform(0, 360), s.rand.uniform(-8, 8), 0,
              {r * s.rand.uniform(0.9f, 1.4f), r * s.rand.uniform(0.6f, 0.9f), r}));
}

void cactus(Scenery& s, Vec3 at, const Landmark& l) {
  auto m = s.paint.get("Cactus", l.colour, 0.25f);
  const float h = s.rand.uniform(3, 5.5f) * l.scale;
  s.near.frustum(m, at, 0.32f, 0.26f, h, 6);
  s.near.frustum(m, at + Vec3(0, h, 0), 0.26f, 0.08f, 0.25f, 6);
  // One arm or two. The first goes to +x and the second to -x, so two arms do not land on the same
  // side. An upright starts 0.1 below the middle of its horizontal piece, inside it, which hides
  // the joint.
  const int arms = 1 + s.rand.pick(2);
  for (int a = 0; a < arms; ++a) {
    const float dir = a == 0 ? 1.0f : -1.0f, y = h * s.rand.uniform(0.35f, 0.6f);
    const float reach = s.rand.uniform(0.8f, 1.1f), up = s.rand.uniform(1.0f, 1.8f);
    s.near.box(m, at + Vec3(dir * reach / 2, y, 0), {reach, 0.38f, 0.38f});
    s.near.frustum(m, at + Vec3(dir * reach, y - 0.1f, 0), 0.2f, 0.17f, up, 5);
    s.near.frustum(m, at + Vec3(dir * reach, y + up - 0.1f, 0), 0.17f, 0.05f, 0.2f, 5);
  }
}

void waterTower(Scenery& s, Vec3 at, const Landmark& l) {
  auto steel = s.paint.get("TowerSteel", l.colour, 0.5f, 0.6f);
  auto tank = s.paint.get("TowerTank", l.accent, 0.4f, 0.2f);
  const float k = l.scale, h = 14 * k;
  // Four legs lean inwards from 3 at the ground to 1.8 at the top. The whole vector is multiplied
  // by the scale, so the height is divided by it first: at scale 2, h is 28, h / k is 14 and the
  // product is 28 again. The scale must not be 0.
  for (float dx : {-3.0f, 3.0f})
    for (float dz : {-3.0f, 3.0f})
      beam(s.near, steel, at + Vec3(dx, 0, dz) * k, at + Vec3(dx * 0.6f, h / k, dz * 0.6f) * k,
           0.35f * k);
  beam(s.near, steel, at + Vec3(-2.4f, h * 0.5f, -2.4f), at + Vec3(2.4f, h * 0.5f, 2.4f), 0.2f);
  beam(s.near, steel, at + Vec3(2.4f, h * 0.5f, -2.4f), at + Vec3(-2.4f, h * 0.5f, 2.4f), 0.2f);
  s.near.frustum(tank, at + Vec3(0, h, 0), 4.2f * k, 4.2f * k, 5.5f * k, 16);
  s.near.frustum(steel, at + Vec3(0, h + 5.5f * k, 0), 4.5f * k, 0.2f, 2.2f * k, 16);
  s.near.frustum(steel, at + Vec3(0, h - 0.3f, 0), 4.5f * k, 4.5f * k, 0.3f, 16);
}

void palm(Scenery& s, Vec3 at, const Landmark& l) {
  auto trunk = s.paint.get("PalmTrunk", l.accent, 0.2f);
  auto leaf = s.paint.get("PalmLeaf", l.colour, 0.3f);
  const float h = s.rand.uniform(7, 11) * l.scale, lean = s.rand.uniform(-0.15f, 0.15f);
  const float yaw = s.rand.uniform(0, 360);
  const int segs = 5;
  Vec3 p = at;
  // The trunk is a chain of five beams, each starting where the last one ended. The sideways shift
  // grows with t squared, so the foot stands nearly upright and the bend gathers near the top: a
  // trunk 10 high with a lean of 0.1 is 0.04 off at the first joint and 1 at the crown. After the
  // loop `p` is the crown, where the fronds start.
  for (int i = 0; i < segs; ++i) {
    const float t = static_cast<float>(i + 1) / segs;
    Vec3 q = at + Vec3(std::sin(glm::radians(yaw)) * lean * h * t * t, h * t,
                       std::cos(glm::radians(yaw)) * lean * h * t * t);
    beam(s.near, trunk, p, q, 0.42f - 0.05f * static_cast<float>(i));
    p = q;
  }
  for (int f = 0; f < 8; ++f) {
    const float fy = static_cast<float>(f) * 45 + s.rand.uniform(-10, 10);
    // Each frond leaves the crown, then droops.
    Mat4 m = glm::translate(Mat4(1), p);
    m = glm::rotate(m, glm::radians(fy), Vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(s.rand.uniform(15, 35)), Vec3(1, 0, 0));
    // Moved out by half of its 4.4 length, so the blade's inner end stays at the crown. The tilt
    // of 15 to 35 degrees then lowers the tip by roughly 1.1 to 2.5.
    m = glm::translate(m, Vec3(0, 0, 2.2f));
    // A frond is a blade: seen from above and from below.
    s.near.add(leaf, unitFace(0), glm::scale(m, Vec3(0.9f, 0.08f, 4.4f)));
    s.near.add(leaf, unitFace(1), glm::scale(m, Vec3(0.9f, 0.08f, 4.4f)));
  }
  s.near.add(trunk, unitSphere(), xf(p, 0, 0, 0, {0.5f, 0.45f, 0.5f}));
}

void pier(Scenery& s, Vec3 at, const Landmark& l) {
  auto wood = s.paint.get("PierWood", l.colour, 0.2f);
  auto lamp = s.paint.get("PierLamp", shade(l.accent, 1.5f), 0.5f, 0, true);
  auto pole = s.paint.get("PierPole", Vec4(0.2f, 0.2f, 0.22f, 1), 0.4f, 0.5f);
  // The pier runs toward +x whichever side the entry names, since the sea backdrop lies on that
  // side. It begins 20 before its spot: a spot at x = 60 gives a deck from 40 to 150.
  const float x0 = at.x - 20, len = 110, x1 = x0 + len, z = at.z;
  s.near.box(wood, {x0 + len / 2, 1.6f, z}, {len, 0.4f, 7});
  for (float x = x0; x <= x1; x += 7)
    for (float dz : {-3.2f, 3.2f}) s.near.box(wood, {x, 0.2f, z + dz}, {0.45f, 3.2f, 0.45f});
  for (float x = x0 + 4; x <= x1; x += 12)
    for (float dz : {-3.3f, 3.3f}) {
      s.near.box(pole, {x, 3.6f, z + dz}, {0.14f, 4, 0.14f});
      s.near.add(lamp, unitSphere(), xf({x, 5.7f, z + dz}, 0, 0, 0, {0.35f, 0.35f, 0.35f}));
      // The pool of light lies at 1.82, just above the deck's top at 1.8; at the same height the
      // two surfaces would flicker through each other.
      s.glow.add(s.paint.get("PierGlow", Vec4(Vec3(l.accent), 0.12f)), unitDisc(),
                 xf({x, 1.82f, z + dz * 0.7f}, 0, 0, 0, {2.6f, 1, 2.6f}));
    }
  // A pavilion at the end.
  s.near.box(s.paint.get("PierHut", Vec4(0.92f, 0.9f, 0.86f, 1)), {x1 - 6, 4, z}, {9, 4.6f, 9});
  s.near.add(s.paint.get("PierRoof", Vec4(0.65f, 0.18f, 0.15f, 1)), unitBox(),
             xf({x1 - 6, 7, z}, 45, 0, 0, {8.5f, 1.6f, 8.5f}));
}

void building(Scenery& s, Vec3 at, float side, const Landmark& l, float maxH) {
  auto wall =
      s.paint.get("Building", shade(l.colour, s.rand.uniform(0.8f, 1.2f) > 1 ? 1.1f : 0.9f), 0.3f);
  auto lit = s.paint.get("Window", l.accent, 0.5f, 0, true);
  // At least 30 percent of the allowed height, plus 6: with a limit of 50 and scale 1, buildings
  // come out between 21 and 56 high.
  const float h = s.rand.uniform(0.3f, 1.0f) * maxH * l.scale + 6;
  const float w = s.rand.uniform(10, 20), d = s.rand.uniform(10, 18);
  s.far.box(wall, at + Vec3(0, h / 2, 0), {d, h, w});
  // Floors lit in runs on the face toward the strip.
  const float face = at.x - side * (d / 2 + 0.05f);
  for (float y = 3; y < h - 2; y += 3.4f) {
    // Neighbouring lit windows of a floor are one quad: a run of light behind the glass.
    float runFrom = 0;
    bool inRun = false;
    // The loop has no end test of its own, because it takes one extra step past the last window.
    // That step counts as dark, which closes a run still open at the corner, and then the loop
    // breaks.
    for (float z = -w / 2 + 1.5f;; z += 2.6f) {
      const bool end = z >= w / 2 - 1.5f;
      const bool lights = !end && s.rand.uniform(0, 1) < 0.55f;
      if (lights && !inRun) runFrom = z;
      if (!lights && inRun) {
        // Windows are 1.7 wide and 2.6 apart, and `z` is already at the first dark one. Three lit
        // windows from -4 stop the run at z = 3.8, so the length is 3.8 - 2.6 + 4 + 1.7 = 6.9.
        // Centred from -4.85, the quad has its middle at -1.4, on the second window.
        const float len = z - 2.6f - runFrom + 1.7f;
        s.far.face(lit, {face, at.y + y, at.z + runFrom - 0.85f + len / 2}, {0.1f, 1.5f, len},
                   {-side, 0, 0});
      }
      inRun = lights;
      if (end) break;
    }
  }
  if (s.rand.uniform(0, 1) < 0.4f)  // a rooftop box
    s.far.box(wall, at + Vec3(0, h + 1.5f, 0), {d * 0.4f, 3, w * 0.4f});
}

void streetLamp(Scenery& s, Vec3 at, float side, const Landmark& l) {
  auto pole = s.paint.get("StreetPole", l.colour, 0.5f, 0.6f);
  auto head = s.paint.get("StreetHead", l.accent, 0.5f, 0, true);
  // The lamp's accent may be brighter than 1 to make the head glow, so the pool's colour is capped
  // at 1.
  auto pool = s.paint.get("StreetPool", Vec4(glm::min(Vec3(l.accent) * 0.7f, Vec3(1)), 0.1f));
  // The palette hands out one shared material, so this sets it for the pools of all the lamps;
  // doing it again for the next lamp changes nothing.
  pool->unlit = true;
  s.near.frustum(pole, at, 0.13f, 0.09f, 8.5f, 6);
  // Minus `side` points to the strip on either side of it. The arm covers 0 to 2.6 from the pole,
  // the head hangs near its end at 2.4 and the pool lies at 3.2.
  s.near.box(pole, at + Vec3(-side * 1.3f, 8.5f, 0), {2.6f, 0.12f, 0.12f});
  s.near.box(head, at + Vec3(-side * 2.4f, 8.4f, 0), {1.0f, 0.2f, 0.5f});
  s.glow.add(pool, unitDisc(), xf(at + Vec3(-side * 3.2f, 0.03f, 0), 0, 0, 0, {4.5f, 1, 5.5f}));
}

void billboard(Scenery& s, Vec3 at, float side, int i, const Landmark& l) {
  auto frame = s.paint.get("BillboardFrame", l.colour, 0.4f, 0.5f);
  // Three hues in turn by item number. The number is part of the paint's name as well, because the
  // palette would otherwise give all the billboards the first hue.
  const Vec4 hues[3] = {l.accent, Vec4(1.5f, 0.3f, 0.9f, 1), Vec4(1.4f, 0.9f, 0.2f, 1)};
  auto panel = s.paint.get("Billboard" + std::to_string(i % 3), hues[i % 3], 0.4f, 0, true);
  auto ink = s.paint.get("BillboardInk", Vec4(0.05f, 0.05f, 0.08f, 1), 0.3f);
  const float yaw = side * -60;  // turned toward the oncoming cars
  for (float dz : {-4.0f, 4.0f}) {
    // yaw + 90 is the direction of the panel's width, so the posts stand 4 to either side of its
    // middle and stay under it at whatever yaw.
    Vec3 off(std::sin(glm::radians(yaw + 90)) * dz, 0, std::cos(glm::radians(yaw + 90)) * dz);
    s.near.box(frame, at + off + Vec3(0, 4, 0), {0.4f, 8, 0.4f});
  }
  // Frame, panel and bars share one centre and get thicker, 0.3, 0.4 and 0.5, so each stands 0.05
  // proud of the last on both faces. The frame shows as a border 0.3 wide.
  s.near.add(frame, unitBox(), xf(at + Vec3(0, 9.5f, 0), yaw, 0, 0, {12.6f, 5.6f, 0.3f}));
  s.near.add(panel, unitBox(), xf(at + Vec3(0, 9.5f, 0), yaw, 0, 0, {12, 5, 0.4f}));
  // A few bold bars of "lettering".
  for (int b = 0; b < 3; ++b)
    s.near.add(ink, unitBox(),
               xf(at + Vec3(0, 10.8f - 1.2f * static_cast<float>(b), 0), yaw, 0, 0,
                  {8.0f - 2.0f * static_cast<float>(b), 0.6f, 0.5f}));
}

void pine(Scenery& s, Vec3 at, const Landmark& l) {
  auto needles =
      s.paint.get("Pine", shade(l.colour, s.rand.uniform(0, 1) < 0.5f ? 1.0f : 0.8f), 0.15f);
  auto snow = s.paint.get("PineSnow", l.accent, 0.2f);
  auto bark = s.paint.get("Bark", Vec4(0.3f, 0.2f, 0.12f, 1), 0.1f);
  const float h = s.rand.uniform(7, 14) * l.scale, r = h * 0.3f;
  // Trees less than 60 from the centre line go to the near collector, the others to the far one.
  // The broad-leaved tree further down uses the same limit, while rocks use 40.
  MeshMerger& into = std::abs(at.x) < 60 ? s.near : s.far;
  into.frustum(bark, at, 0.3f, 0.2f, h * 0.25f, 5);
  for (int t = 0; t < 3; ++t) {
    // The tiers start at 0.18, 0.42 and 0.66 of the height, and each is 0.42 high, so they overlap
    // and the top tip reaches 1.08 h. At 0.3 h above its base a tier has narrowed to about 0.286
    // of its radius. The snow is 0.3 there and ends at the same tip, so it lies just outside the
    // needles.
    const float y = h * (0.18f + 0.24f * static_cast<float>(t)),
                rr = r * (1 - 0.25f * static_cast<float>(t));
    into.frustum(needles, at + Vec3(0, y, 0), rr, 0, h * 0.42f, 6);
    into.frustum(snow, at + Vec3(0, y + h * 0.3f, 0), rr * 0.3f, 0, h * 0.12f, 6);
  }
}

void cableCar(Scenery& s, const Landmark& l) {
  auto steel = s.paint.get("CableSteel", l.colour, 0.5f, 0.7f);
  auto cabin = s.paint.get("CableCabin", l.accent, 0.5f, 0.2f);
  auto glass = s.paint.get("CableGlass", Vec4(0.3f, 0.4f, 0.5f, 1), 0.9f, 0.3f);
  // The line runs on one side alone, so Side::Both counts as left.
  const float side = l.side == Side::Right ? 1.0f : -1.0f;
  const int towers = 5;
  std::vector<Vec3> tops;
  for (int i = 0; i < towers; ++i) {
    // Runs from 0 at the first tower to 1 at the last, so the towers cover both ranges from end to
    // end; there must be at least two of them.
    const float t = static_cast<float>(i) / (towers - 1);
    const float x = side * (l.nearX + (l.farX - l.nearX) * t), z = l.from + (l.to - l.from) * t;
    const float ground = t * 70;  // climbing the slope toward the peaks
    const float h = 22 + 4 * t;
    const Vec3 base(x, ground, z);
    // The first tower stands at height 0 and needs no mound. The next ones get one as high as
    // their footing: 17.5, 35, 52.5 and 70.
    if (ground > 0.5f)
      s.far.frustum(s.paint.get("Slope", Vec4(0.9f, 0.92f, 0.96f, 1), 0.1f), Vec3(x, 0, z), 30, 8,
                    ground, 8);
    beam(s.far, steel, base + Vec3(-1.5f, 0, 0), base + Vec3(-0.4f, h, 0), 0.6f);
    beam(s.far, steel, base + Vec3(1.5f, 0, 0), base + Vec3(0.4f, h, 0), 0.6f);
    s.far.box(steel, base + Vec3(0, h, 0), {5, 0.6f, 0.8f});
    tops.push_back(base + Vec3(0, h, 0));
  }
  // Two cables per span, with one cabin on each: at 0.35 of the span on the -x cable and at 0.7 on
  // the other, so the two do not hang side by side. Writing i + 1 < size avoids subtracting from
  // an unsigned size.
  for (size_t i = 0; i + 1 < tops.size(); ++i)
    for (float dx : {-2.0f, 2.0f}) {
      beam(s.far, steel, tops[i] + Vec3(dx, 0, 0), tops[i + 1] + Vec3(dx, 0, 0), 0.12f);
      // A cabin hanging halfway along each span.
      const Vec3 mid = glm::mix(tops[i], tops[i + 1], dx < 0 ? 0.35f : 0.7f) + Vec3(dx, 0, 0);
      s.far.box(steel, mid + Vec3(0, -1.2f, 0), {0.15f, 2.4f, 0.15f});
      s.far.box(cabin, mid + Vec3(0, -3.6f, 0), {2.6f, 2.6f, 3.2f});
      s.far.box(glass, mid + Vec3(0, -3.2f, 0), {2.7f, 1.0f, 3.0f});
    }
}

void tree(Scenery& s, Vec3 at, const Landmark& l) {
  auto leaves = s.paint.get("Leaves" + std::to_string(s.rand.pick(2)),
                            s.rand.uniform(0, 1) < 0.5f ? l.colour : shade(l.colour, 1.25f), 0.2f);
  auto bark = s.paint.get("TreeBark", l.accent, 0.1f);
  // The crown's centre is at 0.7 h and its half height about 0.32 h, so it reaches down to about
  // 0.38 h. The trunk goes up to 0.6 h and therefore ends hidden in the leaves.
  const float h = s.rand.uniform(5, 9) * l.scale, r = h * 0.38f;
  MeshMerger& into = std::abs(at.x) < 60 ? s.near : s.far;
  into.frustum(bark, at, 0.35f, 0.25f, h * 0.6f, 6);
  into.add(leaves, unitSphere(),
           xf(at + Vec3(0, h * 0.7f, 0), s.rand.uniform(0, 90), 0, 0, {r, r * 0.85f, r}));
  into.add(leaves, unitSphere(),
           xf(at + Vec3(r * 0.5f, h * 0.55f, r * 0.3f), 0, 0, 0, Vec3(r * 0.7f)));
}

void barn(Scenery& s, Vec3 at, float side, const Landmark& l) {
  auto wall = s.paint.get("BarnWall", l.colour, 0.2f);
  auto trim = s.paint.get("BarnTrim", l.accent, 0.3f);
  auto roof = s.paint.get("BarnRoof", Vec4(0.28f, 0.28f, 0.3f, 1), 0.4f, 0.3f);
  const float w = 12, h = 6.5f, d = 18;
  s.near.box(wall, at + Vec3(0, h / 2, 0), {w, h, d});
  // A gable roof: two slabs meeting over the ridge.
  for (float k : {-1.0f, 1.0f})
    s.near.add(
        roof, unitBox(),
        xf(at + Vec3(k * w * 0.25f, h + w * 0.2f, 0), 0, 0, -k * 38, {w * 0.66f, 0.3f, d + 0.8f}));
  // Gable ends filled, and the white trims of the big door on the side toward the strip.
  for (float dz : {-d / 2, d / 2})
    s.near.add(wall, unitBox(), xf(at + Vec3(0, h, dz), 0, 0, 45, {w * 0.5f, w * 0.5f, 0.2f}));
  // The door is built in thin layers, each 0.02 closer to the strip than the last: the trim, the
  // door panel in the wall's paint, then two crossed bars. Without the steps they would share a
  // plane and flicker.
  const float fx = at.x - side * (w / 2 + 0.06f);
  s.near.box(trim, {fx, h * 0.42f, at.z}, {0.1f, h * 0.84f, 5.6f});
  s.near.box(wall, {fx - side * 0.02f, h * 0.4f, at.z}, {0.1f, h * 0.76f, 5.0f});
  for (float k : {-1.0f, 1.0f})
    s.near.add(trim, unitBox(),
               xf({fx - side * 0.04f, h * 0.4f, at.z}, 90, 0, k * 48, {6.6f, 0.3f, 0.1f}));
  // A silo beside it.
  auto silo = s.paint.get("Silo", Vec4(0.75f, 0.77f, 0.8f, 1), 0.6f, 0.6f);
  // The barn's end wall is 9 from its centre. The silo stands 13 away with a radius of 3, so it
  // begins at 10 and clears the wall and the roof's overhang of 0.4.
  const Vec3 sp = at + Vec3(side * 2, 0, d / 2 + 4);
  s.near.frustum(silo, sp, 3, 3, 13, 12);
  s.near.add(silo, unitSphere(), xf(sp + Vec3(0, 13, 0), 0, 0, 0, {3, 2, 3}));
}

void hayBale(Scenery& s, Vec3 at, const Landmark& l) {
  auto hay = s.paint.get("Hay", l.colour, 0.15f);
  // The drum's radius and the height of its centre are both 0.8, so the bale rests on the ground.
  // About 4 in 10 get a second bale beside them.
  s.near.add(hay, unitDrum(),
             xf(at + Vec3(0, 0.8f, 0), s.rand.uniform(0, 180), 0, 0, {1.3f, 0.8f, 0.8f}));
  if (s.rand.uniform(0, 1) < 0.4f)
    s.near.add(hay, unitDrum(),
               xf(at + Vec3(1.7f, 0.8f, 0.3f), s.rand.uniform(0, 180), 0, 0, {1.3f, 0.8f, 0.8f}));
}

void windmill(Scenery& s, Vec3 at, const Landmark& l) {
  auto body = s.paint.get("MillBody", l.colour, 0.2f);
  auto sail = s.paint.get("MillSail", l.accent, 0.2f);
  const float k = l.scale;
  s.near.frustum(body, at, 4 * k, 2.2f * k, 15 * k, 10);
  s.near.frustum(sail, at + Vec3(0, 15 * k, 0), 2.6f * k, 0.2f, 3 * k, 10);
  // The hub sits on the side of the cap that faces the strip, so its sign is the opposite of the
  // mill's own x.
  const Vec3 hub = at + Vec3(-2.8f * k * (at.x > 0 ? 1.0f : -1.0f), 15.5f * k, 0);
  for (int b = 0; b < 4; ++b) {
    const float roll = 20 + 90.0f * static_cast<float>(b);
    // Read upwards: the blade is moved out along its own length, rolled to its place in the cross,
    // then turned so that the cross faces the strip. At scale 1 it covers 0.5 to 10.5 from the
    // hub, and with the hub at 15.5 the tips stay at least 5 above the ground.
    Mat4 m = glm::translate(Mat4(1), hub);
    m = glm::rotate(m, glm::radians(90.0f), Vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(roll), Vec3(0, 0, 1));
    m = glm::translate(m, Vec3(5.5f * k, 0, 0));
    s.near.add(sail, unitBox(), glm::scale(m, Vec3(10 * k, 1.8f * k, 0.15f)));
  }
}

void hangar(Scenery& s, Vec3 at, float side, const Landmark& l) {
  auto shell = s.paint.get("HangarShell", l.colour, 0.5f, 0.6f);
  auto door = s.paint.get("HangarDoor", Vec4(0.22f, 0.24f, 0.28f, 1), 0.4f, 0.3f);
  auto stripe = s.paint.get("HangarStripe", l.accent, 0.3f);
  const float r = 13 * l.scale, len = 36;
  // A half drum lying across: its axis points at the strip, the door faces it.
  s.near.add(shell, unitDrum(), xf(at, 0, 0, 0, {len, r, r}));
  // The end of the drum toward the strip. The drum's axis is at ground level, so just the upper
  // half shows, and the door is given as a share of the radius to fit under the curve.
  const float fx = at.x - side * (len / 2 + 0.05f);
  s.near.box(door, {fx, r * 0.4f, at.z}, {0.2f, r * 0.8f, r * 1.3f});
  s.near.box(stripe, {fx - side * 0.02f, r * 0.82f, at.z}, {0.2f, 0.8f, r * 1.5f});
}

void aircraft(Scenery& s, Vec3 at, const Landmark& l) {
  auto body = s.paint.get("PlaneBody", l.colour, 0.6f, 0.2f);
  auto trim = s.paint.get("PlaneTrim", l.accent, 0.5f);
  auto glass = s.paint.get("PlaneGlass", Vec4(0.12f, 0.16f, 0.22f, 1), 0.9f, 0.4f);
  const float yaw = s.rand.uniform(0, 360), k = l.scale * s.rand.uniform(0.7f, 1.1f);
  // Takes a point in the aircraft's own frame, x along the wings and z toward the nose, to the
  // world. It turns the same way as the yaw in xf, so the parts stay together at any angle. It
  // scales the offset alone; each part's size is multiplied by `k` separately.
  auto rel = [&](Vec3 local) {
    const float c = std::cos(glm::radians(yaw)), sn = std::sin(glm::radians(yaw));
    return at + Vec3(local.x * c + local.z * sn, local.y, -local.x * sn + local.z * c) * k;
  };
  const float y = 2.2f;
  // The drum's axis is x while the aircraft's length is z, hence the extra 90 degrees; the engines
  // need the same turn.
  s.near.add(body, unitDrum(), xf(rel({0, y, 0}), yaw + 90, 0, 0, Vec3(14, 1.3f, 1.3f) * k));
  s.near.add(body, unitSphere(), xf(rel({0, y, 7}), yaw, 0, 0, Vec3(1.3f, 1.3f, 2.2f) * k));
  s.near.add(glass, unitBox(),
             xf(rel({0, y + 0.7f, 7.6f}), yaw, 20, 0, Vec3(1.3f, 0.5f, 1.2f) * k));
  s.near.add(body, unitBox(), xf(rel({0, y - 0.2f, 0.5f}), yaw, 0, 0, Vec3(17, 0.25f, 2.8f) * k));
  s.near.add(body, unitBox(), xf(rel({0, y + 0.2f, -6.4f}), yaw, 0, 0, Vec3(6, 0.2f, 1.6f) * k));
  s.near.add(trim, unitBox(),
             xf(rel({0, y + 1.8f, -6.6f}), yaw, 0, 0, Vec3(0.22f, 2.8f, 2.0f) * k));
  s.near.add(trim, unitBox(), xf(rel({0, y, 0}), yaw, 0, 0, Vec3(2.7f, 0.3f, 13.5f) * k));
  for (float wx : {-4.0f, 4.0f})
    s.near.add(trim, unitDrum(),
               xf(rel({wx, y - 0.8f, 1}), yaw + 90, 0, 0, Vec3(2.4f, 0.5f, 0.5f) * k));
  for (Vec3 g : {Vec3(0, 0.5f, 5), Vec3(-1.6f, 0.5f, -0.5f), Vec3(1.6f, 0.5f, -0.5f)})
    s.near.add(glass, unitBox(), xf(rel(g), yaw, 0, 0, Vec3(0.2f, 1.4f, 0.2f) * k));
}

void controlTower(Scenery& s, Vec3 at, const Landmark& l) {
  auto concrete = s.paint.get("TowerConcrete", l.colour, 0.3f);
  auto glass = s.paint.get("TowerGlass", l.accent, 0.9f, 0.4f);
  const float h = 26 * l.scale;
  s.near.frustum(concrete, at, 3.4f, 2.6f, h, 12);
  // From here up, each part starts where the one below ends: a slab of 0.8, glass of 3.6 up to h +
  // 4.4, then a roof to h + 5.2. The mast begins at h + 4.75, inside the roof, so no gap shows.
  s.near.frustum(concrete, at + Vec3(0, h, 0), 4.6f, 4.6f, 0.8f, 12);
  s.near.frustum(glass, at + Vec3(0, h + 0.8f, 0), 4.4f, 5.0f, 3.6f, 12);
  s.near.frustum(concrete, at + Vec3(0, h + 4.4f, 0), 5.2f, 4.0f, 0.8f, 12);
  s.near.box(concrete, at + Vec3(0, h + 7, 0), {0.2f, 4.5f, 0.2f});
  s.near.box(concrete, at + Vec3(8, 3, 0), {12, 6, 10});
}

void crane(Scenery& s, Vec3 at, float side, const Landmark& l) {
  auto steel = s.paint.get("CraneSteel", l.colour, 0.4f, 0.4f);
  auto warn = s.paint.get("CraneWarn", l.accent, 0.5f, 0, true);
  const float h = 32 * l.scale, wx = 8, wz = 7;
  for (float dx : {-wx, wx})
    for (float dz : {-wz, wz}) s.far.box(steel, at + Vec3(dx, h / 2, dz), {1.1f, h, 1.1f});
  for (float dz : {-wz, wz}) {
    s.far.box(steel, at + Vec3(0, h, dz), {2 * wx + 1.2f, 1.4f, 1.1f});
    beam(s.far, steel, at + Vec3(-wx, 2, dz), at + Vec3(wx, h - 2, dz), 0.5f);
    s.far.box(steel, at + Vec3(0, 3, dz), {2 * wx + 1.2f, 0.8f, 0.8f});
  }
  // The boom reaches out over the water, the back stay over the land.
  s.far.box(steel, at + Vec3(side * 18, h + 4, 0), {70, 1.6f, 2.4f});
  s.far.box(steel, at + Vec3(-side * 2, h + 6, 0), {9, 5, 7});
  // The boom covers 17 behind the centre to 53 in front, and the two stays drop from the mast's
  // top to points 1 short of its ends. Moving or resizing the boom means moving the stays and the
  // front warning lamp with it.
  beam(s.far, steel, at + Vec3(0, h + 14, 0), at + Vec3(side * 52, h + 4.5f, 0), 0.4f);
  beam(s.far, steel, at + Vec3(0, h + 14, 0), at + Vec3(-side * 16, h + 4.5f, 0), 0.4f);
  s.far.box(steel, at + Vec3(0, h + 8, 0), {1.2f, 12, 1.2f});
  s.far.box(warn, at + Vec3(0, h + 14.5f, 0), {0.8f, 0.8f, 0.8f});
  s.far.box(warn, at + Vec3(side * 52, h + 5.2f, 0), {0.8f, 0.8f, 0.8f});
}

void containers(Scenery& s, Vec3 at, const Landmark& l) {
  const Vec4 paints[6] = {l.colour,
                          l.accent,
                          Vec4(0.2f, 0.45f, 0.25f, 1),
                          Vec4(0.85f, 0.6f, 0.12f, 1),
                          Vec4(0.55f, 0.55f, 0.58f, 1),
                          Vec4(0.8f, 0.35f, 0.1f, 1)};
  const int cols = 2 + s.rand.pick(3), rows = 1 + s.rand.pick(2);
  const float yaw = s.rand.uniform(0, 1) < 0.7f ? 0 : 90;
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) {
      // The height is drawn again for each stack, 1 to 4 containers, which gives the yard its
      // uneven skyline.
      const int high = 1 + s.rand.pick(4);
      for (int k = 0; k < high; ++k) {
        const int p = s.rand.pick(6);
        auto m = s.paint.get("Container" + std::to_string(p), paints[p], 0.35f, 0.3f);
        // The spacings leave small gaps around a box of 2.44 by 2.6 by 12.2: 2.6 between columns,
        // 12.6 between rows and 2.62 between layers. The lowest centre is at 1.3, half a
        // container, so it rests on the ground.
        Vec3 off(static_cast<float>(c) * 2.6f - static_cast<float>(cols) * 1.3f,
                 1.3f + 2.62f * static_cast<float>(k), static_cast<float>(r) * 12.6f);
        // A turned container is long in x, so the grid's x and z are swapped as well; otherwise
        // the boxes would run into each other.
        if (yaw != 0) off = Vec3(off.z, off.y, off.x);
        s.near.add(m, unitBox(), xf(at + off, yaw, 0, 0, {2.44f, 2.6f, 12.2f}));
      }
    }
}

void shipHull(Scenery& s, Vec3 at, const Landmark& l) {
  auto hull = s.paint.get("Hull", l.colour, 0.4f, 0.3f);
  auto boot = s.paint.get("HullBoot", l.accent, 0.3f);
  auto deck = s.paint.get("ShipDeck", Vec4(0.88f, 0.88f, 0.86f, 1), 0.4f);
  auto lit = s.paint.get("ShipWindow", Vec4(1.3f, 1.1f, 0.7f, 1), 0.4f, 0, true);
  // The spot marks the hull's left side and not its centre, so the ship takes up at.x to at.x + 22
  // and extends toward +x on either side of the strip.
  const float len = 150, w = 22, h = 15, x = at.x + w / 2;
  s.far.box(boot, {x, 1.5f, at.z}, {w + 0.2f, 3, len});
  s.far.box(hull, {x, 3 + (h - 3) / 2, at.z}, {w, h - 3, len});
  // The bow is a box turned by 45 degrees. Its sides are 0.707 of the hull's width, so its
  // diagonal equals that width, 22: half of it is buried in the hull and the rest makes a point 11
  // long.
  s.far.add(hull, unitBox(),
            xf({x, h / 2 + 0.8f, at.z + len / 2}, 45, 0, 0, {w * 0.707f, h - 1.6f, w * 0.707f}));
  s.far.box(deck, {x, h + 5, at.z - len / 2 + 14}, {w - 2, 10, 18});
  for (float y = h + 2; y < h + 10; y += 2.5f)
    s.far.box(lit, {at.x - 0.1f + 1, y, at.z - len / 2 + 14}, {0.1f, 0.9f, 15});
  s.far.frustum(boot, {x, h + 10, at.z - len / 2 + 10}, 2.4f, 2.2f, 8, 10);
  // Containers on deck.
  for (float z = -len / 2 + 30; z < len / 2 - 14; z += 13)
    s.far.box(s.paint.get("Container" + std::to_string(static_cast<int>(z) % 3 == 0 ? 1 : 0),
                          l.accent, 0.35f, 0.3f),
              {x, h + 2.6f, at.z + z}, {w - 4, 5.2f, 12.2f});
}

void neonArch(Scenery& s, Vec3 at, int i, const Landmark& l) {
  auto neon =
      s.paint.get("Neon" + std::to_string(i % 2), i % 2 ? l.accent : l.colour, 0.5f, 0, true);
  const float r = 11, segs = 14;
  // The arch spans the strip around x = 0 and takes just its z from the spot. It goes from the
  // left foot at -11 over the top to 11. Halfway, at k = 7, the point is (0, 10.45), and each beam
  // starts where the last one ended.
  Vec3 prev(-r, 0, at.z);
  for (int k = 1; k <= segs; ++k) {
    const float a = 3.14159265f * static_cast<float>(k) / segs;
    const Vec3 p(-r * std::cos(a), r * 0.95f * std::sin(a), at.z);
    beam(s.near, neon, prev, p, 0.45f);
    prev = p;
  }
}

void lightTower(Scenery& s, Vec3 at, float side, const Landmark& l) {
  auto steel = s.paint.get("LightTowerSteel", l.colour, 0.5f, 0.6f);
  auto lamp = s.paint.get("LightTowerLamp", l.accent, 0.5f, 0, true);
  const float h = 34 * l.scale;
  s.far.frustum(steel, at, 0.9f, 0.5f, h, 8);
  s.far.add(steel, unitBox(), xf(at + Vec3(0, h + 1.5f, 0), side * 60, 0, 0, {8, 4.5f, 0.6f}));
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 2; ++b) {
      // Cosine and sine of the lamp panel's own yaw. (c, 0, -sn) runs along its width, which
      // spaces the lamps from -2.7 to 2.7, and (-sn, 0, -c) points out of its front toward the
      // strip, so 0.4 along it sets the lamps proud of the panel.
      const float c = std::cos(glm::radians(side * 60)), sn = std::sin(glm::radians(side * 60));
      const float u = -2.7f + 1.8f * static_cast<float>(a);
      s.far.add(lamp, unitBox(),
                xf(at + Vec3(u * c, h + 0.6f + 1.8f * static_cast<float>(b), -u * sn) +
                       Vec3(-sn, 0, -c) * 0.4f * 1.0f,
                   side * 60, 0, 0, {1.4f, 1.3f, 0.3f}));
    }
}

// Stands the length of the strip, their crowd a mosaic of colours: from afar a crowd reads as
// colour, and each block costs one box rather than a figure per seat.
void longStands(Scenery& s, const Landmark& l) {
  auto concrete = s.paint.get("LongStand", l.colour, 0.2f);
  auto neon = s.paint.get("LongStandNeon", l.accent, 0.5f, 0, true);
  // Blocks pick their paint from this list by index, so the venue needs at least one crowd colour.
  std::vector<MaterialPtr> crowd;
  for (size_t i = 0; i < s.venue.crowdColours.size(); ++i)
    crowd.push_back(s.paint.get("Crowd" + std::to_string(i), s.venue.crowdColours[i], 0.2f));
  const int tiers = 7;
  const float len = l.to - l.from, zc = (l.from + l.to) / 2;
  for (float side : {-1.0f, 1.0f}) {
    if (l.side == Side::Left && side > 0) continue;
    if (l.side == Side::Right && side < 0) continue;
    for (int t = 0; t < tiers; ++t) {
      // Each tier is 1.4 further out and 1.1 higher than the last, and its box goes down to the
      // ground, so no space shows beneath. The seventh is 7.6 high and 8.4 behind the first.
      const float x = side * (l.nearX + 1.4f * static_cast<float>(t)),
                  y = 1.0f + 1.1f * static_cast<float>(t);
      s.far.box(concrete, {x, y / 2, zc}, {1.4f, y, len});
      // Blocks are 3.1 long at steps of 3.2. The loop stops one step early, so the last block does
      // not stick out past the end of the stand.
      for (float z = l.from; z < l.to - 3.2f; z += 3.2f) {
        if (z > kStandFrom && z < kStandTo && t < 7) continue;  // the grandstands stand there
        // The draw is made per block, so the density is the rough share of blocks filled, not an
        // exact count.
        if (s.rand.uniform(0, 1) > s.venue.crowdDensity) continue;
        s.far.face(crowd[static_cast<size_t>(s.rand.pick(static_cast<int>(crowd.size())))],
                   {x, y + 0.45f, z + 1.6f}, {0.8f, 0.9f, 3.1f}, {-side, 0, 0});
      }
    }
    // The back wall rises 4 above this, from the ground to 12.7, and the upper neon runs just
    // below its edge.
    const float top = 1.0f + 1.1f * tiers;
    s.far.box(concrete, {side * (l.nearX + 1.4f * tiers), top / 2 + 2, zc}, {1, top + 4, len});
    s.far.box(neon, {side * (l.nearX - 0.8f), 1.1f, zc}, {0.15f, 0.25f, len});
    s.far.box(neon, {side * (l.nearX + 1.4f * tiers - 0.6f), top + 3.8f, zc}, {0.2f, 0.35f, len});
  }
}

}  // namespace

engine::MaterialPtr Palette::get(const std::string& name, Vec4 colour, float gloss, float metal,
                                 bool emissive) {
  // The name alone is the key: for a known name the colour, gloss, metal and emissive arguments
  // are ignored and the existing material is returned. A shape that wants another look therefore
  // needs another name, as the billboards do with their numbers. The material is shared, so a
  // change made by one caller shows wherever that name is used.
  auto it = made_.find(name);
  if (it != made_.end()) return it->second;
  auto m = engine::makeMaterial(name, colour, gloss, metal);
  m->emissive = emissive;
  made_.emplace(name, m);
  return m;
}

void Palette::remake(const std::map<std::string, engine::Material>& from) {
  // Cleared first because emplace leaves an existing key as it is. The new entries are copies, so
  // pointers handed out earlier still refer to the old materials, and a later get for one of these
  // names returns the copy.
  made_.clear();
  for (const auto& [name, m] : from) made_.emplace(name, std::make_shared<engine::Material>(m));
}

void buildBackdrop(Scenery& s) {
  const VenueData& v = s.venue;
  auto c1 = s.paint.get("Backdrop", v.backdropColour, 0.1f);
  auto c2 = s.paint.get("Backdrop2", v.backdropColour2, 0.1f);
  const float D = v.backdropDistance, H = v.backdropHeight, zc = 250;
  static const engine::MeshPtr plane = engine::makePlaneMesh({1, 1});
  // Around the strip's middle, in a ring of `n` from angle a0 to a1 (degrees, 0 ahead).
  auto ring = [&](int n, float a0, float a1, auto&& fn) {
    // Each item has its own slice of the arc, with a random place in the middle part of it. With
    // 16 items from -170 to 170 a slice is 21.25 degrees, and the first lands between -165.75 and
    // -153. The distance varies too: 400 becomes 360 to 500. Positive angles are to the right.
    for (int i = 0; i < n; ++i) {
      const float a =
          glm::radians(a0 + (a1 - a0) * (static_cast<float>(i) + s.rand.uniform(0.2f, 0.8f)) /
                                static_cast<float>(n));
      const float d = D * s.rand.uniform(0.9f, 1.25f);
      fn(Vec3(std::sin(a) * d, 0, zc + std::cos(a) * d), i);
    }
  };
  switch (v.backdrop) {
    case BackdropKind::Mesas:
      ring(16, -170, 170, [&](Vec3 p, int) {
        // mesa takes its colours from a landmark, so a temporary one carries the backdrop's; the
        // skyline does the same for building.
        Landmark l;
        l.colour = Vec4(v.backdropColour, 1);
        l.accent = Vec4(v.backdropColour2, 1);
        mesa(s, p, s.rand.uniform(40, 80), H * s.rand.uniform(0.6f, 1.3f), l);
      });
      break;
    case BackdropKind::Sea: {
      auto sea = s.paint.get("Sea", Vec4(v.backdropColour, 1), 0.95f, 0.2f);
      auto foam = s.paint.get("Foam", Vec4(0.95f, 0.92f, 0.88f, 1), 0.4f);
      // Over the ground plane, which runs under everything.
      s.far.add(sea, *plane, place({1034, 0.02f, zc}, 0, {2000, 1, 3000}));
      s.far.add(foam, *plane, place({34.8f, 0.03f, zc}, 0, {1.6f, 1, 3000}));
      auto land = s.paint.get("Headland",
                              Vec4(v.backdropColour * 0.6f + Vec3(0.1f, 0.08f, 0.05f), 1), 0.1f);
      // Left side alone, because the right belongs to the sea.
      ring(10, -160, -20, [&](Vec3 p, int) {
        s.far.add(
            land, unitSphere(),
            xf(p, 0, 0, 0,
               {s.rand.uniform(90, 160), H * s.rand.uniform(0.8f, 1.6f), s.rand.uniform(90, 160)}));
      });
      // A far island under the sun.
      s.far.add(land, unitSphere(), xf({D * 0.7f, 0, zc + D * 1.6f}, 0, 0, 0, {140, H * 0.7f, 60}));
      break;
    }
    case BackdropKind::Skyline:
      ring(34, -120, 120, [&](Vec3 p, int) {
        Landmark l;
        l.colour = Vec4(v.backdropColour, 1);
        l.accent = Vec4(v.backdropColour2, 1);
        l.scale = 1.0f;
        building(s, p, p.x > 0 ? 1.0f : -1.0f, l, H * s.rand.uniform(0.6f, 1.6f));
      });
      break;
    case BackdropKind::Peaks:
      ring(18, -175, 175, [&](Vec3 p, int) {
        const float r = s.rand.uniform(90, 170), h = H * s.rand.uniform(0.6f, 1.3f);
        // The white cap starts at 0.55 of the height, where the cone has narrowed to 0.45 of its
        // radius. The cap is 0.47 wide there and its tip is at 1.01, so it stays just outside the
        // rock.
        s.far.frustum(c1, p, r, 0, h, 6);
        s.far.frustum(c2, p + Vec3(0, h * 0.55f, 0), r * 0.47f, 0, h * 0.46f, 6);
      });
      break;
    case BackdropKind::Hills:
      ring(14, -175, 175, [&](Vec3 p, int i) {
        // The ellipsoids are centred at ground level, so half of each is buried and the y scale is
        // the hill's visible height.
        s.far.add(i % 2 ? c1 : c2, unitSphere(),
                  xf(p, 0, 0, 0,
                     {s.rand.uniform(110, 200), H * s.rand.uniform(0.7f, 1.4f),
                      s.rand.uniform(110, 200)}));
      });
      break;
    case BackdropKind::Flat:
      ring(60, -175, 175, [&](Vec3 p, int) {
        s.far.add(
            c1, unitSphere(),
            xf(p, 0, 0, 0,
               {s.rand.uniform(10, 20), H * s.rand.uniform(0.5f, 0.9f), s.rand.uniform(10, 20)}));
      });
      // Scaling by 1.8 also moves the ring's centre from zc to 1.8 zc, and taking off 0.8 zc
      // brings it back. A point 400 ahead, at z = 650, goes to 1170 - 200 = 970, which is 720 from
      // the centre, 1.8 times as far.
      ring(6, -150, 150, [&](Vec3 p, int) {
        s.far.add(c2, unitSphere(),
                  xf(p * 1.8f - Vec3(0, 0, zc * 0.8f), 0, 0, 0, {260, H * 3, 200}));
      });
      break;
    case BackdropKind::Harbour: {
      auto water = s.paint.get("HarbourWater", Vec4(v.backdropColour, 1), 0.9f, 0.2f);
      // The water starts at x = 50, where the quay's edge, from 48 to 50, ends.
      s.far.add(water, *plane, place({1050, 0.02f, zc}, 0, {2000, 1, 3000}));
      auto edge = s.paint.get("QuayEdge", Vec4(0.3f, 0.3f, 0.32f, 1), 0.2f);
      s.far.box(edge, {49, 0.1f, zc}, {2, 0.2f, 3000});
      ring(14, -170, -10, [&](Vec3 p, int) {
        // Doubled because the boxes are centred on the ground: the lower half is buried and the
        // factor of 0.5 to 1.2 is what shows.
        s.far.box(
            c2, p + Vec3(0, 0, 0),
            {s.rand.uniform(30, 60), H * s.rand.uniform(0.5f, 1.2f) * 2, s.rand.uniform(30, 70)});
      });
      break;
    }
    case BackdropKind::Stadium: {
      auto neon = s.paint.get("StadiumNeon", Vec4(v.backdropColour2, 1), 0.5f, 0, true);
      // The end wall follows the furthest gantry, so a longer race gets a longer stadium. With a
      // furthest finish of 400 the walls run from -70 to 570.
      const float far = *std::max_element(v.finishDistances.begin(), v.finishDistances.end()) + 170;
      const float zs = -70, len = far - zs;
      for (float side : {-1.0f, 1.0f}) {
        s.far.box(c1, {side * D, H / 2, zs + len / 2}, {4, H, len});
        // The walls are 4 thick, so their inner face is at D - 2 and this strip of light lies
        // directly on it.
        s.far.box(neon, {side * (D - 2.1f), H * 0.92f, zs + len / 2}, {0.2f, 0.5f, len});
        s.far.box(neon, {side * (D - 2.1f), H * 0.55f, zs + len / 2}, {0.2f, 0.3f, len});
        s.far.box(c1, {side * (D - 8), H + 2, zs + len / 2}, {20, 1, len});  // roof rim
      }
      for (float z : {zs, far}) {
        s.far.box(c1, {0, H / 2, z}, {2 * D, H, 4});
        // The light has to be on the inner face at both ends. The start wall is the one with
        // negative z, so its strip is moved forward and the far wall's is moved back.
        s.far.box(neon, {0, H * 0.92f, z - (z < 0 ? -2.1f : 2.1f)}, {2 * D, 0.5f, 0.2f});
      }
      break;
    }
  }
}

void buildLandmark(Scenery& s, const Landmark& l) {
  // These two lay out the whole range themselves, so they leave before spots is called and use no
  // draws for it. The entry's count has no effect on them.
  if (l.kind == LandmarkKind::CableCar) return cableCar(s, l);
  if (l.kind == LandmarkKind::Stands) return longStands(s, l);
  // Numbers the spots in order, for the kinds that alternate by item: street lamps, billboards and
  // neon arches.
  int i = 0;
  for (const Spot& p : spots(s, l)) {
    const Vec3 at(p.x, 0, p.z);
    switch (l.kind) {
      case LandmarkKind::Mesa:
        mesa(s, at, s.rand.uniform(18, 35) * l.scale, s.rand.uniform(25, 50) * l.scale, l);
        break;
      case LandmarkKind::Rock:
        rockAt(s, s.paint.get("Rock", l.colour, 0.15f), at, s.rand.uniform(0.4f, 1.6f) * l.scale,
               std::abs(p.x) < 40 ? s.near : s.far);
        break;
      case LandmarkKind::Cactus:
        cactus(s, at, l);
        break;
      case LandmarkKind::WaterTower:
        waterTower(s, at, l);
        break;
      case LandmarkKind::Palm:
        palm(s, at, l);
        break;
      case LandmarkKind::Pier:
        pier(s, at, l);
        break;
      case LandmarkKind::Building:
        building(s, at, p.side, l, 50);
        break;
      // The spot's random z and distance are replaced, so the lamps form a straight, even row at
      // nearX. Dividing i by 2 gives a pair the same z: with both sides, 6 lamps over 0 to 300
      // stand at 50, 150 and 250. With an odd count the last lamp stands alone.
      case LandmarkKind::StreetLamp: {
        // Lamps in pairs along the whole range, evenly.
        const float z = l.from + (l.to - l.from) * (static_cast<float>(i / 2) + 0.5f) /
                                     static_cast<float>((l.count + 1) / 2);
        const float side = l.side == Side::Both ? (i % 2 ? 1.0f : -1.0f) : p.side;
        streetLamp(s, Vec3(side * l.nearX, 0, z), side, l);
        break;
      }
      case LandmarkKind::Billboard:
        billboard(s, at, p.side, i, l);
        break;
      case LandmarkKind::Pine:
        pine(s, at, l);
        break;
      case LandmarkKind::Tree:
        tree(s, at, l);
        break;
      case LandmarkKind::Barn:
        barn(s, at, p.side, l);
        break;
      case LandmarkKind::HayBale:
        hayBale(s, at, l);
        break;
      case LandmarkKind::Windmill:
        windmill(s, at, l);
        break;
      case LandmarkKind::Hangar:
        // The hangar is 36 deep and built around its centre, so it is pushed out by half of that.
        // A spot at x = 40 gives a centre at 58 and a door at about 40, the distance that the data
        // asked for.
        hangar(s, at + Vec3(p.side * 18, 0, 0), p.side, l);
        break;
      case LandmarkKind::Aircraft:
        aircraft(s, at, l);
        break;
      case LandmarkKind::ControlTower:
        controlTower(s, at, l);
        break;
      case LandmarkKind::Crane:
        crane(s, at, p.side, l);
        break;
      case LandmarkKind::Containers:
        containers(s, at, l);
        break;
      case LandmarkKind::ShipHull:
        shipHull(s, at, l);
        break;
      case LandmarkKind::NeonArch:
        neonArch(s, at, i, l);
        break;
      case LandmarkKind::LightTower:
        lightTower(s, at, p.side, l);
        break;
      // Handled before the loop; listed so that the switch names all the kinds.
      case LandmarkKind::CableCar:
      case LandmarkKind::Stands:
        break;
    }
    ++i;
  }
}

}  // namespace scenes
