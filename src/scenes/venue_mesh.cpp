/*
 * Builds simple shapes and merges many placed copies of them into one mesh per material, so a
 * whole group of scenery becomes a few scene objects. The shape calls transform vertices into the
 * batch of their material, and build then turns each drawn batch into an object and empties the
 * merger. When replaying, the same calls only mark batches as drawn, and build takes finished
 * meshes from the kept list instead. That list is matched by position and name, so a replay must
 * meet its materials in the order of the recording.
 */
#include "scenes/venue_mesh.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <tuple>

#include "platform/core/log.hpp"

namespace scenes {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

engine::MeshPtr makeFrustumMesh(float bottom, float top, float height, int seg, bool caps) {
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;
  // The side normal leans up by the change of radius over the height: bottom 2, top 1, height 2
  // gives 0.5. The floor on height avoids a division by zero.
  const float slope = (bottom - top) / std::max(height, 1e-4f);
  // Runs to seg inclusive: the last column repeats the first position but has u = 1, so the
  // texture doesn't run backwards across the seam.
  for (int s = 0; s <= seg; ++s) {
    const float th = 6.2831853f * static_cast<float>(s) / static_cast<float>(seg);
    const float c = std::cos(th), sn = std::sin(th);
    Vec3 nn = glm::normalize(Vec3(c, slope, sn));
    p.push_back({c * bottom, 0, sn * bottom});
    n.push_back(nn);
    uv.push_back({static_cast<float>(s) / static_cast<float>(seg), 0});
    p.push_back({c * top, height, sn * top});
    n.push_back(nn);
    uv.push_back({static_cast<float>(s) / static_cast<float>(seg), 1});
  }
  for (int s = 0; s < seg; ++s) {
    // Each column pushed two vertices, bottom then top, so column s starts at s * 2 and a + 1 is
    // the top one.
    const uint32_t a = static_cast<uint32_t>(s * 2);
    idx.insert(idx.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
  }
  if (caps) {
    for (int side = 0; side < 2; ++side) {
      const float y = side ? height : 0, r = side ? top : bottom;
      // A cone's point has no radius and gets no cap.
      if (r <= 0) continue;
      const Vec3 nn(0, side ? 1.0f : -1.0f, 0);
      // Caps have vertices of their own, since their flat normals differ from those of the sides.
      const uint32_t centre = static_cast<uint32_t>(p.size());
      p.push_back({0, y, 0});
      n.push_back(nn);
      uv.push_back({0.5f, 0.5f});
      for (int s = 0; s <= seg; ++s) {
        const float th = 6.2831853f * static_cast<float>(s) / static_cast<float>(seg);
        p.push_back({std::cos(th) * r, y, std::sin(th) * r});
        n.push_back(nn);
        uv.push_back({0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
      }
      for (int s = 0; s < seg; ++s) {
        const uint32_t a = centre + 1 + static_cast<uint32_t>(s);
        if (side)
          idx.insert(idx.end(), {centre, a + 1, a});
        else
          idx.insert(idx.end(), {centre, a, a + 1});
      }
    }
  }
  return engine::makeMesh("frustum", p, n, uv, idx);
}

engine::MeshPtr makeDiscMesh(int seg) {
  std::vector<Vec3> p{{0, 0, 0}}, n{{0, 1, 0}};
  std::vector<Vec2> uv{{0.5f, 0.5f}};
  std::vector<uint32_t> idx;
  for (int s = 0; s <= seg; ++s) {
    const float th = 6.2831853f * static_cast<float>(s) / static_cast<float>(seg);
    p.push_back({std::cos(th), 0, std::sin(th)});
    n.push_back({0, 1, 0});
    uv.push_back({0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
  }
  // Wound as the frustum's top cap.
  for (uint32_t s = 1; s <= static_cast<uint32_t>(seg); ++s) idx.insert(idx.end(), {0, s + 1, s});
  return engine::makeMesh("disc", p, n, uv, idx);
}

// Applies scale first, then yaw, then the move. With scale 2, yaw 90 and pos (5, 0, 0), the point
// (1, 0, 0) goes to (2, 0, 0), then (0, 0, -2), then (5, 0, -2).
Mat4 place(Vec3 pos, float yawDeg, Vec3 scale) {
  Mat4 m = glm::translate(Mat4(1), pos);
  if (yawDeg != 0) m = glm::rotate(m, glm::radians(yawDeg), Vec3(0, 1, 0));
  return glm::scale(m, scale);
}

engine::MeshPtr MergedMeshes::next(const std::string& name, engine::MeshPtr made) {
  if (!replaying_) {
    meshes_.push_back(made);
    return made;
  }
  // One mismatch ends the replay's matching: later calls get null too, rather than a mesh meant
  // for another batch.
  if (!inStep_ || next_ >= meshes_.size() || meshes_[next_]->name != name) {
    inStep_ = false;
    return nullptr;
  }
  return meshes_[next_++];
}

MeshMerger::Batch& MeshMerger::batchOf(const engine::MaterialPtr& material) {
  // Runs of shapes in one material skip the map lookup. New batches go at the end, so materials A,
  // B, A give batches 0, 1, 0.
  if (last_ < batches_.size() && batches_[last_].material == material) return batches_[last_];
  auto [it, fresh] = index_.try_emplace(material.get(), batches_.size());
  if (fresh) batches_.push_back(Batch{material, {}, {}, {}, {}, false});
  last_ = it->second;
  return batches_[last_];
}

void MeshMerger::add(const engine::MaterialPtr& material, const engine::Mesh& mesh,
                     const Mat4& xform) {
  Batch& b = batchOf(material);
  // Set before the replay return, so that build passes over the same batches when recording and
  // when replaying.
  if (mesh.indices.size() >= 3) b.drawn = true;
  if (replaying()) return;
  const glm::mat3 lin(xform);
  // The inverse transpose keeps normals perpendicular to their surface under uneven scale; they
  // are brought back to unit length below.
  const glm::mat3 nm = glm::transpose(glm::inverse(lin));
  const bool mirrored = glm::determinant(lin) < 0;
  const uint32_t base = static_cast<uint32_t>(b.p.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    b.p.push_back(Vec3(xform * engine::Vec4(mesh.positions[i], 1)));
    const Vec3 nn = i < mesh.normals.size() ? nm * mesh.normals[i] : Vec3(0, 1, 0);
    const float len = glm::length(nn);
    b.n.push_back(len > 1e-8f ? nn / len : Vec3(0, 1, 0));
    b.uv.push_back(i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0));
  }
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    // A mirroring transform turns the winding round; swapping two corners turns it back.
    b.idx.push_back(base + mesh.indices[i]);
    b.idx.push_back(base + mesh.indices[mirrored ? i + 2 : i + 1]);
    b.idx.push_back(base + mesh.indices[mirrored ? i + 1 : i + 2]);
  }
}

bool MeshMerger::replayed(const engine::MaterialPtr& material) {
  if (!replaying()) return false;
  batchOf(material).drawn = true;
  return true;
}

void MeshMerger::box(const engine::MaterialPtr& m, Vec3 pos, Vec3 size, float yaw) {
  // Leaves early in a replay, before any shape is made or transformed.
  if (replayed(m)) return;
  static const engine::MeshPtr unit = engine::makeBoxMesh({1, 1, 1});
  add(m, *unit, place(pos, yaw, size));
}

void MeshMerger::face(const engine::MaterialPtr& m, Vec3 pos, Vec3 size, Vec3 normal) {
  // The six faces of the unit box, each a mesh of its own.
  static const std::vector<engine::MeshPtr> faces = [] {
    const engine::MeshPtr unit = engine::makeBoxMesh({1, 1, 1});
    std::vector<engine::MeshPtr> out;
    for (size_t f = 0; f < 6; ++f) {
      // Relies on the box mesh storing four vertices and six indices per face, in face order. Face
      // 2 takes vertices 8 to 11, and subtracting 8 from its indices makes them 0 to 3.
      std::vector<Vec3> p(unit->positions.begin() + static_cast<long>(f * 4),
                          unit->positions.begin() + static_cast<long>(f * 4 + 4));
      std::vector<Vec3> n(unit->normals.begin() + static_cast<long>(f * 4),
                          unit->normals.begin() + static_cast<long>(f * 4 + 4));
      std::vector<Vec2> uv(unit->uvs.begin() + static_cast<long>(f * 4),
                           unit->uvs.begin() + static_cast<long>(f * 4 + 4));
      std::vector<uint32_t> idx;
      for (size_t i = f * 6; i < f * 6 + 6; ++i)
        idx.push_back(unit->indices[i] - static_cast<uint32_t>(f * 4));
      out.push_back(engine::makeMesh("face", p, n, uv, idx));
    }
    return out;
  }();
  // Expects a unit normal close to an axis. A diagonal one, with a dot product of about 0.71,
  // matches no face and adds nothing.
  for (const engine::MeshPtr& f : faces)
    if (glm::dot(f->normals[0], normal) > 0.9f) {
      if (!replayed(m)) add(m, *f, place(pos, 0, size));
      return;
    }
}

void MeshMerger::frustum(const engine::MaterialPtr& m, Vec3 base, float bottom, float top,
                         float height, int segments) {
  if (replayed(m)) return;
  // Kept per shape: a forest of pines shares a handful of cones.
  auto key = std::make_tuple(bottom, top, height, segments);
  // The sizes are compared exactly, so a slightly different radius makes another mesh. Build
  // leaves this store alone.
  auto it = frusta_.find(key);
  if (it == frusta_.end())
    it = frusta_.emplace(key, makeFrustumMesh(bottom, top, height, segments)).first;
  add(m, *it->second, place(base));
}

int MeshMerger::build(engine::Scene& scene, engine::GameObject* parent, const std::string& prefix,
                      bool castShadows) {
  int made = 0;
  for (Batch& b : batches_) {
    // An undrawn batch makes no object and uses up no kept mesh.
    if (!b.drawn) continue;
    std::string name = prefix + b.material->name;
    engine::MeshPtr mesh;
    if (replaying()) {
      mesh = merged_->next(name);
      // The object is still created and counted, with a null mesh.
      if (!mesh) scene.log().notice("scenery: no kept mesh for " + name);
    } else {
      mesh =
          engine::makeMesh(name, std::move(b.p), std::move(b.n), std::move(b.uv), std::move(b.idx));
      if (merged_) merged_->next(name, mesh);
    }
    engine::GameObject& o = scene.createObject(std::move(name), parent);
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.setMaterial(b.material);
    r.castShadows = castShadows;
    ++made;
  }
  // The index holds positions in the batch list, so the two must be cleared together.
  batches_.clear();
  index_.clear();
  last_ = 0;
  return made;
}

// Gives the batches in order of first use; it must be called before build, which empties them.
std::vector<std::pair<engine::MaterialPtr, bool>> MeshMerger::batchMaterials() const {
  std::vector<std::pair<engine::MaterialPtr, bool>> out;
  for (const Batch& b : batches_) out.emplace_back(b.material, b.drawn);
  return out;
}

// Restores a batch from its material and flag alone, without the shape calls. A false flag never
// undoes an earlier true one.
void MeshMerger::replayBatch(const engine::MaterialPtr& material, bool drawn) {
  if (!replaying()) return;
  Batch& b = batchOf(material);
  b.drawn = b.drawn || drawn;
}

// Counts only what is waiting to be built: zero after build, and zero in a replay, where add
// stores no vertices.
size_t MeshMerger::vertexCount() const {
  size_t n = 0;
  for (const Batch& b : batches_) n += b.p.size();
  return n;
}

}  // namespace scenes
