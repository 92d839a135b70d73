#pragma once
// Draws a scene's 3D view with OpenGL 3.3 core, from the active camera of highest depth. One
// frame is a row of passes, each in a file of its own: shadows (renderer_shadow.cpp), solid
// meshes and the pattern layers over them (renderer_opaque.cpp), sky (renderer_sky.cpp),
// see-through meshes (renderer_transparent.cpp), particles (renderer_particles.cpp), depth of
// field, anti-aliasing and the stretch to the window (renderer_post.cpp). The interface is
// drawn over it by UiPainter.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {
class Scene;
struct Screen;
class Camera;
class Light;
class MeshRenderer;
struct Material;
struct Mesh;
}  // namespace engine

namespace app::desktop {

class ParticleSimulator;
struct ParticleVertex;
class ProgramCache;

// The opacity of the most opaque interface panel that covers the whole window (0 for none).
float interfaceCover(const engine::Scene& scene, const engine::Screen& screen);

// How much the renderer spends. Every level draws every object, effect and the interface; the
// cheaper ones give up only the 3D view's resolution, shadow maps and anti-aliasing.
enum class Quality { Low, Medium, High };
// "low", "medium", "high"; false for anything else.
bool parseQuality(std::string_view name, Quality& out);
const char* qualityName(Quality q);

struct QualitySettings {
  float renderScale = 1;   // of the 3D view, 0.25..1
  bool shadowMaps = true;  // else soft blobs under each vehicle
  int msaaSamples = 0;     // multisampled 3D view (0 none)
  bool fxaa = false;       // an edge-smoothing pass instead, where there is no multisampling
};
// What a level means here; `maxSamples` is the context's GL_MAX_SAMPLES.
QualitySettings settingsFor(Quality q, int maxSamples);

// Point lights a draw is lit by at most.
inline constexpr int kLightsPerDraw = 3;

// One mesh renderer as a frame sees it.
struct Item {
  engine::MeshRenderer* r;
  engine::Mat4 model;
  float alpha;
  float dist;
  float reach;  // distance to the farthest point of its bounds
  bool inView;
  const engine::Mesh* mesh = nullptr;  // the build of r->mesh drawn (meshToDraw)
  // The point lights that reach it, nearest first, as indices into the frame's lights.
  uint8_t lightCount = 0;
  uint8_t lights[kLightsPerDraw] = {};
};

// How many pixels of a view's target `heightPx` tall the bounds lo..hi of a mesh drawn with
// `model` span: the diameter of the sphere round them over its centre's clip w, by the
// projection's vertical scale `yScale` (projection[1][1]); as wide as the target when the centre
// is at or behind the eye.
float projectedPixels(engine::Vec3 lo, engine::Vec3 hi, const engine::Mat4& model,
                      const engine::Mat4& viewProj, float yScale, float heightPx);
// The build of `mesh` (lo..hi its bounds) the renderer draws with `model` in that view:
// engine::meshForSize at projectedPixels. A function of mesh, model and view only, so a pattern
// layer drawn with its body's mesh and transform always gets the body's build.
const engine::Mesh& meshToDraw(const engine::Mesh& mesh, engine::Vec3 lo, engine::Vec3 hi,
                               const engine::Mat4& model, const engine::Mat4& viewProj,
                               float yScale, float heightPx);

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL context. Builds no program: each is built when a frame first needs it,
  // so a first screen without a 3D view builds none. False with the reason when the context
  // lacks what the renderer needs.
  bool init(std::string& error);
  // Builds the programs most 3D views need (plain meshes of any finish, sky, particles and, on a
  // reduced view, the stretch), for the frames after the first. False with the reason when one
  // doesn't build (that pass is then left out).
  bool warmUp(std::string& error);
  // Draws the scene into the default framebuffer of `width` x `height` pixels; with no scene or
  // camera it clears to the sky's horizon colour.
  void draw(engine::Scene* scene, ParticleSimulator& particles, int width, int height);

