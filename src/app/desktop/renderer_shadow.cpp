// Shadows: a shadow map from the sun centred ahead of the camera, or on the cheap path soft
// blobs on the ground under every vehicle-sized object.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "app/desktop/renderer_frame.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/render.hpp"

namespace app::desktop {

using engine::Mat4;
using engine::Vec3;

// Draws the shadow-casting solid meshes as the sun sees them, depth only. f.shadows is settled
// first and f.lightViewProj is written only when it is true. On return shadowFbo_ is still bound
// and the viewport is still kShadowSize square, so whatever draws next has to set its own.
void Renderer::shadowPass(Frame& f) {
  f.shadows = shadowMaps_ && f.sun && f.sunDir.y > 0.05f && need(Optional::Depth);
  if (!f.shadows) return;
  // The square map reaches 22 units each way from a point 10 ahead of the eye. With the sun
  // overhead and a level view that is from 12 behind the camera to 32 ahead.
  Vec3 centre = f.eye + f.viewDir * 10.0f;
  const float radius = 22;
  // lookAtLH needs an up vector that isn't parallel to the view, so a sun almost overhead takes Z
  // instead of Y.
  Vec3 up = std::abs(f.sunDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 lv = glm::lookAtLH(centre + f.sunDir * 60.0f, centre, up);
  Mat4 lp = glm::orthoLH_NO(-radius, radius, -radius, radius, 1.0f, 160.0f);
  f.lightViewProj = lp * lv;
  // The texture gets its storage on the first pass that needs it and keeps it afterwards.
  if (!shadowSized_) {
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    shadowSized_ = true;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Stored depths are pushed a little away from the sun, so a lit face doesn't shadow itself
  // through rounding.
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(p_->depth);
  glUniformMatrix4fv(p_->d.viewProj, 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
  for (const Item& it : opaque_) {
    if (!it.r->castShadows) continue;
    const GpuMesh& g = meshFor(it.mesh ? it.mesh : it.r->mesh.get());
    glUniformMatrix4fv(p_->d.model, 1, GL_FALSE, glm::value_ptr(it.model));
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, g.indexType, nullptr);
    ++drawCalls_;
    triangles_ += g.count / 3;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::blobPass(Frame& f) {
  // One blob per top-level object of vehicle size: the footprint of its shadow-casting meshes,
  // in its own frame so the blob turns with it, laid on the lowest point.
  bool started = false;
  for (auto& obj : f.scene->objects()) {
    // Only roots start a walk; their children are reached through the stack below, so a child
    // never gets a blob of its own.
    if (obj->transform().parent() || !obj->activeInHierarchy()) continue;
    Mat4 rootWorld = obj->transform().localToWorld();
    Mat4 toRoot = glm::inverse(rootWorld);
    bool any = false;
    Vec3 lo(0), hi(0);
    std::vector<engine::Transform*> stack{&obj->transform()};
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      engine::GameObject& o = t->gameObject();
      if (!o.activeInHierarchy()) continue;
      for (engine::Transform* c : t->children()) stack.push_back(c);
      auto* r = o.getComponent<engine::MeshRenderer>();
      if (!r || !r->enabled() || !r->castShadows || !r->mesh || !r->sharedMaterial()) continue;
      const engine::Material& mat = *r->sharedMaterial();
      if (mat.getFloat("_Transparency", 1.0f) < 0.999f || isOverlay(mat)) continue;
      const Bounds& b = boundsOf(r->mesh.get());
      Mat4 m = toRoot * t->localToWorld();
      // The bits of i choose the corner: 5 (binary 101) takes hi.x, lo.y and hi.z.
      for (int i = 0; i < 8; ++i) {
        Vec3 corner((i & 1) ? b.hi.x : b.lo.x, (i & 2) ? b.hi.y : b.lo.y,
                    (i & 4) ? b.hi.z : b.lo.z);
        Vec3 p(m * engine::Vec4(corner, 1));
        // The first corner replaces the zero start, which would otherwise pull the object's origin
        // into the box.
        lo = any ? glm::min(lo, p) : p;
        hi = any ? glm::max(hi, p) : p;
        any = true;
      }
    }
    if (!any) continue;
    Vec3 size = hi - lo;
    if (size.x > 10 || size.z > 10 || size.y > 6 || size.x < 0.2f || size.z < 0.2f) continue;
    if (!started) {
      // Asked only once a blob is due, and before any GL state changes, so returning here leaves
      // nothing to undo.
      if (!need(Optional::Blob)) return;
      started = true;
      bound_ = nullptr;
      glUseProgram(p_->blob);
      glUniformMatrix4fv(p_->bb.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
      glUniform1f(p_->bb.strength, 0.55f);
      glEnable(GL_BLEND);
      // The target's alpha is kept, because the solid pass stores its blur amount there.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      glDepthMask(GL_FALSE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -2.0f);
      glBindVertexArray(emptyVao_);
    }
    Vec3 centre((lo.x + hi.x) * 0.5f, lo.y + 0.02f, (lo.z + hi.z) * 0.5f);
    // The quad runs from -1 to 1, so these are half sizes: a footprint 2 by 4 gives 1.39 and 2.47,
    // a bit over the real halves because the blob fades out at its rim.
    Mat4 model = glm::scale(glm::translate(rootWorld, centre),
                            Vec3(size.x * 0.62f + 0.15f, 1, size.z * 0.58f + 0.15f));
    glUniformMatrix4fv(p_->bb.model, 1, GL_FALSE, glm::value_ptr(model));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++drawCalls_;
  }
  if (started) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
  }
}

}  // namespace app::desktop
