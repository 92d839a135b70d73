// The vehicle models, built by code from the catalogue's shape figures: a lofted body with its
// wheel arches, a glass greenhouse, lamps, grille, bumpers and exhausts, what the kind needs
// (fenders, wings, a bed, an open engine ...), and wheels with tyres and five rim styles.
#include "scenes/vehicles.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>

#include "scenes/mesh_build.hpp"

namespace scenes {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using mesh::Builder;

namespace {

constexpr float kPi = 3.14159265f;
// Point 0 is the middle of the underside, 7 the +x side, 14 the top and 21 the -x side.
// kCoarseAround and the band given to splitLowerBand count in these numbers, so a change here
// means choosing both anew.
constexpr int kAround = 28;    // points around a body section
constexpr int kStations = 72;  // sections along a body
// The points of the kAround the coarse body's sections keep: the bottom, the sides and the top,
// the sills' edge (6 and 22) and more of them round the shoulders.
constexpr int kCoarseAround[] = {0, 2, 4, 6, 7, 9, 11, 12, 14, 16, 17, 19, 21, 22, 24, 26};
// Below these sizes on screen (the diameter in pixels round a mesh) its coarse build is drawn.
constexpr float kCoarseBodyPixels = 300;
constexpr float kCoarseWheelPixels = 110;

// How finely a build is made: the fine one, or the coarse one drawn where the vehicle is small
// on screen, with about a third of the triangles, the same outline and the same uv layout.
struct Lod {
  // `{}` is thus the fine build and `{true}` the coarse one. In the coarse build curve(6) gives
  // max(4, 3) = 4, steps(48) gives 24, and box(12) gives 8 while box(6) stays at 6.
  bool coarse = false;
  // Points round a curved part: about half, never fewer than four.
  int curve(int n) const { return coarse ? std::max(4, n / 2) : n; }
  // Points round a rounded box's sections: eight still make its corners.
  int box(int n) const { return coarse ? std::min(n, 8) : n; }
  // Steps along a path or a loft.
  int steps(int n) const { return coarse ? std::max(2, n / 2) : n; }
};

// The surfaces of one vehicle, by the material they are drawn in.
enum Surface {
  // The values index the Builder array that the part functions fill, kSurfaceNames,
  // VehicleMeshes::parts and the material list in buildVehicleModel, so a new surface must be put
  // at the same place in all of them. Paint has to stay 0: buildVehicleModel makes the body by
  // itself and loops over the rest from 1.
  Paint,
  Glass,
  Chrome,
  Trim,
  HeadLamp,
  TailLamp,
  Brass,
  Metal,
  Canvas,
  RoofWhite,
  Screen,
  kSurfaces
};
// These become the object names in the scene, with the vehicle's label number behind them
// ("Chrome7"), and the second half of the mesh names.
const char* const kSurfaceNames[kSurfaces] = {"Body",      "Glass",     "Chrome", "Trim",
                                              "HeadLamps", "TailLamps", "Brass",  "Engine",
                                              "Canvas",    "Roof",      "Screen"};

// In the vehicle's own space. The centre's y equals the radius, so the wheel stands on y = 0, and
// the axle runs along x.
struct WheelSpot {
  Vec3 centre;
  float radius, width, rimRadius;
};

// `tyres` and `hubs` run in step with `wheels`: entry n belongs to wheel n, and wheels of one size
// hold the same mesh. `lo` and `hi` box the body parts and the wheels together.
struct VehicleMeshes {
  std::array<engine::MeshPtr, kSurfaces> parts;  // null where the vehicle has none
  std::vector<WheelSpot> wheels;
  std::vector<engine::MeshPtr> tyres, hubs;  // per wheel
  Vec3 lo{0}, hi{0};
};

// ---- the body's geometry ----

// Sampling the catalogue's curves in metres.
struct Body {
  // Only a reference, so the spec must outlive this object; makeMeshes keeps both within one call.
  const BodyShape& s;
  // 2.5% of the length but at most 9 cm: a 3 m car gets 0.075, a 4 m car would get 0.1 and is held
  // to 0.09.
  float fillet;  // rounding of the nose and tail
  // Empty after construction. makeMeshes fills it before it builds the shell, because bottom()
  // finds the arches from it; with no wheels here the underside stays flat at the sill.
  std::vector<WheelSpot> wheels;
  Lod lod;
  std::vector<int> around;  // which of the kAround points round a section this build has

