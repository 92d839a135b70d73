#pragma once
// Building meshes by code: grids of rings (lofts), solids of revolution (lathes), tubes along a
// path, boxes with rounded edges, and merging parts into one mesh. Every surface gets smoothed
// normals and is wound the way the renderer expects (front faces clockwise as seen, i.e.
// cross(b - a, c - a) points out of the surface).
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/render.hpp"

namespace scenes::mesh {

using engine::Vec2;
using engine::Vec3;

class Builder {
 public:
  std::vector<Vec3> positions, normals;
  std::vector<engine::Vec2> uvs;
  std::vector<uint32_t> indices;

  bool empty() const { return indices.empty(); }
  uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv);
  // A triangle wound so that its face points along `outward` (flipped when it doesn't).
  void triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward);
  // Appends `other` moved by `m` (normals by its inverse transpose; a mirror keeps faces out).
  void append(const Builder& other, const engine::Mat4& m = engine::Mat4(1));
  // The same, placed at `pos`, turned by `rot` and scaled by `scale`.
  void append(const Builder& other, Vec3 pos, engine::Quat rot = engine::identityQuat(),
              Vec3 scale = {1, 1, 1});
  void bounds(Vec3& lo, Vec3& hi) const;
  // Drops the vertices no triangle uses.
  void compact();
  engine::MeshPtr build(std::string name) const;
  // The same, with `coarse` as its simpler build drawn below `coarseBelow` pixels on screen
  // (engine::Mesh::coarse).
  engine::MeshPtr build(std::string name, engine::MeshPtr coarse, float coarseBelow) const;
};

// A surface through rings of points (each ring the same count), the loft every body is made
// of. Rings run along u (0..1 first to last, or `u` per ring), points around v (0..1). The
// surface faces away from its rings' centres; normals are the area-weighted face normals met at
// each point (smooth), shared across the seam of a closed ring. `closed`: each ring is a loop.
// `capStart` / `capEnd` close the first / last ring with a flat fan.
struct GridOptions {
  bool closed = true;
  bool capStart = false, capEnd = false;
  std::vector<float> u;  // per ring; empty: evenly spaced
  // Per point round a ring (a closed ring's seam gets 1); empty: evenly spaced. A coarser
  // build of a surface gives its points the v they have in the finer one.
  std::vector<float> v;
};
Builder grid(const std::vector<std::vector<Vec3>>& rings, const GridOptions& opt);

// A solid of revolution about the x axis: `profile` points are (x, radius), in order; `closed`
// joins the last point back to the first. `segments` around.
Builder lathe(const std::vector<Vec2>& profile, int segments, bool closed = false);

// A round tube of `radius` through `path` (at least two points), with capped ends.
Builder tube(const std::vector<Vec3>& path, float radius, int segments = 10);

// A box of `size` centred on the origin with rounded edges: a superellipsoid of exponent `n`
// (2 an ellipsoid, 8 nearly a box), `segments` points round each section.
Builder roundedBox(Vec3 size, float n = 6, int segments = 16);

// A flat plate: the convex polygon `outline` (in x-y, either winding) extruded `depth` along z,
// centred on z = 0, with flat-shaded sides.
Builder extrude(const std::vector<Vec2>& outline, float depth);

// Points of a superellipse section of half-width `hw` and half-height `hh`, `n` points, starting
// at the bottom and going round through +x.
std::vector<Vec2> superellipse(float hw, float hh, float exponent, int n);

// A smooth curve through control points (x, y), sampled at x (Catmull-Rom, clamped at the ends).
float curveAt(const std::vector<Vec2>& points, float x);

}  // namespace scenes::mesh
