/*
 * Generates triangle meshes in code. Builder collects positions, normals, uvs and indices, and the
 * free functions fill one from a shape description. grid does the central work: it skins a series
 * of point rings, and lathe, tube and roundedBox merely compute rings for it, while extrude makes
 * its own flat-shaded faces. Finished pieces can be joined with append, stripped of unused
 * vertices with compact and turned into an engine mesh with build.
 */
#include "scenes/mesh_build.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scenes::mesh {

namespace {
constexpr float kPi = 3.14159265f;

// The fallback replaces directions too short to divide by, which would otherwise give infinities
// or NaN.
Vec3 safeNormalize(Vec3 v, Vec3 fallback) {
  const float l = glm::length(v);
  return l > 1e-9f ? v / l : fallback;
}
}  // namespace

// The three arrays grow together, so the returned index is valid in each of them.
uint32_t Builder::vertex(Vec3 p, Vec3 n, Vec2 uv) {
  positions.push_back(p);
  normals.push_back(n);
  uvs.push_back(uv);
  return static_cast<uint32_t>(positions.size() - 1);
}

// Callers need not care about the order of the corners: if the face normal points against
// `outward`, two are swapped. With corners (0,0,0), (1,0,0), (0,1,0) the normal is +z, so an
// outward of -z stores a, c, b.
void Builder::triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
  const Vec3 f = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
  if (glm::dot(f, outward) < 0) std::swap(b, c);
  indices.insert(indices.end(), {a, b, c});
}