  Body(const BodyShape& shape, Lod level)
      : s(shape), fillet(std::min(0.09f, shape.length * 0.025f)), lod(level) {
    if (lod.coarse) {
      around.assign(std::begin(kCoarseAround), std::end(kCoarseAround));
    } else {
      for (int i = 0; i < kAround; ++i) around.push_back(i);
    }
  }
  // The v of each point round a section: where it is of the fine build's, so the coarse build
  // keeps the uv layout.
  std::vector<float> aroundV() const {
    // The coarse build leaves points out but does not number them again: point 7 has v = 7 / 28 =
    // 0.25 in both builds, so a pattern stays in place when the drawn build changes.
    std::vector<float> v;
    for (int i : around) v.push_back(static_cast<float>(i) / kAround);
    return v;
  }
  // t runs from 0 at the tail to 1 at the nose and z is 0 in the middle: on a 4 m body t = 0.75
  // lies at z = -2 + 3 = 1. The function t() is the reverse.
  float z(float t) const { return -s.length * 0.5f + t * s.length; }
  float t(float z) const { return (z + s.length * 0.5f) / s.length; }
  float top(float t) const { return mesh::curveAt(s.profile, t); }
  float half(float t) const { return mesh::curveAt(s.plan, t); }
  float roof(float t) const { return mesh::curveAt(s.roof, t); }
  // The underside, lifted into an arch over every wheel the body covers.
  float bottom(float t) const {
    float yb = s.sill;
    const float zz = z(t), hw = half(t);
    for (const WheelSpot& w : wheels) {
      // Compares the wheel's inner face with the body's side. With the centre at 0.75 and a width
      // of 0.2 that face is at 0.65: a body 0.6 wide to the side leaves the wheel in the open and
      // gets no arch, one 0.85 wide covers it.
      if (std::abs(w.centre.x) - w.width * 0.5f > hw - 0.02f) continue;  // an open wheel
      // The arch is a circle 4.5 cm larger than the wheel. For a radius of 0.32 it has r = 0.365,
      // so the underside rises to 0.32 + 0.365 = 0.685 above the axle and to about 0.53 at 0.3 m
      // ahead of it or behind.
      const float r = w.radius + 0.045f, dz = std::abs(zz - w.centre.z);
      if (dz < r) yb = std::max(yb, w.centre.y + std::sqrt(r * r - dz * dz));
    }
    // Keeps the underside 7 cm below the top, so an arch under a low bonnet cannot break through
    // the bodywork.
    return std::min(yb, top(t) - 0.07f);
  }
  // How far the section narrows at height fraction f (0 at the shoulder, 1 at the top).
  float tumble(float f) const { return 1 - s.tumblehome * f * f; }
  // The widest level of a section, halfway up. Below it the sides tuck in a little; above it they
  // narrow by tumble(), to 88% at the top for a tumblehome of 0.12.
  float shoulder(float yb, float yt) const { return yb + (yt - yb) * 0.5f; }
  // The body's half-width at height y of station t.
  float widthAt(float t, float y) const {
    // Solves the curve that section() draws for its width at a given height, so seams, strips and
    // glass can be laid on the skin. At or below the shoulder f is 0 and the full half-width comes
    // back, without the slight tuck under the sills; at the top it is 0. The 0.01 keeps a very
    // flat section from dividing by zero.
    const float yb = bottom(t), yt = top(t), ys = shoulder(yb, yt);
    const float f = std::clamp((y - ys) / std::max(0.01f, yt - ys), 0.0f, 1.0f);
    return half(t) * tumble(f) * std::pow(1 - std::pow(f, s.squareness), 1 / s.squareness);
  }
};

// One ring of the body: a superellipse whose corners get squarer as `squareness` grows. At 45
// degrees a value of 2 gives 0.71 of the half-width, a plain ellipse, and 4 gives 0.84. `shrink`
// pulls the ring in from all sides for the rounded ends.
std::vector<Vec3> section(float z, float yb, float yt, float hw, const Body& b, float shrink) {
  std::vector<Vec3> ring;
  const float n = b.s.squareness, e = 2 / n;
  yb += shrink;
  yt -= shrink;
  hw = std::max(0.005f, hw - shrink);
  // Needed at the ends: the shrink takes up to 9 cm off the top and the bottom alike, while
  // bottom() leaves only 7 cm between them. Without this a thin nose would turn inside out.
  yt = std::max(yt, yb + 0.005f);
  const float ys = b.shoulder(yb, yt);
  for (int i : b.around) {
    const float a = -kPi / 2 + 2 * kPi * static_cast<float>(i) / kAround;
    const float c = std::cos(a), sn = std::sin(a);
    // The power is taken of the absolute value and the sign put back after it, as a negative
    // number raised to a fraction is NaN.
    const float px = std::copysign(std::pow(std::abs(c), e), c);
    const float py = std::copysign(std::pow(std::abs(sn), e), sn);
    float x = hw * px, y;
    if (py >= 0) {
      y = ys + (yt - ys) * py;
      x *= b.tumble(py);
    } else {
      y = ys + (ys - yb) * py;
      x *= 1 - 0.08f * py * py;  // a slight tuck under the sills
    }
    ring.push_back({x, y, z});
  }
  return ring;
}

// The painted shell: sections from tail to nose, each end rounded by a small fillet.
Builder shell(const Body& b) {
  std::vector<std::vector<Vec3>> rings;
  std::vector<float> us;
  const float L = b.s.length, f = b.fillet;
  // Height and width are read at `t` but the ring is placed at `zz`. The end rings need the two
  // apart: they keep the shape of the very tail or nose while they move through the fillet.
  auto station = [&](float t, float zz, float shrink) {
    rings.push_back(section(zz, b.bottom(t), b.top(t), b.half(t), b, shrink));
    us.push_back(std::clamp(t, 0.0f, 1.0f));
  };
  const int endRings = b.lod.coarse ? 2 : 5;
  const int stations = b.lod.coarse ? kStations / 2 : kStations;
  // A quarter circle. The outermost ring lies at -L/2 and is shrunk by the whole fillet; towards i
  // = 1 the rings near -L/2 + f and the shrink goes to 0, where the main loop takes over. Stopping
  // at 1 avoids a second ring at that place, and counting down keeps the rings in order from tail
  // to nose.
  for (int i = endRings; i >= 1; --i) {
    const float a = kPi / 2 * static_cast<float>(i) / endRings;
    station(0, -L / 2 + f * (1 - std::sin(a)), f * (1 - std::cos(a)));
  }
  for (int i = 0; i <= stations; ++i) {
    // Between the fillets, denser near the ends where the shape turns fastest.
    const float u = static_cast<float>(i) / static_cast<float>(stations);
    // A cosine spacing. On a 4 m body with 72 steps the first step is about 2 mm long and one in
    // the middle about 83 mm.
    const float zz = -L / 2 + f + (L - 2 * f) * (0.5f - 0.5f * std::cos(u * kPi));
    station(std::clamp(b.t(zz), 0.0f, 1.0f), zz, 0);
  }
  // The tail's quarter circle mirrored, counting up this time so that the shrink grows towards the
  // tip.
  for (int i = 1; i <= endRings; ++i) {
    const float a = kPi / 2 * static_cast<float>(i) / endRings;
    station(1, L / 2 - f * (1 - std::sin(a)), f * (1 - std::cos(a)));
  }
  mesh::GridOptions o;
  o.u = us;
  o.v = b.aroundV();
  // Both ends are closed. splitLowerBand relies on exactly these two caps when it works out where
  // the grid's own points end.
  o.capStart = o.capEnd = true;
  return mesh::grid(rings, o);
}

// Moves the shell's lowest band (the faces between the first and the `band`th of the kAround
// points either side of the underside's middle) into `lower`: the dark sills and valances of a
// modern body.
void splitLowerBand(const Body& body, Builder& shell, Builder& lower, int band) {
  const uint32_t np = static_cast<uint32_t>(body.around.size());
  // One column more than there are points, because the ring's first point is stored a second time
  // to close it. This must agree with how mesh::grid lays out its points.
  const uint32_t cols = np + 1;
  Builder kept = shell;
  kept.indices.clear();
  // The grid's points come first, then the two end caps (a middle point and a ring each).
  const uint32_t gridVerts = static_cast<uint32_t>(shell.positions.size()) - 2 * (np + 1);
  std::vector<uint32_t> moved;
  for (size_t i = 0; i + 2 < shell.indices.size(); i += 3) {
    const uint32_t a = shell.indices[i], b = shell.indices[i + 1], c = shell.indices[i + 2];
    // The grid is stored ring by ring, so the remainder of an index by `cols` is its place round
    // the section. A cap's points do not follow that layout; `inGrid` leaves the caps in the
    // paint.
    const uint32_t lo = std::min({a, b, c});
    const uint32_t col = lo % cols;
    const bool inGrid = std::max({a, b, c}) < gridVerts;
    // Turns a column back into the fine build's count, so one `band` means the same height in both
    // builds. With a band of 6, coarse column 2 stands for point 4 and is low, while column 3
    // stands for point 6 and is not.
    const int at = col < np ? body.around[col] : kAround;
    const bool low = at < band || at >= kAround - band;
    auto& into = inGrid && low ? moved : kept.indices;
    into.insert(into.end(), {a, b, c});
  }
  // Each half begins with the shell's full set of points but only part of its triangles, hence the
  // compact() on both.
  Builder part = shell;
  part.indices = moved;
  part.compact();
  lower.append(part);
  kept.compact();
  shell = kept;
}

// The greenhouse: glass from the belt line up to the roof line, narrowing toward the top.
// A point on the glass's side at station t and height fraction f (0 at the belt, 1 at the roof).
Vec2 glassSide(const Body& b, float t, float f) {
  // The glass starts 3 cm below the body's top, so no gap shows along the belt line. Where the
  // roof line dips under that level the height becomes 0 instead of negative, which would turn the
  // glass over.
  const float base = b.top(t) - 0.03f, top = std::max(b.roof(t), base);
  const float hwBase = b.widthAt(t, base) * 0.98f;
  // Gives the half-width and the height as (x, y). With 0.7 m at the belt and a roofWidth of 0.8,
  // the side stands at 0.63 halfway up and at 0.56 at the roof.
  return {hwBase * (1 - (1 - b.s.roofWidth) * f), base + (top - base) * f};
}

// A ring over the angles `a0` to `a1`, counted from the +x side with the top at 90 degrees. The
// corners have a fixed squareness of 6, whatever the body's is. `outset` moves the upper half
// outwards, for a panel that has to lie on the glass.
std::vector<Vec3> glassSection(const Body& b, float t, float outset, float a0, float a1, int n) {
  std::vector<Vec3> ring;
  const float e = 2.0f / 6;
  for (int i = 0; i < n; ++i) {
    // A full turn is divided by n, as its last point would fall on the first and the grid closes
    // the ring itself. An open arc is divided by n - 1, so that it reaches `a1`.
    const float a = a0 + (a1 - a0) * static_cast<float>(i) /
                             static_cast<float>(a1 - a0 >= 2 * kPi - 1e-3f ? n : n - 1);
    const float c = std::cos(a), s = std::sin(a);
    const float px = std::copysign(std::pow(std::abs(c), e), c);
    // The lower half only closes the shape. It hangs up to 8 cm below the belt, inside the body,
    // where it is not seen.
    if (s < 0) {
      const Vec2 base = glassSide(b, t, 0);
      ring.push_back({base.x * px, base.y + 0.08f * s, b.z(t)});
    } else {
      const float f = std::pow(s, e);
      const Vec2 p = glassSide(b, t, f);
      ring.push_back({p.x * px + outset * px, p.y + outset * f, b.z(t)});
    }
  }
  return ring;
}

// Needs at least two roof points, which makeMeshes checks first. The roof line gives the length of
// the glass: its first and last points are the feet of the rear window and the windscreen, and the
// second and the last but one bound the flat roof between them.
void greenhouse(const Body& b, Builder* out) {
  const auto& r = b.s.roof;
  const float t0 = r.front().x, t1 = r.back().x;
  std::vector<std::vector<Vec3>> glass, roof;
  std::vector<float> us;
  const int n = b.lod.steps(36);
  for (int i = 0; i <= n; ++i) {
    const float t = t0 + (t1 - t0) * static_cast<float>(i) / n;
    glass.push_back(glassSection(b, t, 0, -kPi / 2, 3 * kPi / 2, b.lod.coarse ? 16 : kAround));
    us.push_back(t);
  }
  mesh::GridOptions o;
  o.u = us;
  o.capStart = o.capEnd = true;
  out[Glass].append(mesh::grid(glass, o));

  // The roof panel over the flat of the roof line, a little proud of the glass.
  const float r0 = r.size() > 2 ? r[1].x : t0, r1 = r.size() > 2 ? r[r.size() - 2].x : t1;
  std::vector<float> ru;
  const int rn = b.lod.steps(24);
  for (int i = 0; i <= rn; ++i) {
    // The panel runs 1% of the body's length past the flat at either end to cover the edge. With
    // only two roof points the whole line counts as flat.
    const float t = r0 - 0.01f + (r1 - r0 + 0.02f) * static_cast<float>(i) / rn;
    // The panel is an arc of 0.85 radians, about 49 degrees, to each side of straight up. Its 12
    // mm outset keeps paint and glass from lying in the same place and flickering.
    roof.push_back(glassSection(b, t, 0.012f, kPi / 2 - 0.85f, kPi / 2 + 0.85f, b.lod.curve(16)));
    ru.push_back(t);
  }
  mesh::GridOptions ro;
  // The panel is an open strip; closing it would draw a second surface straight across beneath the
  // roof.
  ro.closed = false;
  ro.u = ru;
  Builder panel = mesh::grid(roof, ro);
  out[b.s.has("whiteRoof") ? RoofWhite : Paint].append(panel);
  // The front and rear pillars: painted edges along the screens' sides, up to the roof panel.
  const Surface pillarPaint = b.s.has("whiteRoof") ? RoofWhite : Paint;
  // The painted edge climbs from the screen's foot and stops a tenth short of the flat roof. With
  // the windscreen's foot at 0.70 and the flat ending at 0.55 it runs from 0.696 to 0.565.
  for (auto [from, to] : {std::pair{t1 - 0.004f, r1 + (t1 - r1) * 0.1f},
                          std::pair{t0 + 0.004f, r0 - (r0 - t0) * 0.1f}})
    for (float side : {-1.0f, 1.0f}) {
      std::vector<Vec3> edge;
      const int en = b.lod.steps(10);
      for (int i = 0; i <= en; ++i) {
        const float t = from + (to - from) * static_cast<float>(i) / en;
        const float base = b.top(t) - 0.03f, top = std::max(b.roof(t), base);
        const Vec2 p = glassSide(b, t, 1);
        edge.push_back(
            {side * (p.x * 0.94f + 0.01f), std::max(top - 0.035f, base + 0.02f), b.z(t)});
      }
      out[pillarPaint].append(mesh::tube(edge, 0.03f, b.lod.curve(8)));
    }
  // Pillars: the middle one on four-door shapes, a row of them on the minibus.
  std::vector<float> pillars;
  if (b.s.has("windowPillars")) {
    // Four pillars at the fifths of the flat roof, which part the side glass into five windows.
    for (int i = 1; i <= 4; ++i) pillars.push_back(r0 + (r1 - r0) * static_cast<float>(i) / 5);
  } else if (b.s.kind != "microcar" && b.s.kind != "hatch" && b.s.kind != "hotrod" &&
             b.s.kind != "muscle" && b.s.kind != "fastback" && b.s.kind != "gt") {
    // One pillar in the middle; doors() puts the four-door seam at the same station. The kinds
    // named in the test above have a side window in one piece.
    pillars.push_back((r0 + r1) * 0.5f);
  }
  for (float t : pillars)
    for (float side : {-1.0f, 1.0f}) {
      const Vec2 lo = glassSide(b, t, 0.0f), hi = glassSide(b, t, 0.96f);
      const Vec3 a(side * (lo.x + 0.008f), lo.y, b.z(t)), c(side * (hi.x + 0.008f), hi.y, b.z(t));
      const Vec3 d = c - a;
      // The box stands along y, so it is turned about z until it follows the line from the belt to
      // the roof. As the glass narrows upwards, the angle is positive on the +x side and negative
      // on the other, and both pillars lean inwards.
      const float ang = std::atan2(-d.x, d.y) * 180 / kPi;
      out[Paint].append(mesh::roundedBox({0.03f, glm::length(d), 0.09f}, 6, b.lod.box(8)),
                        (a + c) * 0.5f, engine::angleAxis(ang, {0, 0, 1}));
    }
}

// ---- details ----

Builder fender(const WheelSpot& w, float a0, float a1, float width, Lod lod);

// Parts at the tail are turned by +90 degrees instead, which takes +x to -z.
Quat faceForward() {
  return engine::angleAxis(-90, {0, 1, 0});
}  // a lathe's +x axis to +z

// A shallow lens that bulges towards +x. The outline starts at the rim and ends on the axis, so
// only the front is closed and the disc has to sit against a housing or the body.
Builder disc(float radius, float depth, Lod lod) {
  return mesh::lathe(
      {{-depth, radius * 0.98f}, {0, radius}, {depth * 0.6f, radius * 0.7f}, {depth, 0}},
      lod.curve(18));
}

void lamps(const Body& b, Builder* out) {
  const BodyShape& s = b.s;
  // Also decides the tail lamps further down, where the tricycle counts as old although its head
  // lamp has a branch of its own.
  const bool old = s.has("fenders") || s.kind == "racer" || s.kind == "tricycle";
  // Half a fillet in from the nose, where the front is still near its full section. A 4 m car with
  // a fillet of 0.09 gives 0.989. `tr` does the same at the tail.
  const float tf = 1 - b.fillet / s.length * 0.5f;
  const float yb = b.bottom(tf), yt = b.top(tf);
  const float zf = s.length / 2 + 0.012f;
  if (s.kind == "formula" || s.kind == "dragster") {
    // Racing cars: a rain light at the tail only.
    out[TailLamp].append(mesh::roundedBox({0.12f, 0.08f, 0.04f}, 4, b.lod.box(8)),
                         {0, b.top(0.0f) * 0.7f, -s.length / 2 + b.fillet * 0.2f});
    return;
  }
  if (s.kind == "tricycle") {
    // One lamp in the middle of the cowl, over the front wheel, and a mudguard on the wheel.
    const float t = 0.93f, y = b.top(t) - 0.12f, z = b.z(t) + 0.06f;
    out[Chrome].append(mesh::lathe({{-0.12f, 0.0f}, {-0.12f, 0.1f}, {0.0f, 0.12f}, {0.02f, 0.11f}},
                                   b.lod.curve(16)),
                       {0, y, z}, faceForward());
    out[HeadLamp].append(disc(0.1f, 0.03f, b.lod), {0, y, z + 0.02f}, faceForward());
    if (!b.wheels.empty()) {
      // A tricycle's single front wheel is the first in the list. The guard runs from 10 degrees
      // ahead of the wheel to 120, a little past the top, and two stays hold the axle from the
      // cowl.
      const WheelSpot& w = b.wheels.front();
      out[Paint].append(fender(w, 10, 120, w.width + 0.08f, b.lod));
      out[Chrome].append(mesh::tube({{-w.width * 0.7f, w.centre.y, w.centre.z},
                                     {-w.width * 0.7f, b.bottom(t) + 0.05f, w.centre.z - 0.12f}},
                                    0.02f, b.lod.curve(6)));
      out[Chrome].append(mesh::tube({{w.width * 0.7f, w.centre.y, w.centre.z},
                                     {w.width * 0.7f, b.bottom(t) + 0.05f, w.centre.z - 0.12f}},
                                    0.02f, b.lod.curve(6)));
    }
  } else if (old) {
    // Lamps on stalks beside the radiator.
    const float y = std::min(b.top(0.97f) - 0.02f, s.sill + 0.55f);
    // With fenders the lamps stand at a fixed share of the width, in the space between bonnet and
    // fender; without them just outside the bonnet.
    const float x = s.has("fenders") ? s.width * 0.32f : b.half(0.97f) + 0.1f;
    const float z = s.length / 2 - 0.18f;
    for (float side : {-1.0f, 1.0f}) {
      out[Chrome].append(
          mesh::lathe({{-0.12f, 0.0f}, {-0.12f, 0.1f}, {0.0f, 0.12f}, {0.02f, 0.11f}},
                      b.lod.curve(16)),
          {side * x, y, z}, faceForward());
      out[HeadLamp].append(disc(0.1f, 0.03f, b.lod), {side * x, y, z + 0.02f}, faceForward());
      if (s.kind != "tricycle")
        out[Trim].append(
            mesh::tube({{side * x, y - 0.05f, z - 0.05f}, {side * x * 0.8f, y - 0.25f, z - 0.1f}},
                       0.018f, b.lod.curve(6)));
    }
  } else {
    const float y = yb + (yt - yb) * (s.kind == "minibus" ? 0.35f : 0.62f);
    const float x = b.half(tf) * (s.kind == "minibus" ? 0.72f : 0.64f);
    for (float side : {-1.0f, 1.0f}) {
      if (s.lamps == "square") {
        out[Chrome].append(mesh::roundedBox({0.26f, 0.17f, 0.06f}, 8, b.lod.box(8)),
                           {side * x, y, zf - 0.02f});
        out[HeadLamp].append(mesh::roundedBox({0.22f, 0.13f, 0.06f}, 8, b.lod.box(8)),
                             {side * x, y, zf});
      } else if (s.lamps == "slim") {
        // Turned outwards by 12 degrees on each side, to follow a nose that curves back towards
        // the flanks.
        out[HeadLamp].append(mesh::roundedBox({0.34f, 0.08f, 0.1f}, 5, b.lod.box(8)),
                             {side * (x + 0.03f), y, zf - 0.03f},
                             engine::angleAxis(side * 12, {0, 1, 0}));
      } else {
        out[Chrome].append(
            mesh::lathe({{-0.08f, 0.0f}, {-0.08f, 0.09f}, {0.0f, 0.1f}, {0.01f, 0.095f}},
                        b.lod.curve(16)),
            {side * x, y, zf - 0.02f}, faceForward());
        out[HeadLamp].append(disc(0.085f, 0.035f, b.lod), {side * x, y, zf}, faceForward());
      }
    }
  }
  // Tail lamps.
  const float tr = b.fillet / s.length * 0.5f;
  const float ybr = b.bottom(tr), ytr = b.top(tr);
  const float zr = -s.length / 2 - 0.01f;
  const float y = ybr + (ytr - ybr) * (s.kind == "minibus" ? 0.4f : 0.65f);
  const float x = b.half(tr) * 0.72f;
  for (float side : {-1.0f, 1.0f}) {
    // Old cars get a small bare lamp. For the others the shape follows `lamps`, and what is
    // neither round nor slim, that is square, takes the last branch.
    if (old)
      out[TailLamp].append(disc(0.05f, 0.03f, b.lod), {side * x, y, zr},
                           engine::angleAxis(90, {0, 1, 0}));
    else if (s.lamps == "round") {
      out[Chrome].append(
          mesh::lathe({{-0.06f, 0.0f}, {-0.06f, 0.095f}, {0.0f, 0.1f}, {0.01f, 0.095f}},
                      b.lod.curve(16)),
          {side * x, y, zr + 0.02f}, engine::angleAxis(90, {0, 1, 0}));
      out[TailLamp].append(disc(0.085f, 0.03f, b.lod), {side * x, y, zr},
                           engine::angleAxis(90, {0, 1, 0}));
    } else if (s.lamps == "slim") {
      out[TailLamp].append(mesh::roundedBox({0.42f, 0.1f, 0.06f}, 6, b.lod.box(8)),
                           {side * (x - 0.02f), y, zr}, engine::angleAxis(-side * 10, {0, 1, 0}));
    } else {
      out[TailLamp].append(mesh::roundedBox({0.32f, 0.15f, 0.06f}, 7, b.lod.box(8)),
                           {side * x, y, zr});
    }
  }
}

void grille(const Body& b, Builder* out) {
  const BodyShape& s = b.s;
  if (s.kind == "formula" || s.kind == "dragster" || s.kind == "tricycle" || s.kind == "microcar")
    return;
  const float zf = s.length / 2;
  // Tested before the flat grille, so a car with fenders keeps its upright radiator whatever
  // grille features it also lists.
  if (s.has("brassRadiator") || s.has("fenders") || s.kind == "racer" || s.kind == "hotrod") {
    // An upright radiator at the front of the bonnet.
    const float yt = b.top(0.99f), yb = s.sill + 0.05f;
    const float w = b.half(0.99f) * 1.5f;
    const Surface shellMat = s.has("brassRadiator") ? Brass : Chrome;
    out[shellMat].append(mesh::roundedBox({w + 0.06f, yt - yb + 0.04f, 0.1f}, 7, b.lod.box(10)),
                         {0, (yt + yb) * 0.5f, zf - 0.07f});
    out[Trim].append(mesh::roundedBox({w - 0.12f, yt - yb - 0.16f, 0.04f}, 9, b.lod.box(8)),
                     {0, (yt + yb) * 0.5f, zf - 0.005f});
    return;
  }
  const float tf = 1 - b.fillet / s.length * 0.5f;
  const float yb = b.bottom(tf), yt = b.top(tf);
  const float wide = s.has("wideGrille") ? 0.95f : (s.kind == "pickup" ? 0.85f : 0.5f);
  // `wide` is a share of the half-width unless the grille is a wide one, which doubles it. At a
  // half-width of 0.8 a plain grille is 0.4 m wide, a pickup's 0.68 and a wide one 1.52, nearly
  // from side to side.
  const float w = b.half(tf) * wide * (s.has("wideGrille") ? 2 : 1);
  const float h = (yt - yb) * (s.kind == "pickup" ? 0.45f : 0.3f);
  const float y = yb + (yt - yb) * (s.kind == "minibus" ? 0.2f : 0.45f);
  const float z = s.length / 2 + 0.005f;
  if (s.has("chromeGrille") || s.has("wideGrille"))
    out[Chrome].append(mesh::roundedBox({w + 0.05f, h + 0.05f, 0.05f}, 8, b.lod.box(8)),
                       {0, y, z - 0.01f});
  out[Trim].append(mesh::roundedBox({w, h, 0.05f}, 8, b.lod.box(8)), {0, y, z});
  // Slats.
  for (int i = 1; i <= 3; ++i)
    out[s.has("chromeGrille") ? Chrome : Metal].append(
        mesh::roundedBox({w * 0.96f, 0.012f, 0.02f}, 4, b.lod.box(6)),
        {0, y - h * 0.5f + h * static_cast<float>(i) / 4, z + 0.02f});
}

void bumpers(const Body& b, Builder* out) {
  const BodyShape& s = b.s;
  if (s.kind == "formula" || s.kind == "dragster" || s.kind == "racer" || s.kind == "tricycle")
    return;
  const bool chrome = s.has("chromeBumpers") || s.has("fenders") || s.kind == "saloon";
  const Surface mat = chrome ? Chrome : Trim;
  for (float end : {-1.0f, 1.0f}) {
    const float t = end > 0 ? 0.99f : 0.01f;
    const float hw = b.half(t) * (s.has("fenders") ? 1.05f : 0.98f);
    const float y =
        s.has("fenders") ? s.sill + 0.02f : b.bottom(t) + (s.kind == "pickup" ? 0.12f : 0.08f);
    const float z = end * (s.length / 2 - 0.01f);
    std::vector<Vec3> path;
    const int n = b.lod.steps(12);
    for (int i = 0; i <= n; ++i) {
      const float x = -hw + 2 * hw * static_cast<float>(i) / n;
      // The fourth power keeps the bar straight across the middle and bends its ends back: halfway
      // out it has moved by 3 cm, at the ends by 20 cm, so it wraps round the corners.
      const float k = std::pow(std::abs(x / hw), 4.0f);
      path.push_back({x, y, z - end * (0.02f + 0.18f * k)});
    }
    out[mat].append(mesh::tube(path, s.kind == "pickup" ? 0.09f : 0.055f, b.lod.curve(10)));
  }
}

// A number plate at each end of a road vehicle: white with a dark rim, the first thing that
// reads as "the back of a car" from the chase camera.
void plates(const Body& b, Builder* out) {
  const BodyShape& s = b.s;
  if (s.kind == "formula" || s.kind == "dragster" || s.kind == "racer") return;
  for (float end : {-1.0f, 1.0f}) {
    const float t = end > 0 ? 0.995f : 0.005f;
    const float yb = b.bottom(t), yt = b.top(t);
    float y = yb + (yt - yb) * (end > 0 ? 0.2f : 0.3f);
    // These have no broad flat end to carry a plate, so it hangs at a fixed height above the sill.
    if (s.has("fenders") || s.kind == "tricycle") y = s.sill + 0.12f;
    if (end > 0 && (s.has("fenders") || s.kind == "hotrod" || s.kind == "racer")) continue;
    const float z = end * (s.length / 2 + 0.012f);
    out[Trim].append(mesh::roundedBox({0.5f, 0.13f, 0.02f}, 8, b.lod.box(8)),
                     {0, y, z - end * 0.01f});
    // Borrows the white of the roof surface, as the driver's helmet does; another colour for that
    // material would change the plates too.
    out[RoofWhite].append(mesh::roundedBox({0.46f, 0.1f, 0.02f}, 8, b.lod.box(8)), {0, y, z});
  }
}

void exhausts(const Body& b, Builder* out) {
  const BodyShape& s = b.s;
  if (s.kind == "formula" || s.kind == "dragster") return;
  const float zr = -s.length / 2;
  const float y = s.sill + 0.06f;
  const bool twin = s.kind == "muscle" || s.kind == "fastback" || s.kind == "gt" ||
                    s.kind == "rally" || (s.kind == "hatch" && s.has("wideArches"));
  for (float side : twin ? std::vector<float>{-1, 1} : std::vector<float>{1}) {
    const float x = side * b.half(0.02f) * 0.55f;
    out[Chrome].append(
        mesh::tube({{x, y, zr + 0.35f}, {x, y, zr - 0.06f}}, 0.045f, b.lod.curve(12)));
    // A dark disc 5 mm behind the end of the solid pipe, which makes it look hollow.
    out[Trim].append(disc(0.034f, 0.005f, b.lod), {x, y, zr - 0.065f},
                     engine::angleAxis(90, {0, 1, 0}));
  }
}

void mirrors(const Body& b, Builder* out) {
  const BodyShape& s = b.s;
  // The mirrors hang on the side glass near the windscreen's foot, so a car without a greenhouse
  // gets none.
  if (s.roof.size() < 2 || s.has("canvasRoof")) return;
  const float t = s.roof.back().x - 0.02f;
  const Vec2 p = glassSide(b, t, 0.15f);
  for (float side : {-1.0f, 1.0f}) {
    out[Paint].append(mesh::roundedBox({0.14f, 0.09f, 0.06f}, 4, b.lod.box(8)),
                      {side * (p.x + 0.09f), p.y + 0.02f, b.z(t)});
    out[Trim].append(
        mesh::tube({{side * p.x, p.y, b.z(t)}, {side * (p.x + 0.05f), p.y + 0.01f, b.z(t)}}, 0.015f,
                   b.lod.curve(6)));
  }
}

// Door seams and handles on closed bodies: two doors a side on saloons and estates, one on the
// rest.
void doors(const Body& b, Builder* out) {
  const BodyShape& s = b.s;
  const auto& r = s.roof;
  // The seams are placed from the second and the last but one roof points, which are distinct from
  // the ends only with three points or more.
  if (r.size() < 3 || s.has("canvasRoof") || s.kind == "minibus" || s.kind == "hotrod") return;
  const float tA = r.back().x - 0.01f, tMid = (r[1].x + r[r.size() - 2].x) * 0.5f;
  const bool four = s.kind == "saloon" || s.kind == "estate" || s.kind == "rally";
  // The first seam is the front door's leading edge, the others are trailing edges. The loop that
  // adds the handles depends on this order.
  std::vector<float> seams = {tA};
  if (four) {
    seams.push_back(tMid);
    // The rear door is as long as the front one, unless that would pass the foot of the rear
    // window. With tA = 0.68 and tMid = 0.48 the seam falls at 0.28.
    seams.push_back(std::max(r.front().x + 0.03f, tMid - (tA - tMid)));
  } else {
    seams.push_back(tA - (tA - r.front().x) * (s.kind == "pickup" ? 0.75f : 0.62f));
  }
  auto seam = [&](float t, float side) {
    std::vector<Vec3> line;
    const float y0 = b.bottom(t) + 0.05f, y1 = b.top(t) - 0.03f;
    const int n = b.lod.steps(8);
    for (int i = 0; i <= n; ++i) {
      const float y = y0 + (y1 - y0) * static_cast<float>(i) / n;
      // Follows the skin through widthAt() and stands 3 mm outside it, so about half of the thin
      // tube shows.
      line.push_back({side * (b.widthAt(t, y) + 0.003f), y, b.z(t)});
    }
    out[Trim].append(mesh::tube(line, 0.006f, b.lod.curve(4)));
  };
  for (float side : {-1.0f, 1.0f}) {
    for (float t : seams) seam(t, side);
    // Starts at 1 because the first seam has no handle. Each handle sits 15 cm ahead of its door's
    // trailing edge and 10 cm below the belt line.
    for (size_t i = 1; i < seams.size(); ++i) {
      const float t = seams[i] + 0.15f / s.length, y = b.top(t) - 0.1f;
      out[Chrome].append(mesh::roundedBox({0.02f, 0.03f, 0.14f}, 6, b.lod.box(6)),
                         {side * (b.widthAt(t, y) + 0.01f), y, b.z(t)});
    }
  }
}

// A fender band over a wheel: a crowned strip following an arc from `a0` to `a1` degrees
// (0 ahead of the wheel, 90 above it, 180 behind).
Builder fender(const WheelSpot& w, float a0, float a1, float width, Lod lod) {
  std::vector<std::vector<Vec3>> rings;
  const float R = w.radius + 0.07f;
  const int n = lod.steps(20);
  for (int i = 0; i <= n; ++i) {
    const float a = (a0 + (a1 - a0) * static_cast<float>(i) / n) * kPi / 180;
    // Points outwards from the axle: at 0 degrees along +z, the way the car faces, and at 90
    // straight up.
    const Vec3 radial(0, std::sin(a), std::cos(a));
    std::vector<Vec3> ring;
    for (const Vec2& p : mesh::superellipse(width * 0.5f, 0.025f, 3, lod.curve(12))) {
      // Arches the band across its width: 5 cm higher in the middle, 3.75 cm halfway to the edge
      // and nothing at the edge.
      const float crown = 0.05f * (1 - std::pow(p.x / (width * 0.5f), 2.0f));
      ring.push_back(Vec3(w.centre.x + p.x, w.centre.y, w.centre.z) + radial * (R + p.y + crown));
    }
    rings.push_back(std::move(ring));
  }
  mesh::GridOptions o;
  o.capStart = o.capEnd = true;
  return mesh::grid(rings, o);
}

void oldCarParts(const Body& b, Builder* out) {
  const BodyShape& s = b.s;
  if (s.has("fenders")) {
    for (const WheelSpot& w : b.wheels) {
      // Front and rear are told apart by the side of the car's middle they lie on. The rear band
      // starts a little higher ahead of its wheel and comes down further behind it.
      const bool front = w.centre.z > 0;
      const float width = w.width + 0.16f;
      out[Paint].append(front ? fender(w, 5, 175, width, b.lod) : fender(w, 10, 178, width, b.lod));
    }
  }
  // Uses the order of the wheels from makeMeshes, where 0 and 2 are the front and the rear one of
  // the same side. A tricycle has three wheels, for which these places would mean something else,
  // hence the count.
  if (s.has("runningBoards") && b.wheels.size() >= 4) {
    const WheelSpot& f = b.wheels[0];
    const WheelSpot& r = b.wheels[2];
    const float z0 = r.centre.z + r.radius * 0.9f, z1 = f.centre.z - f.radius * 0.9f;
    // The board starts 2 cm inside the body, so no gap shows, and ends 6 cm beyond the front
    // wheel's outer face.
    const float x0 = b.half(0.5f) - 0.02f, x1 = std::abs(f.centre.x) + f.width * 0.5f + 0.06f;
    for (float side : {-1.0f, 1.0f}) {
      out[Paint].append(mesh::roundedBox({x1 - x0, 0.05f, z1 - z0 + 0.1f}, 6, b.lod.box(8)),
                        {side * (x0 + x1) * 0.5f, r.radius * 0.75f, (z0 + z1) * 0.5f});
      out[Trim].append(mesh::roundedBox({x1 - x0 - 0.04f, 0.012f, z1 - z0 - 0.1f}, 6, b.lod.box(8)),
                       {side * (x0 + x1) * 0.5f, r.radius * 0.75f + 0.03f, (z0 + z1) * 0.5f});
    }
  }
  if (s.screen > 0) {
    // An upright windscreen in a chrome frame.
    const float t = s.screen, y0 = b.top(t) - 0.02f, y1 = s.height;
    const float hw = b.half(t) * 0.86f;
    const float z = b.z(t);
    out[Screen].append(mesh::roundedBox({hw * 2, y1 - y0, 0.02f}, 8, b.lod.box(8)),
                       {0, (y0 + y1) * 0.5f, z}, engine::angleAxis(-8, {1, 0, 0}));
    out[Chrome].append(
        mesh::tube({{-hw, y0, z}, {-hw, y1, z + 0.04f}, {hw, y1, z + 0.04f}, {hw, y0, z}}, 0.018f,
                   b.lod.curve(8)));
  }
  if (s.cockpit.y > s.cockpit.x) {
    // An open cockpit: a dark well with a seat back and a steering wheel.
    const float t0 = s.cockpit.x, t1 = s.cockpit.y;
    const float tm = (t0 + t1) * 0.5f, y = b.top(tm);
    // A formula car's well is narrower, to leave bodywork standing on both sides of the driver. It
    // also gets no seat back or steering wheel, as sportParts seats a helmet there.
    const float hw = b.half(tm) * (s.kind == "formula" ? 0.55f : 0.72f);
    out[Trim].append(mesh::roundedBox({hw * 2, 0.08f, (t1 - t0) * s.length}, 5, b.lod.box(12)),
                     {0, y - 0.015f, b.z(tm)});
    if (s.kind != "formula" && s.kind != "dragster") {
      out[Trim].append(mesh::roundedBox({hw * 1.8f, 0.32f, 0.1f}, 5, b.lod.box(8)),
                       {0, y + 0.1f, b.z(t0) + 0.08f}, engine::angleAxis(-12, {1, 0, 0}));
      const float zs = b.z(t1) - 0.12f, ys = y + 0.12f;
      std::vector<Vec3> ring;
      const int n = b.lod.coarse ? 12 : 16;
      // Runs up to n, so the last point falls on the first and the tube closes into a steering
      // wheel.
      for (int i = 0; i <= n; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / n;
        ring.push_back({-hw * 0.4f + 0.17f * std::cos(a), ys + 0.17f * std::sin(a) * 0.9f,
                        zs + 0.05f * std::sin(a)});
      }
      out[Trim].append(mesh::tube(ring, 0.015f, b.lod.curve(6)));
    }
  }
  if (s.has("canvasRoof") && s.roof.size() >= 2) {
    // A fabric top on four posts.
    const float t0 = s.roof.front().x, t1 = s.roof.back().x;
    // The top lies at the car's full height. The roof line serves only for where the fabric begins
    // and ends; makeMeshes builds no glass for such a car.
    const float y = s.height - 0.05f;
    const float hw = b.half((t0 + t1) * 0.5f) * 0.98f;
    out[Canvas].append(
        mesh::roundedBox({hw * 2 + 0.1f, 0.1f, (t1 - t0) * s.length + 0.1f}, 10, b.lod.box(16)),
        {0, y, b.z((t0 + t1) * 0.5f)});
    for (float t : {t0 + 0.02f, t1 - 0.01f})
      for (float side : {-1.0f, 1.0f}) {
        // Takes the narrower of the fabric and the body at the post, so a post does not stand
        // beside a body that tapers.
        const float x = std::min(hw * 0.95f, b.half(t) * 0.95f);
        out[Trim].append(mesh::tube({{side * x, b.top(t) - 0.02f, b.z(t)}, {side * x, y, b.z(t)}},
                                    0.02f, b.lod.curve(6)));
      }
  }
  if (s.has("spareWheel") && !b.wheels.empty()) {
    const WheelSpot& w = b.wheels.back();
    const float z = -s.length / 2 + 0.06f;
    out[Trim].append(mesh::lathe({{-w.width * 0.5f, w.radius * 0.7f},
                                  {-w.width * 0.5f, w.radius},
                                  {w.width * 0.5f, w.radius},
                                  {w.width * 0.5f, w.radius * 0.7f}},
                                 b.lod.coarse ? 12 : 18, true),
                     {0, s.sill + w.radius * 0.9f, z}, engine::angleAxis(90, {0, 1, 0}));
  }
  if (s.has("sideExhausts")) {
    // Pipes out of the bonnet's side, merging into one along the flank.
    const float x = -(b.half(0.75f) + 0.05f), y = s.sill + 0.28f;
    for (int i = 0; i < 4; ++i) {
      const float t = 0.68f + 0.06f * static_cast<float>(i);
      out[Chrome].append(mesh::tube({{x + 0.06f, b.top(t) - 0.15f, b.z(t)},
                                     {x - 0.02f, y + 0.06f, b.z(t) - 0.05f},
                                     {x - 0.02f, y, b.z(t) - 0.25f}},
                                    0.028f, b.lod.curve(8)));
    }
    out[Chrome].append(mesh::tube({{x - 0.02f, y, b.z(0.66f)}, {x - 0.04f, y - 0.05f, b.z(0.22f)}},
                                  0.05f, b.lod.curve(10)));
  }
  if (s.has("engineOut")) {
    // The engine in the open: block, chrome air intake and headers.
    const float t = s.kind == "dragster" ? 0.2f : 0.74f;
    const float y = b.top(t);
    const float len = s.kind == "dragster" ? 0.9f : 0.75f;
    const float z = b.z(t);
    // The parts are stacked without gaps: the block reaches from 6 cm below the body's top to 26
    // cm above it, the intake from 26 to 38, and the scoop starts at 38.
    out[Metal].append(mesh::roundedBox({0.5f, 0.32f, len}, 6, b.lod.box(12)), {0, y + 0.1f, z});
    out[Chrome].append(mesh::roundedBox({0.42f, 0.12f, len * 0.8f}, 6, b.lod.box(12)),
                       {0, y + 0.32f, z});
    const float scoopH = s.kind == "dragster" ? 0.28f : 0.16f;
    out[Chrome].append(mesh::roundedBox({0.26f, scoopH, 0.34f}, 5, b.lod.box(10)),
                       {0, y + 0.38f + scoopH * 0.5f, z + 0.05f});
    out[Trim].append(mesh::roundedBox({0.2f, scoopH * 0.6f, 0.05f}, 8, b.lod.box(8)),
                     {0, y + 0.4f + scoopH * 0.55f, z + 0.23f});
    for (float side : {-1.0f, 1.0f})
      for (int i = 0; i < 4; ++i) {
        // Spreads four headers over the middle 80% of the block: for a length of 0.75 they lie at
        // -0.3, -0.1, 0.1 and 0.3 from its centre. A dragster's turn up at the end, the others
        // down.
        const float zz = z - len * 0.4f + len * 0.8f * static_cast<float>(i) / 3;
        out[Chrome].append(
            mesh::tube({{side * 0.24f, y + 0.05f, zz},
                        {side * 0.38f, y + 0.02f, zz},
                        {side * 0.46f, y + (s.kind == "dragster" ? 0.22f : -0.12f), zz - 0.08f}},
                       0.025f, b.lod.curve(6)));
      }
  }
}

void sportParts(const Body& b, Builder* out) {
  const BodyShape& s = b.s;
  const auto& r = s.roof;
  if (s.has("bonnetBulge") || s.has("bonnetScoop")) {
    // The bulge starts just ahead of the windscreen's foot, or at 0.65 on a car without a roof,
    // and ends at 0.9, short of the nose.
    const float t0 = r.empty() ? 0.65f : r.back().x + 0.04f, t1 = 0.9f;
    const float tm = (t0 + t1) * 0.5f;
    const float len = (t1 - t0) * s.length;
    const float y = b.top(tm);
    out[Paint].append(mesh::roundedBox({b.half(tm) * 0.7f, 0.12f, len}, 4, b.lod.box(12)),
                      {0, y, b.z(tm)}, engine::angleAxis(-2, {1, 0, 0}));
    if (s.has("bonnetScoop"))
      out[Trim].append(mesh::roundedBox({b.half(tm) * 0.5f, 0.05f, 0.04f}, 8, b.lod.box(8)),
                       {0, y + 0.03f, b.z(tm) + len * 0.5f});
  }
  if (s.has("roofSpoiler") && r.size() >= 2) {
    const float t = r[1].x;
    const Vec2 p = glassSide(b, t, 1);
    out[Paint].append(mesh::roundedBox({p.x * 2.05f, 0.04f, 0.28f}, 5, b.lod.box(10)),
                      {0, p.y + 0.0f, b.z(t) - 0.1f}, engine::angleAxis(8, {1, 0, 0}));
  }
  if (s.has("rearWing")) {
    // Each branch below sets the height, the place and the width. A dragster's wing is placed from
    // its rear wheels, a formula car's from the tail, and a road car's stands 32 cm above its
    // boot.
    float y, z, w, chord = 0.3f;
    if (s.kind == "formula") {
      y = s.height - 0.08f, z = -s.length / 2 + 0.2f, w = 0.95f, chord = 0.4f;
    } else if (s.kind == "dragster") {
      y = s.height - 0.1f, z = b.wheels.empty() ? -s.length / 2 : b.wheels.back().centre.z - 0.55f,
      w = 1.2f, chord = 0.7f;
    } else {
      y = b.top(0.04f) + 0.32f, z = -s.length / 2 + 0.22f, w = b.half(0.05f) * 1.9f;
    }
    out[Paint].append(mesh::roundedBox({w, 0.06f, chord}, 6, b.lod.box(10)), {0, y, z},
                      engine::angleAxis(-10, {1, 0, 0}));
    for (float side : {-1.0f, 1.0f}) {
      // End plates, and struts down to the body.
      // A plate taller at its trailing edge: the outline in (z, y), extruded across.
      const float c = chord * 0.5f + 0.06f;
      out[Paint].append(mesh::extrude({{-c, -0.16f}, {c, -0.1f}, {c, 0.1f}, {-c, 0.16f}}, 0.03f),
                        {side * w * 0.5f, y - 0.04f, z}, engine::angleAxis(90, {0, 1, 0}));
      // The struts start 3 cm inside the body's top. A dragster's start at a fixed height instead
      // of following the body.
      const float base = s.kind == "dragster" ? 0.6f : b.top(std::clamp(b.t(z), 0.0f, 1.0f));
      out[Trim].append(
          mesh::tube({{side * w * 0.3f, base - 0.03f, z + 0.05f}, {side * w * 0.3f, y, z}}, 0.025f,
                     b.lod.curve(6)));
    }
  }
  if (s.has("chromeTrim")) {
    // A bright strip along each flank under the belt line.
    // Level with the body, broken where a wheel arch rises through it.
    for (float side : {-1.0f, 1.0f}) {
      std::vector<Vec3> strip;
      // Ends the piece gathered so far and starts an empty one. A single point makes no tube and
      // is dropped.
      auto flush = [&] {
        if (strip.size() >= 2) out[Chrome].append(mesh::tube(strip, 0.012f, b.lod.curve(6)));
        strip.clear();
      };
      const int n = b.lod.steps(48);
      for (int i = 0; i <= n; ++i) {
        const float t = 0.04f + 0.92f * static_cast<float>(i) / n;
        const float y = s.sill + (b.top(t) - s.sill) * 0.62f;
        // Within 4 cm of an arch's edge the strip stops, and it goes on behind the wheel as a new
        // piece. The flush after the loop draws the last piece, which no arch has ended.
        if (b.bottom(t) > y - 0.04f) {
          flush();
          continue;
        }
        strip.push_back({side * (b.widthAt(t, y) + 0.004f), y, b.z(t)});
      }
      flush();
    }
  }
  if (s.has("bootLip")) {
    // A lip across the end of the boot lid.
    const float t = 0.03f;
    out[Paint].append(mesh::roundedBox({b.half(t) * 1.7f, 0.05f, 0.12f}, 5, b.lod.box(10)),
                      {0, b.top(t) + 0.02f, b.z(t) + 0.02f}, engine::angleAxis(12, {1, 0, 0}));
  }
  if (s.has("frontWing")) {
    const float z = s.length / 2 - 0.3f;
    out[Paint].append(mesh::roundedBox({s.width * 0.92f, 0.04f, 0.45f}, 6, b.lod.box(10)),
                      {0, 0.12f, z});
    out[Trim].append(mesh::roundedBox({s.width * 0.88f, 0.03f, 0.18f}, 6, b.lod.box(10)),
                     {0, 0.2f, z - 0.12f}, engine::angleAxis(-12, {1, 0, 0}));
    for (float side : {-1.0f, 1.0f})
      out[Paint].append(mesh::roundedBox({0.03f, 0.2f, 0.55f}, 8, b.lod.box(8)),
                        {side * s.width * 0.46f, 0.18f, z});
  }
  if (s.has("sidePods")) {
    for (float side : {-1.0f, 1.0f})
      out[Paint].append(mesh::roundedBox({0.36f, 0.34f, 1.5f}, 3.5f, b.lod.box(16)),
                        {side * 0.42f, 0.3f, b.z(0.42f)});
    // The air box behind the driver, and the driver.
    out[Paint].append(mesh::roundedBox({0.3f, 0.34f, 0.8f}, 3, b.lod.box(12)),
                      {0, b.top(0.42f) + 0.08f, b.z(0.42f)});
    out[Trim].append(mesh::roundedBox({0.14f, 0.12f, 0.05f}, 6, b.lod.box(8)),
                     {0, b.top(0.42f) + 0.16f, b.z(0.42f) + 0.4f});
  }
  if (s.kind == "formula" || s.kind == "dragster") {
    // The driver's helmet in the cockpit, and a roll hoop behind it.
    const float tc = s.cockpit.y > s.cockpit.x ? (s.cockpit.x + s.cockpit.y) * 0.5f : 0.5f;
    const float y = b.top(tc);
    out[RoofWhite].append(mesh::roundedBox({0.24f, 0.26f, 0.28f}, 2.4f, b.lod.box(14)),
                          {0, y + 0.1f, b.z(tc) - 0.05f});
    out[Glass].append(mesh::roundedBox({0.2f, 0.08f, 0.06f}, 4, b.lod.box(8)),
                      {0, y + 0.12f, b.z(tc) + 0.09f});
    if (s.kind == "dragster") {
      const float z0 = b.z(s.cockpit.x), z1 = b.z(s.cockpit.y);
      for (float side : {-1.0f, 1.0f})
        out[Trim].append(mesh::tube({{side * 0.2f, y - 0.1f, z0},
                                     {side * 0.2f, y + 0.35f, z0 + 0.1f},
                                     {side * 0.2f, y + 0.35f, z0 + 0.3f},
                                     {side * 0.22f, y - 0.05f, z1}},
                                    0.022f, b.lod.curve(6)));
    }
    // Suspension arms from the body to each wheel.
    for (const WheelSpot& w : b.wheels) {
      const float side = w.centre.x < 0 ? -1.0f : 1.0f;
      // The arms start at 80% of the half-width, inside the skin, so their open ends are hidden.
      const float inner = b.half(std::clamp(b.t(w.centre.z), 0.0f, 1.0f)) * 0.8f;
      // A wheel on the middle line has no side for an arm to come from.
      if (std::abs(w.centre.x) < 0.05f) continue;
      // Wishbones: two straight links each, a sharp turn in one tube would fold it.
      const Vec3 hub(w.centre.x - side * w.width * 0.3f, w.centre.y, w.centre.z);
      for (float dy : {-0.06f, 0.06f})
        for (float dz : {-0.12f, 0.12f})
          out[Trim].append(mesh::tube(
              {{side * inner, w.centre.y + dy, w.centre.z + dz}, hub + Vec3(0, dy * 0.4f, 0)},
              0.018f, b.lod.curve(6)));
    }
  }
  if (s.has("wheelieBar") && !b.wheels.empty()) {
    const float z0 = b.wheels.back().centre.z, z1 = -s.length / 2 + 0.1f;
    for (float side : {-1.0f, 1.0f})
      out[Chrome].append(
          mesh::tube({{side * 0.18f, 0.4f, z0}, {side * 0.12f, 0.16f, z1}}, 0.02f, b.lod.curve(6)));
    out[Chrome].append(mesh::tube({{-0.14f, 0.16f, z1 + 0.05f}, {0.14f, 0.16f, z1 + 0.05f}}, 0.02f,
                                  b.lod.curve(6)));
    // Small wheels with a radius of 8 cm whose centres are 8 cm up, so they just touch the ground.
    for (float side : {-1.0f, 1.0f})
      out[Trim].append(
          mesh::lathe({{-0.025f, 0.0f}, {-0.025f, 0.08f}, {0.025f, 0.08f}, {0.025f, 0.0f}},
                      b.lod.curve(12)),
          {side * 0.16f, 0.08f, z1 + 0.05f});
    // The long frame rails under the nose.
    const float zf = s.length / 2 - 0.3f;
    for (float side : {-1.0f, 1.0f})
      out[Chrome].append(mesh::tube({{side * 0.22f, 0.32f, z0 + 0.3f}, {side * 0.12f, 0.24f, zf}},
                                    0.022f, b.lod.curve(6)));
  }
  // Each flap hangs 12 cm behind its tyre and reaches from 6 to 32 cm above the ground.
  if (s.has("mudFlaps"))
    for (const WheelSpot& w : b.wheels)
      out[Trim].append(mesh::roundedBox({w.width + 0.04f, 0.26f, 0.015f}, 8, b.lod.box(6)),
                       {w.centre.x, 0.19f, w.centre.z - w.radius - 0.12f});
  if (s.has("lightPod")) {
    const float z = s.length / 2 + 0.02f, y = b.top(0.97f) + 0.0f;
    out[Trim].append(mesh::roundedBox({b.half(0.96f) * 1.5f, 0.06f, 0.05f}, 6, b.lod.box(8)),
                     {0, y - 0.1f, z - 0.06f});
    for (int i = 0; i < 4; ++i) {
      // i - 1.5 gives -1.5, -0.5, 0.5 and 1.5, which sets four lamps evenly about the middle line.
      const float x = (static_cast<float>(i) - 1.5f) * b.half(0.96f) * 0.42f;
      out[Trim].append(
          mesh::lathe({{-0.06f, 0.0f}, {-0.06f, 0.08f}, {0.0f, 0.085f}}, b.lod.curve(14)),
          {x, y, z}, faceForward());
      out[HeadLamp].append(disc(0.072f, 0.02f, b.lod), {x, y, z + 0.005f}, faceForward());
    }
  }
  if (s.has("wideArches"))
    for (const WheelSpot& w : b.wheels) {
      const float side = w.centre.x < 0 ? -1.0f : 1.0f;
      const float x = b.widthAt(std::clamp(b.t(w.centre.z), 0.0f, 1.0f), w.centre.y + w.radius);
      std::vector<Vec3> arc;
      const int n = b.lod.steps(14);
      for (int i = 0; i <= n; ++i) {
        // From 9 to 171 degrees, so the ends stop just above the level of the axle.
        const float a = kPi * (0.05f + 0.9f * static_cast<float>(i) / n);
        const float R = w.radius + 0.07f;
        // Follows the body's side above the wheel, but where the body narrows there it moves out
        // at least to where the tyre is, so that the lip still covers it.
        arc.push_back({side * (std::max(x, std::abs(w.centre.x) + w.width * 0.35f) - 0.01f),
                       w.centre.y + std::sin(a) * R, w.centre.z + std::cos(a) * R});
      }
      out[Paint].append(mesh::tube(arc, 0.055f, b.lod.curve(8)));
    }
  if (s.has("roofLamps") && r.size() >= 2) {
    const float t = r[r.size() - 2].x - 0.01f;
    const Vec2 p = glassSide(b, t, 1);
    for (int i = 0; i < 4; ++i) {
      const float x = (static_cast<float>(i) - 1.5f) * p.x * 0.4f;
      out[HeadLamp].append(mesh::roundedBox({0.12f, 0.07f, 0.06f}, 5, b.lod.box(8)),
                           {x, p.y + 0.05f, b.z(t) + 0.02f});
    }
  }
  if (s.has("roofRails") && r.size() >= 3) {
    const float t0 = r[1].x, t1 = r[r.size() - 2].x;
    for (float side : {-1.0f, 1.0f}) {
      std::vector<Vec3> rail;
      const int n = b.lod.steps(8);
      for (int i = 0; i <= n; ++i) {
        const float t = t0 + (t1 - t0) * static_cast<float>(i) / n;
        const Vec2 p = glassSide(b, t, 1);
        rail.push_back({side * p.x * 0.82f, p.y + 0.05f, b.z(t)});
      }
      out[Chrome].append(mesh::tube(rail, 0.018f, b.lod.curve(6)));
    }
  }
  if (s.has("splitScreen") && r.size() >= 2) {
    const float t0 = r.back().x - 0.005f, t1 = r[r.size() - 2].x;
    out[Chrome].append(
        mesh::tube({{0, b.top(t0) - 0.02f, b.z(t0)}, {0, b.roof(t1) - 0.02f, b.z(t1)}}, 0.02f,
                   b.lod.curve(6)));
  }
  if (s.has("rearGrille"))
    for (int i = 0; i < 5; ++i)
      out[Trim].append(mesh::roundedBox({b.half(0.04f) * 0.9f, 0.018f, 0.03f}, 6, b.lod.box(6)),
                       {0, b.top(0.02f) - 0.08f - 0.04f * static_cast<float>(i),
                        -s.length / 2 + 0.07f + 0.01f * i},
                       engine::angleAxis(-35, {1, 0, 0}));
  if (s.has("slidingDoor") && r.size() >= 2) {
    // On the +x side only. The front seam lies a little ahead of the cabin's middle, the rear one
    // 24% of the car's length behind it, with the rail above them.
    const float t = (r.front().x + r.back().x) * 0.55f;
    const float y0 = b.bottom(t) + 0.05f, y1 = b.top(t) - 0.03f;
    const float x = b.widthAt(t, (y0 + y1) * 0.5f) + 0.004f;
    for (float dt : {0.0f, 0.24f})
      out[Trim].append(mesh::roundedBox({0.012f, y1 - y0, 0.02f}, 6, b.lod.box(6)),
                       {x, (y0 + y1) * 0.5f, b.z(t - dt)});
    out[Chrome].append(mesh::roundedBox({0.02f, 0.025f, 1.4f}, 6, b.lod.box(6)),
                       {x, b.top(t) + 0.25f, b.z(t - 0.12f)});
  }
  if (s.has("bed") && r.size() >= 2) {
    // An open bed: side walls and a tailgate round a floor at the body's top.
    const float t1 = r.front().x - 0.005f;
    const float rail = b.top(t1 + 0.02f);
    const float floorY = b.top(t1 * 0.5f);
    const float len = t1 * s.length;
    const float hw = b.half(t1 * 0.5f);
    // The 0.1 added to the height and the 0.05 taken from the centre put the wall's top level with
    // `rail` and its foot 10 cm below the floor, so no light shows between wall and floor.
    for (float side : {-1.0f, 1.0f})
      out[Paint].append(mesh::roundedBox({0.08f, rail - floorY + 0.1f, len}, 8, b.lod.box(10)),
                        {side * (hw - 0.04f), (rail + floorY) * 0.5f - 0.05f, b.z(t1 * 0.5f)});
    out[Paint].append(mesh::roundedBox({hw * 2, rail - floorY + 0.1f, 0.08f}, 8, b.lod.box(10)),
                      {0, (rail + floorY) * 0.5f - 0.05f, -s.length / 2 + 0.06f});
    out[Trim].append(mesh::roundedBox({hw * 2 - 0.16f, 0.02f, len - 0.12f}, 8, b.lod.box(10)),
                     {0, floorY + 0.01f, b.z(t1 * 0.5f)});
  }
}

// ---- wheels ----

Builder tyre(float R, float w, float ri, bool slick, Lod lod) {
  // The height of the sidewall. The outline is given as (place along the axle, radius) and starts
  // just inside the rim, at 98% of its radius, to leave no gap there.
  const float h = R - ri;
  std::vector<Vec2> p = {{-w * 0.4f, ri * 0.98f},
                         {-w * 0.5f, ri + 0.2f * h},
                         {-w * 0.5f, ri + 0.62f * h},
                         {-w * 0.45f, R - 0.12f * h},
                         {-w * 0.32f, R}};
  if (!slick && !lod.coarse) {
    // Two grooves round the tread.
    const float d = std::min(0.012f, h * 0.08f);
    // Each groove adds four points: edge, floor, floor, edge. They must come in rising x between
    // the two shoulders, or the outline would cross itself. The depth is 8% of the sidewall up to
    // 12 mm, so a sidewall of 0.1 m gets 8 mm.
    for (float c : {-0.14f, 0.14f})
      for (auto [dx, dr] : {std::pair{-0.035f, 0.0f}, {-0.02f, -d}, {0.02f, -d}, {0.035f, 0.0f}})
        p.push_back({w * (c + dx), R + dr});
  }
  // The other shoulder mirrors the first five points.
  for (int i = 4; i >= 0; --i)
    p.push_back({-p[static_cast<size_t>(i)].x, p[static_cast<size_t>(i)].y});
  return mesh::lathe(p, lod.curve(32));
}

// The painted wheel centre: a barrel inside the tyre with a dish across it, behind the rim.
Builder barrel(float w, float ri, Lod lod) {
  // Closed at the back too: open wheels are seen from inside the track.
  return mesh::lathe({{-w * 0.45f, 0.0f},
                      {-w * 0.45f, ri * 0.99f},
                      {w * 0.3f, ri * 0.99f},
                      {w * 0.3f, ri * 0.9f},
                      {w * 0.05f, ri * 0.82f},
                      {0.0f, ri * 0.3f},
                      {0.0f, 0.0f}},
                     lod.curve(24));
}

// Rim styles in a unit wheel (radius 1), the face toward +x at x = 0.
Builder rimStyle(int style, Lod lod) {
  // buildVehicleModel scales the result by the rim's radius in all three directions, so the depths
  // along x are shares of that radius too.
  Builder b;
  b.append(
      mesh::lathe({{-0.16f, 0.97f}, {0.0f, 1.0f}, {0.03f, 0.94f}, {0.0f, 0.88f}, {-0.06f, 0.86f}},
                  lod.curve(32)));
  auto hub = [&](float r, float dome) {
    b.append(mesh::lathe({{-0.08f, r}, {0.02f, r * 0.95f}, {dome * 0.7f, r * 0.6f}, {dome, 0.0f}},
                         lod.curve(20)));
  };
  // A coarse spoke is four-sided: at the size it is drawn, its width is all that shows.
  auto spokes = [&](int n, float width, float depth, float twist) {
    for (int i = 0; i < n; ++i) {
      const float a = 360.0f * static_cast<float>(i) / static_cast<float>(n);
      // Turns the spoke about the axle. `twist` is applied first, about the spoke's own length,
      // and makes the vanes of the last style.
      const Quat q = engine::angleAxis(a, {1, 0, 0});
      // 0.72 long and centred at 0.55, a spoke reaches from 0.19 to 0.91: from inside the hub to
      // under the rim's edge, with both ends hidden.
      b.append(mesh::roundedBox({depth, 0.72f, width}, 5, lod.coarse ? 4 : 8),
               q * Vec3(-0.03f, 0.55f, 0), q * engine::angleAxis(twist, {0, 1, 0}));
    }
  };
  switch (style) {
    case 0:  // five spokes
      spokes(5, 0.2f, 0.08f, 0);
      hub(0.24f, 0.08f);
      break;
    case 1: {  // a steel disc with a ring of vents
      b.append(mesh::lathe({{-0.05f, 0.88f},
                            {0.02f, 0.8f},
                            {0.03f, 0.62f},
                            {-0.01f, 0.55f},
                            {0.02f, 0.4f},
                            {0.05f, 0.28f},
                            {0.06f, 0.0f}},
                           lod.curve(32)));
      for (int i = 0; i < 8; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 8;
        b.append(mesh::roundedBox({0.02f, 0.1f, 0.16f}, 4, lod.coarse ? 4 : 6),
                 {0.005f, std::cos(a) * 0.58f, std::sin(a) * 0.58f},
                 engine::angleAxis(a * 180 / kPi, {1, 0, 0}));
      }
      break;
    }
    case 2:  // many thin spokes in pairs
      spokes(10, 0.07f, 0.06f, 0);
      hub(0.2f, 0.06f);
      break;
    case 3:  // wire spokes, laced crosswise
      // The coarse build laces half as many, three-sided.
      for (int i = 0; i < 28; i += lod.coarse ? 2 : 1) {
        // The coarse build visits only even i, so the spoke's running number, i / 2, decides which
        // way it leans. Taken from i itself, all the coarse spokes would lean the same way and not
        // cross.
        const float a = 2 * kPi * static_cast<float>(i) / 28,
                    lean = ((i / (lod.coarse ? 2 : 1)) % 2 ? 0.35f : -0.35f);
        const float xh = (i / (lod.coarse ? 2 : 1)) % 2 ? -0.06f : 0.02f;
        b.append(mesh::tube({{xh, std::cos(a) * 0.2f, std::sin(a) * 0.2f},
                             {-0.03f, std::cos(a + lean) * 0.9f, std::sin(a + lean) * 0.9f}},
                            0.012f, lod.coarse ? 3 : 4));
      }
      hub(0.24f, 0.14f);
      break;
    // Takes in the last style and any number without a case of its own.
    default:  // a deep polished dish with turbine vanes
      b.append(mesh::lathe({{0.0f, 0.88f}, {-0.14f, 0.6f}, {-0.16f, 0.3f}}, lod.curve(32)));
      spokes(8, 0.12f, 0.05f, 25);
      hub(0.3f, 0.1f);
      break;
  }
  return b;
}

// One set for the whole program, as rims of unit size fit any wheel by scaling. The first call
// builds it, and the language makes other threads wait for that.
const std::array<engine::MeshPtr, kRimStyles>& rimMeshes() {
  static const std::array<engine::MeshPtr, kRimStyles> rims = [] {
    std::array<engine::MeshPtr, kRimStyles> out;
    for (int s = 0; s < kRimStyles; ++s) {
      const std::string name = "rim" + std::to_string(s);
      out[static_cast<size_t>(s)] = rimStyle(s, {}).build(
          name, rimStyle(s, {true}).build(name + " coarse"), kCoarseWheelPixels);
    }
    return out;
  }();
  return rims;
}

// The share of the wheel's radius that is rim; the rest is sidewall. A wheel of 0.32 m at 0.68 has
// a rim of 0.218. A dragster's rear wheels get the thickest tyres, at one half.
float rimFraction(const BodyShape& s, bool front) {
  if (s.kind == "roadster" || s.kind == "tourer" || s.kind == "racer") return 0.8f;
  if (s.kind == "dragster") return front ? 0.7f : 0.5f;
  if (s.kind == "formula") return 0.6f;
  if (s.kind == "pickup") return 0.58f;
  if (s.kind == "tricycle" || s.kind == "microcar" || s.kind == "minibus") return 0.6f;
  return 0.68f;
}

// One build of a vehicle's meshes; the fine build takes the coarse one's meshes as theirs.
VehicleMeshes makeMeshes(const VehicleSpec& spec, Lod lod, const VehicleMeshes* coarse) {
  // The wheels are placed first, because the shell's arches and several parts are worked out from
  // them. The part functions then add to one Builder per surface, and each that is not empty
  // becomes a mesh.
  const BodyShape& s = spec.body;
  VehicleMeshes m;
  Body b(s, lod);
  const std::string suffix = lod.coarse ? " coarse" : "";
  // Half the wheelbase to either side of the offset: 2.5 m with an offset of 0.1 puts the axles at
  // z = 1.35 and -1.15.
  const float zf = s.axleOffset + s.wheelbase * 0.5f, zr = s.axleOffset - s.wheelbase * 0.5f;
  const float rf = s.front.diameter * 0.5f, rr = s.rear.diameter * 0.5f;
  // Takes the radius as the height of the centre, which stands the wheel on the ground.
  auto spot = [&](float x, float z, WheelSize w, float r, bool front) {
    return WheelSpot{{x, r, z}, r, w.width, r * rimFraction(s, front)};
  };
  // Front wheels first, then the rear, left before right.
  if (s.kind == "tricycle") {
    b.wheels.push_back(spot(0, zf, s.front, rf, true));
  } else {
    // A dragster's front wheels stand at 55% of the track, close to its narrow nose.
    const float tf = s.kind == "dragster" ? s.track * 0.55f : s.track;
    b.wheels.push_back(spot(-tf * 0.5f, zf, s.front, rf, true));
    b.wheels.push_back(spot(tf * 0.5f, zf, s.front, rf, true));
  }
  b.wheels.push_back(spot(-s.track * 0.5f, zr, s.rear, rr, false));
  b.wheels.push_back(spot(s.track * 0.5f, zr, s.rear, rr, false));
  m.wheels = b.wheels;

  Builder parts[kSurfaces];
  Builder body = shell(b);
  // These kinds have dark lower sides. The band of 6 ends at points 6 and 22, which the coarse
  // sections keep, so the colour changes at the same level in both builds.
  if (s.kind == "hatch" || s.kind == "rally" || s.kind == "pickup" || s.kind == "minibus")
    splitLowerBand(b, body, parts[Trim], 6);
  parts[Paint].append(body);
  if (s.roof.size() >= 2 && !s.has("canvasRoof")) greenhouse(b, parts);
  lamps(b, parts);
  grille(b, parts);
  bumpers(b, parts);
  exhausts(b, parts);
  plates(b, parts);
  mirrors(b, parts);
  doors(b, parts);
  oldCarParts(b, parts);
  sportParts(b, parts);
  // Starts as an inside-out box, so that the first part's bounds replace both corners.
  m.lo = Vec3(1e9f);
  m.hi = Vec3(-1e9f);
  for (int i = 0; i < kSurfaces; ++i) {
    // Leaves a null mesh for a surface the vehicle does not have, and buildVehicleModel then makes
    // no object for it.
    if (parts[i].empty()) continue;
    Vec3 lo, hi;
    parts[i].bounds(lo, hi);
    m.lo = glm::min(m.lo, lo);
    m.hi = glm::max(m.hi, hi);
    const std::string name = spec.label + " " + kSurfaceNames[i] + suffix;
    // A part the coarse build hardly simplifies (small lamps, plates) is drawn as it is.
    engine::MeshPtr simpler = coarse ? coarse->parts[static_cast<size_t>(i)] : nullptr;
    // Drops the coarse mesh when it has more than three quarters of the fine one's indices:
    // against 1200, a coarse mesh of 960 is dropped (3840 > 3600) and one of 800 is kept.
    if (simpler && simpler->indices.size() * 4 > parts[i].indices.size() * 3) simpler = nullptr;
    m.parts[static_cast<size_t>(i)] =
        simpler ? parts[i].build(name, simpler, kCoarseBodyPixels) : parts[i].build(name);
  }
  for (size_t n = 0; n < m.wheels.size(); ++n) {
    const WheelSpot& w = m.wheels[n];
    // Wheels of one size share their meshes.
    size_t same = 0;
    // Exact comparison is enough here, since equal sizes come from the same figures by the same
    // steps. The search finds itself at the latest, where same == n means a new size.
    while (same < n && (m.wheels[same].radius != w.radius || m.wheels[same].width != w.width))
      ++same;
    if (same < n) {
      m.tyres.push_back(m.tyres[same]);
      m.hubs.push_back(m.hubs[same]);
    } else {
      const bool slick = s.kind == "formula" || s.kind == "dragster";
      const Builder t = tyre(w.radius, w.width, w.rimRadius, slick, lod);
      const Builder h = barrel(w.width, w.rimRadius, lod);
      if (coarse) {
        // Index n fits both builds, as they place their wheels from the same spec in the same
        // order.
        m.tyres.push_back(t.build(spec.label + " tyre", coarse->tyres[n], kCoarseWheelPixels));
        m.hubs.push_back(h.build(spec.label + " wheel", coarse->hubs[n], kCoarseWheelPixels));
      } else {
        m.tyres.push_back(t.build(spec.label + " tyre" + suffix));
        m.hubs.push_back(h.build(spec.label + " wheel" + suffix));
      }
    }
    // The wheel's extent differs by axis: half its width along the axle, its radius up and along
    // the car. Open wheels stand outside the body, so the box would be too small without them.
    m.lo = glm::min(m.lo, w.centre - Vec3(w.width * 0.5f, w.radius, w.radius));
    m.hi = glm::max(m.hi, w.centre + Vec3(w.width * 0.5f, w.radius, w.radius));
  }
  return m;
}

// The meshes of each catalogue vehicle, made the first time it is shown and never changed.
const VehicleMeshes& meshesOf(int index) {
  // One flag per vehicle: two threads asking for the same one build it once while the second
  // waits, and different vehicles can be built at the same time. If a build throws, its flag stays
  // unset and the next call tries again.
  static std::array<std::once_flag, kVehicleCount> once;
  static std::array<VehicleMeshes, kVehicleCount> meshes;
  const size_t i = static_cast<size_t>(index);
  // at() throws for an index out of range, a negative one included, as the cast makes it very
  // large. The plain access after it relies on that.
  std::call_once(once.at(i), [&] {
    const VehicleSpec& spec = vehicleCatalogue().at(i);
    // Coarse first, because the fine build takes its simpler meshes from it.
    const VehicleMeshes coarse = makeMeshes(spec, {true}, nullptr);
    meshes[i] = makeMeshes(spec, {}, &coarse);
  });
  return meshes[i];
}

engine::MaterialPtr material(const char* name, Vec4 c, float gloss, float metal, float clearCoat) {
  auto m = engine::makeMaterial(name, c, gloss, metal);
  m->setFloat("_ClearCoat", clearCoat);
  return m;
}

GameObject& meshObject(engine::Scene& scene, GameObject* parent, std::string name,
                       engine::MeshPtr mesh, engine::MaterialPtr mat, Vec3 pos = {0, 0, 0}) {
  GameObject& o = scene.createObject(std::move(name), parent);
  o.transform().setLocalPosition(pos);
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.setMaterial(std::move(mat));
  return o;
}

// What is neither matte nor metallic is drawn as gloss; the catalogue's loader accepts only these
// three words.
engine::MaterialPtr finishMaterial(const std::string& name, Vec4 c, const std::string& finish) {
  if (finish == "matte") return material(name.c_str(), c, 0.12f, 0.0f, 0);
  if (finish == "metallic") return material(name.c_str(), c, 0.85f, 0.7f, 1);
  return material(name.c_str(), c, 0.75f, 0.15f, 1);
}

}  // namespace

// The first entry is the vehicle's own paint, followed by eleven that are the same for each
// vehicle. Each call makes new materials, so changing one does not reach the list from an earlier
// call.
std::vector<engine::MaterialPtr> bodyFinishes(int index) {
  const auto& spec = vehicleCatalogue().at(static_cast<size_t>(index));
  std::vector<engine::MaterialPtr> m;
  m.push_back(finishMaterial(spec.title + " Factory", spec.color, spec.finish));
  struct F {
    const char* name;
    Vec4 c;
    const char* finish;
  };
  static const F finishes[] = {
      {"Red", {0.80f, 0.06f, 0.06f, 1}, "gloss"},
      {"Orange", {0.95f, 0.45f, 0.05f, 1}, "gloss"},
      {"Yellow", {0.95f, 0.80f, 0.10f, 1}, "gloss"},
      {"Green", {0.10f, 0.60f, 0.20f, 1}, "gloss"},
      {"Blue", {0.10f, 0.25f, 0.80f, 1}, "metallic"},
      {"Purple", {0.45f, 0.15f, 0.65f, 1}, "metallic"},
      {"White", {0.92f, 0.92f, 0.92f, 1}, "gloss"},
      {"Black", {0.04f, 0.04f, 0.05f, 1}, "gloss"},
      {"Chrome", {0.80f, 0.82f, 0.85f, 1}, "metallic"},
      {"Gold", {0.85f, 0.65f, 0.20f, 1}, "metallic"},
      {"Matte Grey", {0.35f, 0.36f, 0.38f, 1}, "matte"},
  };
  for (auto& f : finishes) m.push_back(finishMaterial(f.name, f.c, f.finish));
  // Entry 9 is Chrome: the factory paint is 0, which shifts the table by one. It is made a full
  // mirror here, beyond what "metallic" gives. A paint put in ahead of it would move it away from
  // this number.
  m[9]->setFloat("_Metallic", 1);
  m[9]->setFloat("_Glossiness", 0.95f);
  return m;
}

namespace {

// Wheel finish `i` of wheelFinishes(); the first is every model's own.
engine::MaterialPtr wheelFinish(size_t i) {
  struct W {
    const char* name;
    Vec4 c;
    float gloss, metal, clearCoat;
  };
  static const W finishes[] = {
      {"Wheel Black", {0.06f, 0.06f, 0.065f, 1}, 0.5f, 0.3f, 0},
      {"Wheel Silver", {0.75f, 0.76f, 0.78f, 1}, 0.85f, 1.0f, 0},
      {"Wheel Gold", {0.85f, 0.65f, 0.20f, 1}, 0.85f, 1.0f, 0},
      {"Wheel Red", {0.75f, 0.08f, 0.08f, 1}, 0.7f, 0.3f, 1},
      {"Wheel White", {0.92f, 0.92f, 0.92f, 1}, 0.6f, 0.1f, 1},
      {"Wheel Blue", {0.12f, 0.30f, 0.85f, 1}, 0.7f, 0.3f, 1},
  };
  // An index past the end wraps round to the start instead of reading beyond the table.
  const W& w = finishes[i % std::size(finishes)];
  return material(w.name, w.c, w.gloss, w.metal, w.clearCoat);
}
// Has to equal the number of rows in wheelFinish(). With 7 here the index would wrap and list the
// black twice.
constexpr size_t kWheelFinishes = 6;

}  // namespace

std::vector<engine::MaterialPtr> wheelFinishes() {
  std::vector<engine::MaterialPtr> out;
  for (size_t i = 0; i < kWheelFinishes; ++i) out.push_back(wheelFinish(i));
  return out;
}

const std::array<const char*, 16>& patternNames() {
  static const std::array<const char*, 16> names = {
      "stripes", "checker", "flames", "dots",   "racing",    "camo", "zigzag",   "stars",
      "hex",     "waves",   "tiger",  "carbon", "lightning", "grid", "sunburst", "digital"};
  return names;
}

// Keep the returned future: one that comes from std::async waits in its destructor, so dropping it
// would make the caller wait for the whole build. An exception on the thread comes out at get().
std::future<void> warmVehicleMeshes() {
  vehicleCatalogue();  // read here, so a bad file throws on the caller's thread
  return std::async(std::launch::async, [] {
    // A model may be built meanwhile: meshesOf() then waits for that vehicle or builds it first.
    // The rims are not made here but with the first model.
    for (int i = 0; i < kVehicleCount; ++i) meshesOf(i);
#ifdef __GLIBC__
    // The builds' scratch (both levels of every vehicle) goes back to the system rather than
    // staying resident in this thread's heap.
    malloc_trim(0);
#endif
  });
}

void showPattern(GameObject& body, const std::string& patternName, Vec4 colour) {
  for (engine::Transform* c : body.transform().children()) {
    GameObject& layer = c->gameObject();
    // The name is the link to buildVehicleModel, which makes the layer as a child of the body;
    // rename both together. Other children of the body are left alone.
    if (layer.name() != "PatternLayer") continue;
    if (auto* r = layer.getComponent<MeshRenderer>()) {
      engine::Material& m = r->material();
      m.pattern = patternName;
      m.color = colour;
    }
    // An empty name means plain paint and hides the layer.
    layer.setActive(!patternName.empty());
  }
}

VehicleModel buildVehicleModel(engine::Scene& scene, GameObject* parent, int index,
                               const std::string& rootName) {
  // Both look-ups come before the first object is made, so a bad index or a failed build throws
  // without leaving half a model in the scene.
  const auto& spec = vehicleCatalogue().at(static_cast<size_t>(index));
  const VehicleMeshes& meshes = meshesOf(index);
  VehicleModel m;
  const std::string k = std::to_string(spec.labelNumber);
  m.root = &scene.createObject(rootName.empty() ? spec.label : rootName, parent);
  m.boundsMin = meshes.lo;
  m.boundsMax = meshes.hi;

  // This model's own materials: nothing is shared with another model or another engine.
  const Vec4 white{0.94f, 0.94f, 0.92f, 1};
  // In the order of Surface, whose values index this list; two entries swapped would, say, draw
  // the tyres' trim as glass.
  std::array<engine::MaterialPtr, kSurfaces> mats = {
      finishMaterial(spec.title + " Factory", spec.color, spec.finish),
      material("Glass", {0.09f, 0.12f, 0.16f, 1}, 0.95f, 0.5f, 1),
      material("Chrome", {0.86f, 0.87f, 0.9f, 1}, 0.95f, 1.0f, 1),
      material("Trim", {0.05f, 0.05f, 0.055f, 1}, 0.35f, 0.1f, 0),
      material("Head lamp", {1.0f, 0.96f, 0.86f, 1}, 0.9f, 0.0f, 1),
      material("Tail lamp", {0.95f, 0.06f, 0.04f, 1}, 0.9f, 0.0f, 1),
      material("Brass", {0.85f, 0.62f, 0.25f, 1}, 0.8f, 0.7f, 0),
      material("Engine", {0.28f, 0.28f, 0.3f, 1}, 0.6f, 0.8f, 0),
      material("Canvas", {0.07f, 0.07f, 0.075f, 1}, 0.05f, 0.0f, 0),
      material("Roof", white, 0.75f, 0.1f, 1),
      material("Screen", {0.55f, 0.65f, 0.7f, 1}, 0.95f, 0.3f, 1),
  };
  // An open car's upright screen is seen through.
  mats[Screen]->setFloat("_Transparency", 0.3f);
  mats[HeadLamp]->emissive = true;
  mats[TailLamp]->emissive = true;

  GameObject& body = meshObject(scene, m.root, "Body" + k, meshes.parts[Paint], mats[Paint]);
  m.body = &body;
  {
    // The pattern layer draws over the paint with the same mesh and a material of its own, so
    // the paint scripts replacing the body's material leave it alone.
    auto overlay = engine::makeMaterial("PatternLayer", {1, 1, 1, 1}, 0.75f, 0.1f);
    overlay->setFloat("_Overlay", 1);
    // As a child of the body it moves and hides with it. It casts no shadow, because the body's
    // identical mesh already does, and it stays off until showPattern() gives it a pattern.
    GameObject& layer = meshObject(scene, &body, "PatternLayer", meshes.parts[Paint], overlay);
    layer.getComponent<MeshRenderer>()->castShadows = false;
    layer.setActive(false);
    m.patternLayer = &layer;
  }
  // Starts after Paint, which is the body made above.
  for (int i = 1; i < kSurfaces; ++i) {
    if (!meshes.parts[static_cast<size_t>(i)]) continue;
    GameObject& part =
        meshObject(scene, m.root, std::string(kSurfaceNames[i]) + k,
                   meshes.parts[static_cast<size_t>(i)], mats[static_cast<size_t>(i)]);
    if (i == HeadLamp || i == TailLamp) part.getComponent<MeshRenderer>()->castShadows = false;
    m.parts.push_back(&part);
  }

  m.wheels = &scene.createObject("well" + k, m.root);
  // One material for the hubs of the model, as `rubber` is for its tyres, so a change made to
  // either shows on all its wheels together.
  const auto hubPaint = wheelFinish(0);
  auto rubber = material("Tyre", {0.055f, 0.055f, 0.06f, 1}, 0.3f, 0.0f, 0);
  static const Vec4 rimColors[kRimStyles] = {{0.78f, 0.79f, 0.82f, 1},
                                             {0.58f, 0.6f, 0.64f, 1},
                                             {0.85f, 0.65f, 0.2f, 1},
                                             {0.86f, 0.87f, 0.9f, 1},
                                             {0.92f, 0.93f, 0.95f, 1}};
  std::array<engine::MaterialPtr, kRimStyles> rimMats;
  for (int s = 0; s < kRimStyles; ++s)
    rimMats[static_cast<size_t>(s)] = material(("Rim " + std::to_string(s)).c_str(), rimColors[s],
                                               s == 1 ? 0.7f : 0.92f, s == 1 ? 0.6f : 1.0f, 0);
  const auto& rims = rimMeshes();
  for (size_t n = 0; n < meshes.wheels.size(); ++n) {
    const WheelSpot& w = meshes.wheels[n];
    // The wheel meshes have their face towards +x. A wheel on the other side is mirrored by a
    // negative x scale, so that both sides show the face outwards. A tricycle's front wheel, at x
    // = 0, counts as +x.
    const float out = w.centre.x < 0 ? -1.0f : 1.0f;
    GameObject& wheel = meshObject(scene, m.wheels, "Wheel" + k + "_" + std::to_string(n),
                                   meshes.hubs[n], hubPaint, w.centre);
    wheel.transform().setLocalScale({out, 1, 1});
    // Under the wheel, so the tyre takes over its place and mirroring and follows when the wheel
    // turns.
    meshObject(scene, &wheel, "Tyre" + k + "_" + std::to_string(n), meshes.tyres[n], rubber);
    m.wheelMeshes.push_back(&wheel);
    // Each wheel gets a rim of every style, of which only the first is switched on. Changing the
    // style is then a matter of switching the objects in `rims`, with nothing to build.
    for (int s = 0; s < kRimStyles; ++s) {
      // The rims hang under the root and not under the wheel, so they do not follow when only the
      // wheel object is moved. The rims of one style share a name; `rims[s]` tells them apart, in
      // the order of the wheels.
      GameObject& rim = meshObject(scene, m.root, "Rim" + std::to_string(s) + "_" + k,
                                   rims[static_cast<size_t>(s)], rimMats[static_cast<size_t>(s)],
                                   w.centre + Vec3(out * w.width * 0.3f, 0, 0));
      // Sizes the unit rim for this wheel, and mirrors it like the wheel itself. Its place, 0.3 of
      // the width out from the centre, is where the barrel's outer edge lies.
      rim.transform().setLocalScale({out * w.rimRadius, w.rimRadius, w.rimRadius});
      rim.setActive(s == 0);
      m.rims[static_cast<size_t>(s)].push_back(&rim);
    }
  }
  return m;
}

}  // namespace scenes
