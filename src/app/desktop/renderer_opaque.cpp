// Solid meshes, each with the build of the mesh program its material needs, then the pattern
// layers laid over them as decals.
#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <utility>

#include "app/desktop/renderer_frame.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/render.hpp"

namespace app::desktop {

using engine::Vec3;

void Renderer::useMeshProgram(Frame& f, MeshProgram& m) {
  if (bound_ != &m) {
    bound_ = &m;
    glUseProgram(m.prog);
  }
  // A pass that changes the shared uniforms (the mirror's) may keep the same program bound.
  if (m.framePrepared == uniformStamp_) return;
  m.framePrepared = uniformStamp_;
  const engine::RenderSettings& rs = *f.rs;
  glUniformMatrix4fv(m.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
  glUniformMatrix4fv(m.lightViewProj, 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
  glUniform3fv(m.sunDir, 1, glm::value_ptr(f.sunDir));
  glUniform3fv(m.sunColor, 1, glm::value_ptr(f.sunColor));
  glUniform3fv(m.ambient, 1, glm::value_ptr(rs.ambient));
  glUniform3fv(m.skyTop, 1, glm::value_ptr(f.skyTop));
  glUniform3fv(m.skyHorizon, 1, glm::value_ptr(rs.skyHorizon));
  glUniform3fv(m.ground, 1, glm::value_ptr(f.ground));
  glUniform3fv(m.fogColor, 1, glm::value_ptr(rs.fogColor));
  glUniform1f(m.fogDensity, rs.fogDensity);
  glUniform3fv(m.eye, 1, glm::value_ptr(f.eye));
  m.lightsHeld = ~0u;
  glUniform1i(m.shadow, 0);
  glUniform1f(m.shadowTexel, f.shadows ? 1.0f / kShadowSize : 0.0f);
  glUniform3fv(m.viewDir, 1, glm::value_ptr(f.viewDir));
  glUniform3fv(m.focus, 1, glm::value_ptr(f.focusUniform));
}

void Renderer::useLights(MeshProgram& m, const Item& it) {
  // Which lights the program's uniforms hold: the count and each index, seven bits apiece.
  uint32_t key = it.lightCount;
  for (int i = 0; i < it.lightCount; ++i)
    key |= static_cast<uint32_t>(it.lights[i] + 1) << (3 + 7 * i);
  if (m.lightsHeld == key) return;
  m.lightsHeld = key;
  glUniform1i(m.pointCount, it.lightCount);
  if (it.lightCount == 0) return;
  engine::Vec4 pos[kLightsPerDraw];
  Vec3 col[kLightsPerDraw];
  for (int i = 0; i < it.lightCount; ++i) {
    const PointLight& p = points_[it.lights[i]];
    pos[i] = engine::Vec4(Vec3(p.pos), 1.0f / p.pos.w);  // the shader takes 1 / range
    col[i] = p.color;
  }
  glUniform4fv(m.pointPos, it.lightCount, glm::value_ptr(pos[0]));
  glUniform3fv(m.pointColor, it.lightCount, glm::value_ptr(col[0]));
}

int Renderer::modeOf(const engine::Material& mat, int mode) {
  return mode >= 0 ? mode : mat.unlit ? 1 : mat.emissive ? 2 : 0;
}

int Renderer::lightingOf(const Finish& fin, int mode) {
  return mode == 1 || mode == 2 ? 0 : fin.matte ? 1 : 2;
}

Renderer::MeshProgram& Renderer::programFor(const engine::Material& mat) {
  return meshProgram(patternId(mat.pattern), lightingOf(finishOf(mat), modeOf(mat, -1)));
}

void Renderer::drawItem(Frame& f, const Item& it, bool overlay, int mode) {
  const engine::Material& mat = *it.r->sharedMaterial();
  const Finish fin = finishOf(mat);
  mode = modeOf(mat, mode);
  MeshProgram& m = meshProgram(patternId(mat.pattern), lightingOf(fin, mode));
  useMeshProgram(f, m);
  const GpuMesh& g = meshFor(it.mesh ? it.mesh : it.r->mesh.get());
  glm::mat3 n3(it.model);
  const float det = glm::determinant(n3);
  glm::mat3 nm = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(n3)) : n3;
  // Meshes wind their front faces clockwise; a mirroring transform turns them round.
  glFrontFace(det < 0 ? GL_CCW : GL_CW);
  useLights(m, it);
  glUniformMatrix4fv(m.model, 1, GL_FALSE, glm::value_ptr(it.model));
  glUniformMatrix3fv(m.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
  glUniform4fv(m.color, 1, glm::value_ptr(mat.color));
  glUniform1f(m.gloss, fin.gloss);
  float shin = std::exp2(fin.gloss * 9.0f + 1.0f);
  glUniform2f(m.shininess, shin, (shin + 8.0f) / 40.0f * fin.gloss);
  glUniform1f(m.metal, fin.metal);
  glUniform1f(m.coat, fin.coat);
  glUniform1f(m.alpha, it.alpha);
  glUniform1i(m.finish, fin.matte ? 0 : fin.coat > 0 ? 2 : 1);
  glUniform1i(m.overlay, overlay ? 1 : 0);
  glUniform1i(m.mode, mode);
  glBindVertexArray(g.vao);
  glDrawElements(GL_TRIANGLES, g.count, g.indexType, nullptr);
  ++drawCalls_;
  triangles_ += g.count / 3;
}

void Renderer::opaquePass(Frame& f) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  // Solid meshes show their front faces only: the backs are hidden behind them anyway.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  int batched = 0;
  for (const Item& it : opaque_)
    if (&it == f.mirror) {
      // The floor over its reflection: see-through by its strength.
      Item floor = it;
      floor.alpha = 1 - f.mirrorStrength * 0.85f;
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      drawItem(f, floor, false, 3);
      glDisable(GL_BLEND);
    } else if (it.inView) {
      drawItem(f, it, false);
      // A software renderer rasterises what has been flushed while the rest is still being
      // set up; every few draws keeps both of them busy.
      if (eagerFlush_ && ++batched % kFlushEvery == 0) glFlush();
    }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

// What a mirroring floor reflects: everything solid above it of a movable size, drawn upside
// down under the floor (lit by a sun turned upside down too, so the undersides stay dark),
// before the floor is laid over it.
void Renderer::mirrorPass(Frame& f) {
  if (!f.mirror) return;
  const float y = f.mirrorY;
  const engine::Mat4 flip(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 2 * y, 0, 1);
  const Vec3 sunDir = f.sunDir, eye = f.eye;
  const bool shadows = f.shadows;
  f.sunDir.y = -f.sunDir.y;
  f.eye.y = 2 * y - f.eye.y;
  std::swap(f.skyTop, f.ground);
  f.shadows = false;
  ++uniformStamp_;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (const Item& it : opaque_) {
    if (&it == f.mirror || it.reach - it.dist > 12 || it.dist > 40 || it.model[3].y < y) continue;
    if (it.r->sharedMaterial()->getFloat("_Mirror", 0.0f) > 0) continue;
    Item copy = it;
    copy.model = flip * it.model;
    drawItem(f, copy, false);
  }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  f.sunDir = sunDir;
  f.eye = eye;
  std::swap(f.skyTop, f.ground);
  f.shadows = shadows;
  ++uniformStamp_;
}

// A pattern layer shares its body's mesh and transform: it passes the depth test where the body
// is (the mesh program's positions are invariant, so LEQUAL holds exactly), writes no depth,
// and is blended by the pattern's coverage, so the paint shows wherever the pattern leaves a
// gap.
void Renderer::overlayPass(Frame& f) {
  if (overlay_.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // The destination's alpha (each pixel's depth-of-field blur) is kept.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  for (const Item& it : overlay_) drawItem(f, it, true);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

}  // namespace app::desktop