  int drawCalls() const { return drawCalls_; }
  // Triangles the last frame drew, shadow map included.
  int64_t triangles() const { return triangles_; }
  // The build of r's mesh the last frame chose for it (nullptr: not gathered).
  const engine::Mesh* meshDrawnFor(const engine::MeshRenderer& r) const;
  // Meshes with buffers made, and builds of the mesh program made so far.
  size_t meshBuffers() const { return meshes_.size(); }
  size_t meshBuilds() const { return meshPrograms_.size(); }
  // Where built programs are kept across starts (nullptr: nowhere); it must outlive this.
  void setProgramCache(ProgramCache* cache) { cache_ = cache; }
  // How much of the view the interface hides this frame (interfaceCover): under a panel of at
  // least kHideCover the view isn't drawn (the camera's background colour shows through);
  // under one of at least kHoldCover it is drawn once and shown again as it was while the
  // panel stays (the little that shows through needn't move).
  void setCover(float alpha, const void* scene);
  static constexpr float kHoldCover = 0.8f;
  static constexpr float kHideCover = 0.9f;
  // A level's settings at once (the context's sample limit is asked for when init has run).
  void setQuality(Quality q);
  int maxSamples() const { return maxSamples_; }
  // The 3D view's resolution as a share of the window's (0.25..1); the interface always gets
  // the full resolution.
  void setRenderScale(float s) { renderScale_ = s < 0.25f ? 0.25f : (s > 1 ? 1 : s); }
  float renderScale() const { return renderScale_; }
  // Shadow maps, or (cheaper, for software renderers) soft blobs under each vehicle.
  void setShadowMaps(bool on) { shadowMaps_ = on; }
  bool shadowMaps() const { return shadowMaps_; }
  void setMsaa(int samples) { msaa_ = samples; }
  int msaa() const { return msaa_; }
  void setFxaa(bool on) { fxaa_ = on; }
  bool fxaa() const { return fxaa_; }
  // Flush every few draws of the solid pass, so that a software renderer starts drawing them
  // while the rest of the frame is prepared (a GPU gains nothing from it).
  void setEagerFlush(bool on) { eagerFlush_ = on; }
  static constexpr int kFlushEvery = 8;
  static constexpr int kShadowSize = 1024;
  static constexpr size_t kMaxGlows = 96;
  // Sprites fade out between these sizes, as fractions of the view's height.
  static constexpr float kSpriteFadeFrom = 0.25f, kSpriteFadeTo = 0.5f;
  // Point lights a frame considers, lights nearer each other than kLightsMerge metres as one;
  // each draw takes the nearest kLightsPerDraw of those that reach it.
  static constexpr size_t kMaxPointLights = 64;
  static constexpr float kLightsMerge = 2.5f;

