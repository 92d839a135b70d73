#pragma once
// What the renderer draws, as plain data: meshes, materials, renderers, cameras, lights,
// particles and per-scene sky and fog. The front end owns the GPU side.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/physics/physics.hpp"

namespace engine {

struct Mesh {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;  // triangles
  uint64_t id = 0;                // unique per mesh made, so the front end can cache its buffers
  // Level of detail: a simpler build of the same surface (same bounds within a little, same
  // uv layout, so whatever is drawn from the uvs lands in the same place), which the front end
  // may draw instead where this mesh is small on screen: while its bounding sphere spans fewer
  // than `coarseBelow` pixels of the view's target. Null: none. It may have a coarse one of
  // its own (with a smaller `coarseBelow`).
  std::shared_ptr<const Mesh> coarse;
  float coarseBelow = 0;
};
using MeshPtr = std::shared_ptr<const Mesh>;

// The build of `mesh` to draw at `pixels` across (the diameter of its bounding sphere in pixels
// of the view's target): the mesh, or the coarsest build in its chain whose parent's
// `coarseBelow` is above that. A function of the mesh and the size only.
const Mesh& meshForSize(const Mesh& mesh, float pixels);

// Primitives made by code; all centred on the origin.
MeshPtr makeBoxMesh(Vec3 size = {1, 1, 1});
MeshPtr makeSphereMesh(float radius = 0.5f, int segments = 16);
// A cylinder along the x axis (a wheel), `width` wide.
MeshPtr makeCylinderMesh(float radius = 0.5f, float width = 1.0f, int segments = 20);
// A flat rectangle in the x-z plane facing up.
MeshPtr makePlaneMesh(Vec2 size = {10, 10});
MeshPtr makeMesh(std::string name, std::vector<Vec3> positions, std::vector<Vec3> normals,
                 std::vector<Vec2> uvs, std::vector<uint32_t> indices);
// The same, with a coarse build drawn below `coarseBelow` pixels (see Mesh::coarse).
MeshPtr makeMesh(std::string name, std::vector<Vec3> positions, std::vector<Vec3> normals,
                 std::vector<Vec2> uvs, std::vector<uint32_t> indices, MeshPtr coarse,
                 float coarseBelow);

struct Material {
  std::string name;
  Vec4 color{1, 1, 1, 1};
  // Named values read by the shaders: "_Glossiness", "_Metallic", "_Transparency" (1 opaque,
  // 0 gone), and any others a scene sets.
  std::unordered_map<std::string, float> floats;
  std::string pattern;  // a procedural pattern drawn over the colour ("stripes", "checker", ...)
  bool emissive = false;
  bool unlit = false;

  float getFloat(const std::string& key, float def = 0) const {
    auto it = floats.find(key);
    return it == floats.end() ? def : it->second;
  }
  void setFloat(const std::string& key, float v) { floats[key] = v; }
  bool hasFloat(const std::string& key) const { return floats.count(key) != 0; }
};
using MaterialPtr = std::shared_ptr<Material>;
MaterialPtr makeMaterial(std::string name, Vec4 color, float gloss = 0.5f, float metallic = 0.0f);

class MeshRenderer : public Behaviour {
 public:
  MeshPtr mesh;
  bool castShadows = true;

  // The material this renderer draws; replacing it is how scripts repaint an object.
  const MaterialPtr& sharedMaterial() const { return material_; }
  void setMaterial(MaterialPtr m) {
    material_ = std::move(m);
    own_ = false;
  }
  // This renderer's own copy, made on first use so that changing it leaves others alone.
  Material& material();
  bool hasOwnMaterial() const { return own_; }

 private:
  MaterialPtr material_;
  bool own_ = false;
};

struct Rect {
  float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Behaviour {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  float depth = 0;  // the highest depth draws last, on top
  Rect viewport;    // 0..1 of the screen
  Vec4 background{0.5f, 0.6f, 0.75f, 1};

  float pixelWidth() const;
  float pixelHeight() const;
  float aspect() const;
  // Screen pixels (origin bottom left) to 0..1 of this camera's viewport, z kept.
  Vec3 screenToViewportPoint(Vec3 p) const;
  Vec3 viewportToScreenPoint(Vec3 p) const;
  // A ray from the near plane through the screen point.
  Ray screenPointToRay(Vec2 p) const;
  Ray viewportPointToRay(Vec2 v) const;
  // World to screen pixels; z is the distance in front of the camera.
  Vec3 worldToScreenPoint(Vec3 world) const;
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;

  // The first enabled camera on an active object tagged "MainCamera".
  static Camera* main(const Scene& scene);
  // The active camera of highest depth, which the front end draws from.
  static Camera* drawing(const Scene& scene);
};

class Light : public Behaviour {
 public:
  enum class Type { Directional, Point };
  Type type = Type::Directional;
  Vec3 color{1, 1, 1};
  float intensity = 1;
  float range = 10;  // point lights
};

// Particles are drawn and moved by the front end from these settings; the game only switches
// the emitter on and off.
class ParticleSystem : public Behaviour {
 public:
  enum class Kind { Explosion, Flame, Nitro, Smoke, Sparks, Generic };
  Kind kind = Kind::Generic;
  Vec4 startColor{1, 0.6f, 0.1f, 1};
  Vec4 endColor{0.2f, 0.2f, 0.2f, 0};
  float rate = 40;      // particles per second
  float lifetime = 1;   // seconds
  float speed = 2;      // metres per second
  float size = 0.5f;    // metres
  float spread = 0.5f;  // 0 a jet, 1 every direction
  Vec3 direction{0, 1, 0};
  bool emitting = true;     // while its object is active
  uint64_t burstCount = 0;  // bumped by burst(); the front end emits once per bump
  void burst() { ++burstCount; }
};

struct RenderSettings {
  Vec3 skyTop{0.25f, 0.45f, 0.8f};
  Vec3 skyHorizon{0.75f, 0.82f, 0.9f};
  Vec3 ambient{0.35f, 0.35f, 0.4f};
  Vec3 fogColor{0.75f, 0.82f, 0.9f};
  float fogDensity = 0.004f;  // exponential fog per metre
  Vec3 groundColor{0.3f, 0.32f, 0.3f};
  // The sky's extras: the sun's disc (1 the usual size, 0 none), cloud cover 0..1 and the
  // clouds' lit colour, and stars 0..1 (they show where the sky is dark).
  float sunSize = 1;
  float clouds = 0;
  Vec3 cloudColor{1, 1, 1};
  float stars = 0;
};

}  // namespace engine
