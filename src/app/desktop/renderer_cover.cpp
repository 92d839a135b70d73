// A 3D view hidden under the interface: a full-window panel of at least kHideCover hides it
// (the camera's background shows through instead), one of at least kHoldCover lets it be drawn
// once and shown again as it was.
#include <algorithm>

#include "app/desktop/renderer_frame.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/render.hpp"
#include "platform/ui/ui.hpp"

namespace app::desktop {

float interfaceCover(const engine::Scene& scene, const engine::Screen& screen) {
  float cover = 0;
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  for (engine::GameObject* o : engine::UiSystem::drawOrder(scene)) {
    auto* img = o->getComponent<engine::Image>();
    if (!img || !img->enabled() || !img->icon.empty() || img->color.w <= cover) continue;
    const engine::CanvasRect c = o->getComponent<engine::RectTransform>()->rect();
    engine::Vec2 a = engine::UiSystem::canvasToScreen({c.x, c.y}, screen);
    engine::Vec2 b = engine::UiSystem::canvasToScreen({c.x + c.width, c.y + c.height}, screen);
    // Rounded corners would let the view show through them.
    const float r = img->cornerRadius * engine::UiSystem::canvasScale(screen);
    if (a.x <= 0.5f && a.y <= 0.5f && b.x >= w - 0.5f && b.y >= h - 0.5f && r < 0.5f)
      cover = img->color.w;
  }
  return cover;
}

void Renderer::setCover(float alpha, const void* scene) {
  if (scene != coverScene_) heldValid_ = false;
  coverScene_ = scene;
  cover_ = alpha;
}

// Whether this frame shows the held view instead of drawing it (or nothing, under a panel that
// hides it).
bool Renderer::showHeld(engine::Scene* scene, int w, int h) {
  if (cover_ >= kHideCover) {
    // Next to nothing of the view shows: the window is cleared to the camera's background.
    engine::Camera* cam = scene ? engine::Camera::drawing(*scene) : nullptr;
    engine::Vec4 bg = cam ? cam->background : engine::Vec4(0, 0, 0, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(bg.x, bg.y, bg.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    heldValid_ = false;
    return true;
  }
  if (cover_ < kHoldCover) {
    heldValid_ = false;
    return false;
  }
  if (!heldValid_ || heldW_ != w || heldH_ != h || !need(Optional::Stretch)) return false;
  // Drawn with the stretch program (texel for pixel here) rather than blitted: a software
  // renderer would build blit shaders of its own for it, tens of milliseconds on a result
  // screen's first frame.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(p_->stretch);
  bound_ = nullptr;
  glUniform1i(p_->stretchColor, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, heldView_);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
  ++drawCalls_;
  return true;
}

// The target this frame's view is drawn into when a panel has just come up that lets it be
// held: a picture of its own, or (0) the window as usual when the view ends in a plain stretch
// of its own texture, which is then kept as it is (a quarter of the memory of a copy).
GLuint Renderer::holdTarget(int w, int h) {
  holding_ = cover_ >= kHoldCover && cover_ < kHideCover && !heldValid_ && need(Optional::Stretch);
  if (!holding_ || (renderScale_ < 0.999f && !fxaa_)) return 0;
  if (!heldFbo_) {
    glGenFramebuffers(1, &heldFbo_);
    glGenTextures(1, &heldTex_);
  }
  if (heldTexW_ != w || heldTexH_ != h) {
    glBindTexture(GL_TEXTURE_2D, heldTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, heldFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, heldTex_, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    heldTexW_ = w;
    heldTexH_ = h;
  }
  return heldFbo_;
}

// After a frame that took the hold: what is shown again from now on.
void Renderer::keepHeld(const Frame& f) {
  if (!holding_) return;
  holding_ = false;
  heldView_ = f.out ? heldTex_ : f.post ? finalTex_ : sceneColor_;
  heldValid_ = f.out || f.scaled;
  heldW_ = f.winW;
  heldH_ = f.winH;
}

}  // namespace app::desktop
