/*
 * Builds the box, sphere, cylinder and plane meshes, picks a simpler mesh for small sizes on
 * screen, gives renderers private material copies and maps points between screen, viewport and
 * world. The shape builders fill plain arrays and pass them to makeMesh, which stamps each mesh
 * with a fresh id. The camera conversions chain: screen to viewport to ray one way, world to
 * viewport to screen the other. Both ways use the tangent of half the vertical field of view, so a
 * change to one needs the same change in the other.
 */
#include "platform/render/render.hpp"

#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

namespace engine {

namespace {
// Counting starts at 1, so the default id 0 marks a Mesh that makeMesh did not make.
std::atomic<uint64_t> gMeshIds{1};  // ids only; shared by every engine on purpose
}

MeshPtr makeMesh(std::string name, std::vector<Vec3> positions, std::vector<Vec3> normals,
                 std::vector<Vec2> uvs, std::vector<uint32_t> indices) {
  return makeMesh(std::move(name), std::move(positions), std::move(normals), std::move(uvs),
                  std::move(indices), nullptr, 0);
}

// Walks down the chain while the size is strictly below the current mesh's own threshold. With
// thresholds 200 then 50, a size of 100 takes the first coarse mesh and stops there, since 100 is
// not below 50. The reference points into the chain, so the caller must keep the mesh alive while
// using it.
const Mesh& meshForSize(const Mesh& mesh, float pixels) {
  const Mesh* m = &mesh;
  // A chain is a few builds long; the bound keeps a cycle made by hand from hanging a frame.
  for (int i = 0; i < 8 && m->coarse && pixels < m->coarseBelow; ++i) m = m->coarse.get();
  return *m;
}

MeshPtr makeMesh(std::string name, std::vector<Vec3> positions, std::vector<Vec3> normals,
                 std::vector<Vec2> uvs, std::vector<uint32_t> indices, MeshPtr coarse,
                 float coarseBelow) {
  auto m = std::make_shared<Mesh>();
  m->coarse = std::move(coarse);
  // Tests the member because the parameter has been moved from; without a coarse mesh the
  // threshold is forced to 0.
  m->coarseBelow = m->coarse ? coarseBelow : 0;
  m->name = std::move(name);
  m->positions = std::move(positions);
  m->normals = std::move(normals);
  m->uvs = std::move(uvs);
  m->indices = std::move(indices);
  // Meshes live as long as their scene: no spare capacity left over from building them.
  m->positions.shrink_to_fit();
  m->normals.shrink_to_fit();
  m->uvs.shrink_to_fit();
  m->indices.shrink_to_fit();
  m->id = gMeshIds++;
  return m;
}

// Each face has four vertices of its own, 24 in all, because a corner needs a different normal on
// each of its three faces.
MeshPtr makeBoxMesh(Vec3 size) {
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;
  Vec3 h = size * 0.5f;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& nn : normals) {
    // Two axes across the face, chosen so the triangles wind the same way on every face.
    Vec3 a = std::abs(nn.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    // With this order a x b equals the face normal, which is what turns the triangles outward.
    Vec3 b = glm::cross(nn, a);
    uint32_t base = static_cast<uint32_t>(p.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (auto& c : corners) {
      // The bracket is a corner of a cube from -1 to 1, and h scales it per axis: for size (2, 4,
      // 6) the corner (1, -1, -1) becomes (1, -2, -3).
      p.push_back((nn + a * c[0] + b * c[1]) * h);
      n.push_back(nn);
      uv.push_back({(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return makeMesh("box", p, n, uv, idx);
}

// Lays out rings + 1 rows of seg + 1 vertices; 16 segments give 10 rows of 17. The last column
// repeats the first position so that u can reach 1 at the seam. seg is a divisor and must be
// positive.
MeshPtr makeSphereMesh(float radius, int seg) {
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;
  int rings = seg / 2 + 1;
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / rings;
    float phi = v * 3.14159265f;
    for (int s = 0; s <= seg; ++s) {
      float u = static_cast<float>(s) / seg;
      float th = u * 6.2831853f;
      Vec3 d(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
      p.push_back(d * radius);
      n.push_back(d);
      uv.push_back({u, v});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < seg; ++s) {
      // b is the vertex one row further from the top pole: with 16 segments, row 1 and column 2
      // give a = 19 and b = 36.
      uint32_t a = static_cast<uint32_t>(r * (seg + 1) + s), b = a + static_cast<uint32_t>(seg) + 1;
      idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  return makeMesh("sphere", p, n, uv, idx);
}

MeshPtr makeCylinderMesh(float radius, float width, int seg) {
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;
  float hw = width * 0.5f;
  for (int s = 0; s <= seg; ++s) {
    float th = 6.2831853f * s / seg;
    Vec3 d(0, std::cos(th), std::sin(th));
    p.push_back(Vec3(-hw, 0, 0) + d * radius);
    n.push_back(d);
    uv.push_back({0, static_cast<float>(s) / seg});
    p.push_back(Vec3(hw, 0, 0) + d * radius);
    n.push_back(d);
    uv.push_back({1, static_cast<float>(s) / seg});
  }
  for (int s = 0; s < seg; ++s) {
    // Wall vertices come in pairs, left then right, so segment 3 uses 6 and 7 with the next pair 8
    // and 9.
    uint32_t a = static_cast<uint32_t>(s * 2);
    idx.insert(idx.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  // The caps repeat the rim positions because their normals point along x, while the wall's point
  // away from the axis.
  for (int side = 0; side < 2; ++side) {
    float x = side ? hw : -hw;
    Vec3 nn(side ? 1.0f : -1.0f, 0, 0);
    uint32_t centre = static_cast<uint32_t>(p.size());
    p.push_back({x, 0, 0});
    n.push_back(nn);
    uv.push_back({0.5f, 0.5f});
    for (int s = 0; s <= seg; ++s) {
      float th = 6.2831853f * s / seg;
      p.push_back({x, std::cos(th) * radius, std::sin(th) * radius});
      n.push_back(nn);
      uv.push_back({0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
    }
    for (int s = 0; s < seg; ++s) {
      uint32_t a = centre + 1 + static_cast<uint32_t>(s);
      // The two ends are seen from opposite sides, so one needs the reverse order to face outward.
      if (side)
        idx.insert(idx.end(), {centre, a, a + 1});
      else
        idx.insert(idx.end(), {centre, a + 1, a});
    }
  }
  return makeMesh("cylinder", p, n, uv, idx);
}

// The uvs run to the size itself, not to 1, so a repeating pattern keeps its scale on a larger
// plane.
MeshPtr makePlaneMesh(Vec2 size) {
  Vec2 h = size * 0.5f;
  return makeMesh("plane", {{-h.x, 0, -h.y}, {h.x, 0, -h.y}, {h.x, 0, h.y}, {-h.x, 0, h.y}},
                  {kUp, kUp, kUp, kUp}, {{0, 0}, {size.x, 0}, {size.x, size.y}, {0, size.y}},
                  {0, 2, 1, 0, 3, 2});
}

MaterialPtr makeMaterial(std::string name, Vec4 color, float gloss, float metallic) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->color = color;
  m->floats["_Glossiness"] = gloss;
  m->floats["_Metallic"] = metallic;
  return m;
}

// A missing material yields a copy of the defaults. setMaterial() clears own_, so the next call
// here copies again.
Material& MeshRenderer::material() {
  if (!own_) {
    material_ = std::make_shared<Material>(material_ ? *material_ : Material{});
    // The search keeps a copy of a copy from gaining the suffix twice.
    if (!material_->name.empty() && material_->name.find(" (Instance)") == std::string::npos)
      material_->name += " (Instance)";
    own_ = true;
  }
  return *material_;
}

// ---- Camera ----

float Camera::pixelWidth() const {
  return static_cast<float>(engine().screen().width) * viewport.width;
}
float Camera::pixelHeight() const {
  return static_cast<float>(engine().screen().height) * viewport.height;
}
float Camera::aspect() const {
  float h = pixelHeight();
  // A viewport without height gives 1 instead of a division by zero.
  return h > 0 ? pixelWidth() / h : 1.0f;
}

// On a screen 800 wide, a viewport with x 0.5 and width 0.5 starts at 400, so pixel 600 maps to
// 0.5. The viewport must have width and height, as both are divisors.
Vec3 Camera::screenToViewportPoint(Vec3 p) const {
  const Screen& s = engine().screen();
  float x0 = viewport.x * static_cast<float>(s.width),
        y0 = viewport.y * static_cast<float>(s.height);
  return {(p.x - x0) / pixelWidth(), (p.y - y0) / pixelHeight(), p.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
  const Screen& s = engine().screen();
  return {viewport.x * static_cast<float>(s.width) + v.x * pixelWidth(),
          viewport.y * static_cast<float>(s.height) + v.y * pixelHeight(), v.z};
}

Ray Camera::viewportPointToRay(Vec2 v) const {
  float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  Vec3 local((v.x * 2 - 1) * t * aspect(), (v.y * 2 - 1) * t, 1);
  Quat r = transform().rotation();
  Vec3 dir = glm::normalize(r * local);
  // The offset uses the unnormalised vector, whose z is 1, so the origin lies on the flat near
  // plane; hit distances therefore count from there, not from the eye.
  return {transform().position() + r * (local * nearClip), dir};
}

Ray Camera::screenPointToRay(Vec2 p) const {
  Vec3 v = screenToViewportPoint(Vec3(p, 0));
  return viewportPointToRay({v.x, v.y});
}

// Points behind the camera come back with negative z and mirrored x and y, so check z before using
// the position.
Vec3 Camera::worldToScreenPoint(Vec3 w) const {
  Vec3 local = glm::inverse(transform().rotation()) * (w - transform().position());
  float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  // A point level with the eye has no projection; this guard avoids dividing by almost zero.
  if (std::abs(local.z) < 1e-9f) return {0, 0, 0};
  float vx = (local.x / (local.z * t * aspect()) + 1) * 0.5f;
  float vy = (local.y / (local.z * t) + 1) * 0.5f;
  return viewportToScreenPoint({vx, vy, local.z});
}

Mat4 Camera::viewMatrix() const {
  Vec3 eye = transform().position();
  return glm::lookAtLH(eye, eye + transform().forward(), transform().up());
}

Mat4 Camera::projectionMatrix() const {
  // Left-handed like viewMatrix(), with clip depth from -1 to 1.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

Camera* Camera::main(const Scene& scene) {
  for (auto& o : scene.objects())
    if (o->activeInHierarchy() && o->tag() == "MainCamera")
      for (Camera* c : o->getComponents<Camera>())
        if (c->enabled()) return c;
  return nullptr;
}

// The strict comparison lets the first camera found win when depths are equal.
Camera* Camera::drawing(const Scene& scene) {
  Camera* best = nullptr;
  for (auto& o : scene.objects())
    if (o->activeInHierarchy())
      for (Camera* c : o->getComponents<Camera>())
        if (c->enabled() && (!best || c->depth > best->depth)) best = c;
  return best;
}

}  // namespace engine
