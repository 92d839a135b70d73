#pragma once
// Static scenery merged into one mesh per material: a software renderer pays per draw, so a
// venue's hundreds of props become a few dozen draws.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene.hpp"
#include "platform/render/render.hpp"

namespace scenes {

// A cylinder along y from 0 to `height`, `bottom` and `top` radii (a cone with top 0).
engine::MeshPtr makeFrustumMesh(float bottom, float top, float height, int segments = 10,
                                bool caps = true);

// A flat disc of radius 1 in the x-z plane, facing up.
engine::MeshPtr makeDiscMesh(int segments = 12);

// The merged meshes of one whole scenery build, in the order its mergers made them. A first
// build records them; a later build of the same scenery (the same venue, whose random numbers
// are seeded by it) replays them, and its mergers then only note the materials they draw with.
class MergedMeshes {
 public:
  MergedMeshes() = default;  // records
  explicit MergedMeshes(std::vector<engine::MeshPtr> kept)
      : meshes_(std::move(kept)), replaying_(true) {}

  bool replaying() const { return replaying_; }
  // Replaying: the next kept mesh, or null once the build has left the recorded order (a
  // mesh of another name is due). Recording: keeps `made`, which is returned.
  engine::MeshPtr next(const std::string& name, engine::MeshPtr made = nullptr);
  // A replay gave every kept mesh, each where it was due.
  bool inStep() const { return inStep_ && (!replaying_ || next_ == meshes_.size()); }
  const std::vector<engine::MeshPtr>& meshes() const { return meshes_; }

 private:
  std::vector<engine::MeshPtr> meshes_;
  size_t next_ = 0;
  bool replaying_ = false;
  bool inStep_ = true;
};

class MeshMerger {
 public:
  // With `merged`, the built meshes are recorded in it or replayed from it.
  explicit MeshMerger(MergedMeshes* merged = nullptr) : merged_(merged) {}

  // Adds `mesh` moved by `xform` to the batch of `material`.
  void add(const engine::MaterialPtr& material, const engine::Mesh& mesh,
           const engine::Mat4& xform);
  // Shorthands: a box of `size` centred at `pos`, turned `yaw` degrees about y.
  void box(const engine::MaterialPtr& m, engine::Vec3 pos, engine::Vec3 size, float yaw = 0);
  // One face of that box only, the one whose normal is `normal` (an axis): for things seen
  // from one side, at a sixth of a box's vertices.
  void face(const engine::MaterialPtr& m, engine::Vec3 pos, engine::Vec3 size, engine::Vec3 normal);
  void frustum(const engine::MaterialPtr& m, engine::Vec3 base, float bottom, float top,
               float height, int segments = 10);
  // One object per material under `parent`, named prefix + material name; returns how many.
  // A mesh a replay could not give is left out, with a line in the scene's log.
  int build(engine::Scene& scene, engine::GameObject* parent, const std::string& prefix,
            bool castShadows = true);
  size_t vertexCount() const;  // none while replaying

  // The materials of the batches so far in first-use order, each with whether it has
  // triangles; and, while replaying, a batch as such a list had it.
  std::vector<std::pair<engine::MaterialPtr, bool>> batchMaterials() const;
  void replayBatch(const engine::MaterialPtr& material, bool drawn);

 private:
  struct Batch {
    engine::MaterialPtr material;
    std::vector<engine::Vec3> p, n;
    std::vector<engine::Vec2> uv;
    std::vector<uint32_t> idx;
    bool drawn = false;  // has triangles (kept while replaying, where nothing is merged)
  };
  Batch& batchOf(const engine::MaterialPtr& material);
  bool replaying() const { return merged_ && merged_->replaying(); }
  // While replaying, notes a draw with `material` in place of merging it: true.
  bool replayed(const engine::MaterialPtr& material);

  MergedMeshes* merged_;
  std::vector<Batch> batches_;  // in first-use order, so builds are the same every time
  std::map<const engine::Material*, size_t> index_;
  size_t last_ = 0;  // the batch of the last add: runs of one material skip the map
  std::map<std::tuple<float, float, float, int>, engine::MeshPtr> frusta_;
};

// A transform: translate, then yaw about y (degrees), then scale.
engine::Mat4 place(engine::Vec3 pos, float yawDeg = 0, engine::Vec3 scale = {1, 1, 1});

}  // namespace scenes
