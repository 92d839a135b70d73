#pragma once
// Draws a scene with OpenGL 3.3 core: sky, shadowed and fogged meshes, see-through meshes,
// particles and the depth-of-field pass, from the active camera of highest depth.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {
class Scene;
class Camera;
class Light;
class MeshRenderer;
}  // namespace engine

namespace app::desktop {

class ParticleSimulator;

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL context. False with the reason when a shader doesn't build.
  bool init(std::string& error);
  // Draws the scene into the default framebuffer of `width` x `height` pixels; with no scene or
  // camera it clears to the sky's horizon colour.
  void draw(engine::Scene* scene, ParticleSimulator& particles, int width, int height);

  int drawCalls() const { return drawCalls_; }
  // The 3D view's resolution as a share of the window's (0.25..1); the interface always gets
  // the full resolution.
  void setRenderScale(float s) { renderScale_ = s < 0.25f ? 0.25f : (s > 1 ? 1 : s); }
  float renderScale() const { return renderScale_; }
  // Shadow maps, or (cheaper, for software renderers) soft blobs under each vehicle.
  void setShadowMaps(bool on) { shadowMaps_ = on; }
  bool shadowMaps() const { return shadowMaps_; }
  // Flush every few draws of the solid pass, so that a software renderer starts drawing them
  // while the rest of the frame is prepared (a GPU gains nothing from it).
  void setEagerFlush(bool on) { eagerFlush_ = on; }
  static constexpr int kFlushEvery = 8;
  static constexpr int kShadowSize = 1024;

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int count = 0;
    int64_t lastUsed = 0;
  };
  struct Programs;
  struct MeshProgram;
  enum class Optional { Depth, Blob, Blur, Dof, Stretch };
  // Builds an optional program on first use; false (and error_ set) when it doesn't build.
  bool need(Optional which);
  const GpuMesh& meshFor(const void* mesh);
  // The build of the mesh program for a pattern (0 none), finish and number of point lights,
  // made on first use.
  MeshProgram& meshProgram(int pattern, bool matte, int points);
  void ensureTargets(int w, int h);
  void release();

  Programs* p_ = nullptr;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<int, MeshProgram*> meshPrograms_;
  std::string error_;
  unsigned emptyVao_ = 0;
  unsigned particleVao_ = 0, particleVbo_ = 0;
  unsigned shadowFbo_ = 0, shadowTex_ = 0;
  unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  unsigned finalFbo_ = 0, finalTex_ = 0;
  unsigned blurFbo_[2] = {0, 0}, blurTex_[2] = {0, 0};  // both quarter size
  int targetW_ = 0, targetH_ = 0;
  int64_t frame_ = 0;
  float renderScale_ = 1;
  bool shadowMaps_ = true;
  bool eagerFlush_ = false;
  struct Bounds {
    engine::Vec3 lo, hi;
  };
  std::unordered_map<uint64_t, Bounds> bounds_;
  const Bounds& boundsOf(const void* mesh);
  // What a frame draws, kept between frames so their buffers are reused.
  struct Item {
    engine::MeshRenderer* r;
    engine::Mat4 model;
    float alpha;
    float dist;
    float reach;  // distance to the farthest point of its bounds
    bool inView;
  };
  std::vector<Item> opaque_, clear_;
  std::vector<engine::Light*> points_;
  void drawBlobs(engine::Scene& scene, const engine::Mat4& viewProj);
  int drawCalls_ = 0;
};

}  // namespace app::desktop