// `o` must be a different builder, because its size is read again on each pass while this one
// grows. The old vertex count is added to the copied indices.
void Builder::append(const Builder& o, const engine::Mat4& m) {
  const uint32_t base = static_cast<uint32_t>(positions.size());
  const glm::mat3 m3(m);
  // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2 turns
  // (1,1,0) into (0.5,1,0) before normalizing. The matrix must be invertible, so no scale
  // component may be zero.
  const glm::mat3 nm = glm::transpose(glm::inverse(m3));
  for (size_t i = 0; i < o.positions.size(); ++i) {
    positions.push_back(Vec3(m * engine::Vec4(o.positions[i], 1)));
    normals.push_back(safeNormalize(nm * o.normals[i], o.normals[i]));
    uvs.push_back(o.uvs[i]);
  }
  // A mirroring transform reverses the winding, so the corners are swapped back to keep faces
  // pointing outward.
  const bool mirror = glm::determinant(m3) < 0;
  for (size_t i = 0; i + 2 < o.indices.size(); i += 3) {
    uint32_t a = o.indices[i] + base, b = o.indices[i + 1] + base, c = o.indices[i + 2] + base;
    if (mirror) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
}

void Builder::append(const Builder& o, Vec3 pos, engine::Quat rot, Vec3 scale) {
  // Read from the right: scale first, then rotate, then move.
  engine::Mat4 m = glm::translate(engine::Mat4(1), pos) * glm::mat4_cast(rot) *
                   glm::scale(engine::Mat4(1), scale);
  append(o, m);
}

void Builder::bounds(Vec3& lo, Vec3& hi) const {
  // Without vertices the box stays inverted, with lo above hi.
  lo = Vec3(std::numeric_limits<float>::max());
  hi = -lo;
  for (const Vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
}

// Keeps only vertices that some index uses, numbered by first use: indices 5, 2, 5 become 0, 1, 0.
// The old arrays are read until the loop ends, so they are replaced only afterwards.
void Builder::compact() {
  std::vector<uint32_t> remap(positions.size(), UINT32_MAX);
  Builder out;
  for (uint32_t& i : indices) {
    if (remap[i] == UINT32_MAX) remap[i] = out.vertex(positions[i], normals[i], uvs[i]);
    i = remap[i];
  }
  positions = std::move(out.positions);
  normals = std::move(out.normals);
  uvs = std::move(out.uvs);
}

engine::MeshPtr Builder::build(std::string name) const {
  return engine::makeMesh(std::move(name), positions, normals, uvs, indices);
}

engine::MeshPtr Builder::build(std::string name, engine::MeshPtr coarse, float coarseBelow) const {
  return engine::makeMesh(std::move(name), positions, normals, uvs, indices, std::move(coarse),
                          coarseBelow);
}

// Each ring must have as many points as the first, the only one measured. Fewer than two rings or
// two points give an empty builder.
Builder grid(const std::vector<std::vector<Vec3>>& rings, const GridOptions& opt) {
  Builder b;
  const size_t nr = rings.size();
  if (nr < 2 || rings[0].size() < 2) return b;
  const size_t np = rings[0].size();
  const size_t cols = opt.closed ? np + 1 : np;  // the seam repeats the first point for its uv
  auto at = [&](size_t r, size_t c) -> const Vec3& { return rings[r][c % np]; };
  auto vAt = [&](size_t c) {
    // Given v values count only if there is one per point; the seam's extra column then gets 1.
    // Otherwise v is spread evenly, in steps of 1/8 for a closed ring of 8 points.
    if (opt.v.size() == np) return c < np ? opt.v[c] : 1.0f;
    return static_cast<float>(c) / static_cast<float>(cols - 1);
  };

  // The winding that faces away from the rings' centres, decided once for the whole surface.
  std::vector<Vec3> centre(nr, Vec3(0));
  for (size_t r = 0; r < nr; ++r) {
    for (const Vec3& p : rings[r]) centre[r] += p;
    centre[r] /= static_cast<float>(np);
  }
  // Summed over all faces, so a few that lean inward cannot turn the whole surface.
  float facing = 0;
  for (size_t r = 0; r + 1 < nr; ++r)
    for (size_t c = 0; c + 1 < cols; ++c) {
      const Vec3 f = glm::cross(at(r + 1, c) - at(r, c), at(r, c + 1) - at(r, c));
      facing += glm::dot(f, at(r, c) - centre[r]);
    }
  const bool flip = facing < 0;

  // Area-weighted face normals gathered per grid point; the seam's two copies share theirs.
  std::vector<Vec3> acc(nr * np, Vec3(0));
  auto addFace = [&](size_t r0, size_t c0, size_t r1, size_t c1, size_t r2, size_t c2) {
    // Left unnormalized on purpose: the cross product's length is twice the triangle's area, which
    // provides the weighting.
    Vec3 f = glm::cross(at(r1, c1) - at(r0, c0), at(r2, c2) - at(r0, c0));
    if (flip) f = -f;
    acc[r0 * np + c0 % np] += f;
    acc[r1 * np + c1 % np] += f;
    acc[r2 * np + c2 % np] += f;
  };
  for (size_t r = 0; r + 1 < nr; ++r)
    for (size_t c = 0; c + 1 < cols; ++c) {
      // The quad is split along the same diagonal as in the index loop below; change both
      // together, or the normals no longer match the triangles.
      addFace(r, c, r + 1, c, r + 1, c + 1);
      addFace(r, c, r + 1, c + 1, r, c + 1);
    }
  for (size_t r = 0; r < nr; ++r) {
    const float u =
        opt.u.size() == nr ? opt.u[r] : static_cast<float>(r) / static_cast<float>(nr - 1);
    for (size_t c = 0; c < cols; ++c) {
      Vec3 n = acc[r * np + c % np];
      // A pinched ring (all points together) borrows its neighbour's direction.
      if (glm::length(n) < 1e-9f) n = acc[(r == 0 ? 1 : r - 1) * np + c % np];
      // If the neighbour gave no direction either, the normal points away from the ring's centre,
      // and failing that, up.
      n = safeNormalize(n, safeNormalize(at(r, c) - centre[r], {0, 1, 0}));
      b.vertex(at(r, c), n, {u, vAt(c)});
    }
  }
  for (size_t r = 0; r + 1 < nr; ++r)
    for (size_t c = 0; c + 1 < cols; ++c) {
      // Relies on the surface vertices being stored row by row from index 0, so the caps must be
      // added later.
      uint32_t i00 = static_cast<uint32_t>(r * cols + c),
               i10 = static_cast<uint32_t>((r + 1) * cols + c);
      uint32_t i01 = i00 + 1, i11 = i10 + 1;
      if (flip) {
        b.indices.insert(b.indices.end(), {i00, i11, i10, i00, i01, i11});
      } else {
        b.indices.insert(b.indices.end(), {i00, i10, i11, i00, i11, i01});
      }
    }
  // A cap gets its own vertices with one flat normal, which keeps the rim sharp. It is a fan
  // around the ring's centre, and `away` decides which side faces out.
  auto cap = [&](size_t r, Vec3 away) {
    const Vec3 n = safeNormalize(away, {0, 0, 1});
    const uint32_t mid = b.vertex(centre[r], n, {r == 0 ? 0.0f : 1.0f, 0.5f});
    std::vector<uint32_t> ids;
    for (size_t c = 0; c < np; ++c)
      ids.push_back(b.vertex(
          rings[r][c], n,
          {r == 0 ? 0.0f : 1.0f, opt.v.size() == np ? opt.v[c] : static_cast<float>(c) / np}));
    for (size_t c = 0; c < np; ++c) {
      // An open ring has no edge from its last point back to its first.
      if (!opt.closed && c + 1 == np) break;
      b.triangle(mid, ids[c], ids[(c + 1) % np], n);
    }
  };
  if (opt.capStart) cap(0, centre[0] - centre[1]);
  if (opt.capEnd) cap(nr - 1, centre[nr - 1] - centre[nr - 2]);
  return b;
}

// Spins the profile around the x axis: a profile point's x is the position along the axis and its
// y the radius. `closed` refers to the profile, whose first point is then repeated to join the
// last ring to the first.
Builder lathe(const std::vector<Vec2>& profile, int segments, bool closed) {
  std::vector<std::vector<Vec3>> rings;
  // Rings along the profile, points around the axis: the grid's u runs along the profile.
  std::vector<Vec2> pts = profile;
  if (closed && !pts.empty()) pts.push_back(pts.front());
  for (const Vec2& p : pts) {
    std::vector<Vec3> ring;
    for (int s = 0; s < segments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      ring.push_back({p.x, std::cos(a) * p.y, std::sin(a) * p.y});
    }
    rings.push_back(std::move(ring));
  }
  GridOptions o;
  Builder b = grid(rings, o);
  // The grid orients by ring centres, which sit on the axis; a profile running back toward the
  // axis (a disc face) is right by that rule, one curling inward is fixed per face below.
  for (size_t i = 0; i + 2 < b.indices.size(); i += 3) {
    const Vec3 a = b.positions[b.indices[i]], bb = b.positions[b.indices[i + 1]],
               c = b.positions[b.indices[i + 2]];
    const Vec3 f = glm::cross(bb - a, c - a);
    const Vec3 n =
        b.normals[b.indices[i]] + b.normals[b.indices[i + 1]] + b.normals[b.indices[i + 2]];
    // The smoothed vertex normals act as the reference for each face's winding.
    if (glm::dot(f, n) < 0) std::swap(b.indices[i + 1], b.indices[i + 2]);
  }
  return b;
}

Builder tube(const std::vector<Vec3>& path, float radius, int segments) {
  std::vector<std::vector<Vec3>> rings;
  if (path.size() < 2) return {};
  Vec3 prevSide(0);
  for (size_t i = 0; i < path.size(); ++i) {
    // Inner points take the direction from the previous point to the next, bending evenly at
    // corners; the ends use their single segment.
    const Vec3 dir =
        safeNormalize(path[std::min(i + 1, path.size() - 1)] - path[i == 0 ? 0 : i - 1], {0, 0, 1});
    // Carrying the previous side vector along, minus its part along the path, keeps the rings from
    // twisting against each other. The first ring starts from y, or from x when the path runs
    // nearly along y, where the cross product would vanish.
    Vec3 side = glm::length(prevSide) > 0
                    ? prevSide - dir * glm::dot(prevSide, dir)
                    : glm::cross(dir, std::abs(dir.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    side = safeNormalize(side, {1, 0, 0});
    prevSide = side;
    const Vec3 up = glm::cross(dir, side);
    std::vector<Vec3> ring;
    for (int s = 0; s < segments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      ring.push_back(path[i] + (side * std::cos(a) + up * std::sin(a)) * radius);
    }
    rings.push_back(std::move(ring));
  }
  GridOptions o;
  o.capStart = o.capEnd = true;
  return grid(rings, o);
}

// Points start at the bottom and run through +x. Exponent 2 gives an ellipse and larger ones a
// boxier shape: with 4, the 45 degree point moves from 0.71 to 0.84 of each half size. Powers are
// taken of absolute values, and copysign restores the quadrant.
std::vector<Vec2> superellipse(float hw, float hh, float exponent, int n) {
  std::vector<Vec2> out;
  const float e = 2.0f / std::max(exponent, 0.5f);
  for (int i = 0; i < n; ++i) {
    const float a = -kPi / 2 + 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    const float c = std::cos(a), s = std::sin(a);
    out.push_back({hw * std::copysign(std::pow(std::abs(c), e), c),
                   hh * std::copysign(std::pow(std::abs(s), e), s)});
  }
  return out;
}

Builder roundedBox(Vec3 size, float n, int segments) {
  // Rings of superellipse sections along z, themselves shaped by a superellipse in z.
  std::vector<std::vector<Vec3>> rings;
  const int nz = std::max(4, segments / 2);
  const float e = 2.0f / n;
  for (int i = 0; i <= nz; ++i) {
    const float a = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(nz);
    const float s = std::sin(a), c = std::cos(a);
    const float z = size.z * 0.5f * std::copysign(std::pow(std::abs(s), e), s);
    // Shrinks the section towards both z ends, almost to a point, so no caps are needed.
    const float k = std::pow(std::abs(c), e);
    std::vector<Vec3> ring;
    for (const Vec2& p : superellipse(size.x * 0.5f * k, size.y * 0.5f * k, n, segments))
      ring.push_back({p.x, p.y, z});
    rings.push_back(std::move(ring));
  }
  return grid(rings, {});
}

// The solid is centred on z = 0. Sides and end faces are oriented from the mean of the outline
// points, so that point must see the whole outline; either direction of travel works.
Builder extrude(const std::vector<Vec2>& outline, float depth) {
  Builder b;
  const size_t n = outline.size();
  if (n < 3) return b;
  Vec2 c(0);
  for (const Vec2& p : outline) c += p;
  c /= static_cast<float>(n);
  const float h = depth * 0.5f;
  // Sides: flat per edge.
  for (size_t i = 0; i < n; ++i) {
    const Vec2 p = outline[i], q = outline[(i + 1) % n];
    const Vec2 mid = (p + q) * 0.5f - c;
    Vec3 nn = safeNormalize({q.y - p.y, p.x - q.x, 0}, {0, 1, 0});
    if (glm::dot(Vec2(nn.x, nn.y), mid) < 0) nn = -nn;
    const float u0 = static_cast<float>(i) / n, u1 = static_cast<float>(i + 1) / n;
    // Four new vertices per edge, since shared ones could not hold a separate flat normal for each
    // side.
    uint32_t a = b.vertex({p.x, p.y, -h}, nn, {u0, 0}), bb = b.vertex({q.x, q.y, -h}, nn, {u1, 0});
    uint32_t cc = b.vertex({q.x, q.y, h}, nn, {u1, 1}), d = b.vertex({p.x, p.y, h}, nn, {u0, 1});
    b.triangle(a, bb, cc, nn);
    b.triangle(a, cc, d, nn);
  }
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 nn(0, 0, side);
    const uint32_t mid = b.vertex({c.x, c.y, side * h}, nn, {0.5f, 0.5f});
    std::vector<uint32_t> ids;
    for (const Vec2& p : outline) ids.push_back(b.vertex({p.x, p.y, side * h}, nn, {p.x, p.y}));
    for (size_t i = 0; i < n; ++i) b.triangle(mid, ids[i], ids[(i + 1) % n], nn);
  }
  return b;
}

// Points must be sorted by rising x. Outside their range the end values hold, and an empty curve
// gives 0.
float curveAt(const std::vector<Vec2>& p, float x) {
  if (p.empty()) return 0;
  if (p.size() == 1 || x <= p.front().x) return p.front().y;
  if (x >= p.back().x) return p.back().y;
  size_t i = 0;
  while (i + 2 < p.size() && x > p[i + 1].x) ++i;
  // Monotone cubic (Fritsch-Carlson): smooth, and never overshoots the control points, so a
  // windscreen's corner doesn't throw a bump into the bonnet.
  auto slope = [&](size_t k) {
    return (p[k + 1].y - p[k].y) / std::max(1e-6f, p[k + 1].x - p[k].x);
  };
  auto tangent = [&](size_t k) -> float {
    if (k == 0) return slope(0);
    if (k + 1 >= p.size()) return slope(p.size() - 2);
    const float a = slope(k - 1), b = slope(k);
    // At a peak, a dip or a flat stretch the tangent is zero, so the curve does not run past the
    // control point.
    if (a * b <= 0) return 0;
    return 2 * a * b / (a + b);  // the harmonic mean keeps the curve monotone
  };
  const float h = std::max(1e-6f, p[i + 1].x - p[i].x);
  const float t = (x - p[i].x) / h;
  const float m0 = tangent(i) * h, m1 = tangent(i + 1) * h;
  const float t2 = t * t, t3 = t2 * t;
  // Cubic Hermite form, with the tangents scaled by the segment width. For (0,0), (1,1), (2,1) at
  // x = 0.5 the tangents are 1 and 0, giving 0.125 + 0.5 = 0.625.
  return (2 * t3 - 3 * t2 + 1) * p[i].y + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * p[i + 1].y +
         (t3 - t2) * m1;
}

}  // namespace scenes::mesh
