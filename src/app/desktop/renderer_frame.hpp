#pragma once
// What the renderer's passes share: the programs and the frame context handed from one pass to
// the next. Only the renderer's own files include this.
#include <epoxy/gl.h>

#include "app/desktop/renderer.hpp"

namespace engine {
struct RenderSettings;
class DepthOfField;
}  // namespace engine

namespace app::desktop {

struct Loc {
  GLuint prog = 0;
  GLint at(const char* n) const { return glGetUniformLocation(prog, n); }
};

struct Renderer::MeshProgram {
  GLuint prog = 0;
  int64_t framePrepared = -1;  // the stamp of the shared uniforms it holds
  uint32_t lightsHeld = ~0u;   // the point lights its uniforms hold (see useLights)
  GLint model, viewProj, normalMat, lightViewProj, color, gloss, metal, coat, alpha, mode, sunDir,
      sunColor, ambient, skyTop, skyHorizon, ground, fogColor, fogDensity, eye, pointCount,
      pointPos, pointColor, shadow, shadowTexel, viewDir, focus, shininess, finish, overlay;
};

struct Renderer::Programs {
  GLuint depth = 0, sky = 0, particles = 0, blur = 0, dof = 0, blob = 0, stretch = 0, fxaa = 0;
  // The sky's builds by what the venue shows: plain, clouds, stars, both.
  GLuint skyBuilds[4] = {0, 0, 0, 0};
  bool skyTried[4] = {};
  struct Sky {
    GLint invViewProj, skyTop, skyHorizon, ground, fogColor, sunDir, sunColor, farBlur, sunSize,
        clouds, cloudColor, stars;
  } s[4];
  struct {
    GLint model, viewProj, strength;
  } bb;
  struct {
    GLint model, viewProj;
  } d;
  struct {
    GLint viewProj, pixelScale, puff, fade;
  } pa;
  struct {
    GLint color, texel;
  } bl;
  struct {
    GLint color, blur;
  } df;
  struct {
    GLint color, texel;
  } fx;
  GLint stretchColor = -1;
  bool tried[kOptionals] = {};  // optional programs asked for, by Optional
};

// One frame, filled in by gather() and beginView() and read by every pass after them.
struct Renderer::Frame {
  engine::Scene* scene = nullptr;
  engine::Camera* cam = nullptr;
  const engine::RenderSettings* rs = nullptr;
  engine::Mat4 viewProj{1}, proj{1};
  engine::Vec3 eye{0}, viewDir{0, 0, 1};
  engine::Light* sun = nullptr;
  engine::Vec3 sunDir{0.3f, 0.8f, 0.2f}, sunColor{0};
  // Light from above and below (the sky's top and the ground), swapped in a reflection.
  engine::Vec3 skyTop{0}, ground{0};
  // A mirroring floor (floats["_Mirror"] > 0): the nearest one in view, its height and strength.
  const Item* mirror = nullptr;
  float mirrorY = 0, mirrorStrength = 0;
  // Shadows.
  bool shadows = false;
  engine::Mat4 lightViewProj{1};
  // Depth of field: on, and the solid pass's focus (distance, size, blur per metre).
  engine::DepthOfField* dof = nullptr;
  bool post = false;
  engine::Vec3 focusUniform{1, 0, 0};
  float farBlur = 0;
  // Sizes: the window, and the 3D view's own target (smaller when scaled).
  int winW = 0, winH = 0;
  int w = 0, h = 0;
  int vx = 0, vy = 0, vw = 1, vh = 1;  // the camera's viewport in the target
  bool scaled = false;
  bool msaa = false;       // drawn into the multisampled target, resolved in postPass
  bool fxaa = false;       // smoothed in postPass
  bool offscreen = false;  // drawn into sceneFbo_ (or msaaFbo_) rather than the window
  GLuint out = 0;          // where the finished view goes: the window, or the held picture
};

}  // namespace app::desktop
