#pragma once
// Static scenery merged into one mesh per material: a software renderer pays per draw, so a
// venue's hundreds of props become a few dozen draws.
#include <map>
#include <string>
#include <vector>

#include "platform/core/scene.hpp"
#include "platform/render/render.hpp"

namespace scenes {

// A cylinder along y from 0 to `height`, `bottom` and `top` radii (a cone with top 0).
engine::MeshPtr makeFrustumMesh(float bottom, float top, float height, int segments = 10,
                                bool caps = true);

// A flat disc of radius 1 in the x-z plane, facing up.
engine::MeshPtr makeDiscMesh(int segments = 12);

class MeshMerger {
 public:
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
  int build(engine::Scene& scene, engine::GameObject* parent, const std::string& prefix,
            bool castShadows = true);
  size_t vertexCount() const;

 private:
  struct Batch {
    engine::MaterialPtr material;
    std::vector<engine::Vec3> p, n;
    std::vector<engine::Vec2> uv;
    std::vector<uint32_t> idx;
  };
  std::vector<Batch> batches_;  // in first-use order, so builds are the same every time
  std::map<const engine::Material*, size_t> index_;
  std::map<std::tuple<float, float, float, int>, engine::MeshPtr> frusta_;
};

// A transform: translate, then yaw about y (degrees), then scale.
engine::Mat4 place(engine::Vec3 pos, float yawDeg = 0, engine::Vec3 scale = {1, 1, 1});

}  // namespace scenes