  // Material flags the shaders take, as the renderer reads them from a material.
  struct Finish {
    float gloss = 0.5f, metal = 0, coat = 0;
    bool matte = false;  // no highlights or reflections at all
  };
  static Finish finishOf(const engine::Material& m);
  // A material drawn as a decal over the mesh it shares (floats["_Overlay"] == 1).
  static bool isOverlay(const engine::Material& m);
  // 1..16 for the sixteen pattern names, 0 for none or an unknown name.
  static int patternId(const std::string& name);

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    unsigned indexType = 0;  // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT
    int count = 0;
    int64_t lastUsed = 0;
  };
  struct Programs;
  struct MeshProgram;
  struct Frame;
  enum class Optional { Depth, Blob, Blur, Dof, Stretch, Fxaa, Particles };
  static constexpr int kOptionals = 7;
  // Builds an optional program on first use; false (and error_ set) when it doesn't build.
  bool need(Optional which);
  const GpuMesh& meshFor(const void* mesh);
  // The build of the mesh program for a pattern (0 none) and a way of lighting (0 none: unlit
  // and glowing, 1 dull, 2 glossy or metallic), made on first use; the finish, the point
  // lights and the layer are uniforms.
  MeshProgram& meshProgram(int pattern, int lighting);
  // The build a material takes in its own mode.
  MeshProgram& programFor(const engine::Material& mat);
  // The shader's uMode for a material drawn in `mode` (-1: the material's own), and the way of
  // lighting that mode and finish take.
  static int modeOf(const engine::Material& mat, int mode);
  static int lightingOf(const Finish& fin, int mode);
  // The 3D view's target size for a window size (smaller when scaled).
  int targetSize(int window) const;
  unsigned skyProgram(int build);
  void ensureTargets(int w, int h);
  void ensureMsaa(int w, int h, int samples);
  void release();
  // The soft, lumpy disc that smoke and fire particles are drawn with, made by code.
  void makePuffTexture();
  void releaseIdleMeshes();

  bool showHeld(engine::Scene* scene, int w, int h);
  unsigned holdTarget(int w, int h);
  void keepHeld(const Frame& f);

  // ---- one frame ----
  bool gather(Frame& f);
  void shadowPass(Frame& f);
  void blobPass(Frame& f);
  void beginView(Frame& f);
  void mirrorPass(Frame& f);
  void opaquePass(Frame& f);
  void overlayPass(Frame& f);
  void skyPass(Frame& f);
  void transparentPass(Frame& f);
  void particlePass(Frame& f, ParticleSimulator& particles);
  void postPass(Frame& f);
  // Binds a mesh program for this frame (shared uniforms once a frame) and draws one item.
  void useMeshProgram(Frame& f, MeshProgram& m);
  void drawItem(Frame& f, const Item& it, bool overlay, int mode = -1);
  void useLights(MeshProgram& m, const Item& it);

  Programs* p_ = nullptr;
  ProgramCache* cache_ = nullptr;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  const engine::Scene* prepared_ = nullptr;  // the scene whose meshes and programs are all made
  std::unordered_map<int, MeshProgram*> meshPrograms_;
  MeshProgram* bound_ = nullptr;
  std::string error_;
  unsigned emptyVao_ = 0;
  unsigned particleVao_ = 0, particleVbo_ = 0, puffTex_ = 0;
  unsigned shadowFbo_ = 0, shadowTex_ = 0;
  bool shadowSized_ = false;  // the map's full storage, made on the first shadow-casting frame
  unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  unsigned finalFbo_ = 0, finalTex_ = 0;
  unsigned blurFbo_[2] = {0, 0}, blurTex_[2] = {0, 0};  // both quarter size
  unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  int targetW_ = 0, targetH_ = 0;
  int msaaW_ = 0, msaaH_ = 0, msaaHas_ = 0;
  int64_t frame_ = 0;
  int64_t uniformStamp_ = 0;  // bumped whenever the shared uniforms change (each frame, mirror)
  float renderScale_ = 1;
  bool shadowMaps_ = true;
  bool eagerFlush_ = false;
  bool fxaa_ = false;
  int msaa_ = 0;
  int maxSamples_ = 0;
  float cover_ = 0;
  const void* coverScene_ = nullptr;
  unsigned heldFbo_ = 0, heldTex_ = 0;
  unsigned heldView_ = 0;  // the texture shown again: heldTex_, or the view's own
  int heldW_ = 0, heldH_ = 0, heldTexW_ = 0, heldTexH_ = 0;
  bool heldValid_ = false;
  bool holding_ = false;  // this frame takes the hold
  struct Bounds {
    engine::Vec3 lo, hi;
  };
  std::unordered_map<uint64_t, Bounds> bounds_;
  const Bounds& boundsOf(const void* mesh);
  // What a frame draws, kept between frames so their buffers are reused.
  std::vector<Item> opaque_, overlay_, clear_;
  std::vector<ParticleVertex> glows_;  // halos round small lamps, added with the fire
  struct PointLight {
    engine::Vec4 pos;  // position and range
    engine::Vec3 color;
    float weight;  // the intensity of the lamps it stands for
  };
  std::vector<PointLight> points_;  // every point light on, this frame
  void pickLights(Item& it, engine::Vec3 centre, engine::Vec3 reach) const;
  int drawCalls_ = 0;
  int64_t triangles_ = 0;
};

}  // namespace app::desktop
