// After the 3D view: the multisampled target resolved, the depth of field mixed in, edges
// smoothed, and a smaller view stretched over the window.
#include <algorithm>

#include "app/desktop/renderer_frame.hpp"

namespace app::desktop {

void Renderer::postPass(Frame& f) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  if (f.msaa) {
    // Resolved into the view's texture, or straight into the window when nothing follows.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.offscreen ? sceneFbo_ : f.out);
    glBlitFramebuffer(0, 0, f.w, f.h, 0, 0, f.w, f.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++drawCalls_;
  }
  if (!f.offscreen) return;
  glBindVertexArray(emptyVao_);
  glActiveTexture(GL_TEXTURE0);
  // Whatever is left to do after the depth of field reads the view's own size.
  const bool more = f.scaled || f.fxaa;
  if (f.post) {
    // Two blurs at quarter size: the first reads the view itself with its taps spread as far
    // as half-size texels (each tap already the mean of four texels), the second its result.
    const int hw = std::max(1, f.w / 2), hh = std::max(1, f.h / 2);
    const int qw = std::max(1, f.w / 4), qh = std::max(1, f.h / 4);
    glUseProgram(p_->blur);
    glUniform1i(p_->bl.color, 0);
    glViewport(0, 0, qw, qh);
    const GLuint src[2] = {sceneColor_, blurTex_[0]};
    const float texel[2][2] = {{1.0f / static_cast<float>(hw), 1.0f / static_cast<float>(hh)},
                               {1.0f / static_cast<float>(qw), 1.0f / static_cast<float>(qh)}};
    for (int i = 0; i < 2; ++i) {
      glBindFramebuffer(GL_FRAMEBUFFER, blurFbo_[i]);
      glBindTexture(GL_TEXTURE_2D, src[i]);
      glUniform2f(p_->bl.texel, texel[i][0], texel[i][1]);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // Mixed at the view's own size (texel for pixel).
    glBindFramebuffer(GL_FRAMEBUFFER, more ? finalFbo_ : f.out);
    glViewport(0, 0, more ? f.w : f.winW, more ? f.h : f.winH);
    glUseProgram(p_->dof);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, blurTex_[1]);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(p_->df.color, 0);
    glUniform1i(p_->df.blur, 1);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    drawCalls_ += 3;
  }
  if (!more) return;
  const GLuint view = f.post ? finalTex_ : sceneColor_;
  glBindFramebuffer(GL_FRAMEBUFFER, f.out);
  glViewport(0, 0, f.winW, f.winH);
  glBindTexture(GL_TEXTURE_2D, view);
  if (f.fxaa) {
    // Edges smoothed while the view is drawn over the window (stretched, if smaller).
    glUseProgram(p_->fxaa);
    glUniform1i(p_->fx.color, 0);
    glUniform2f(p_->fx.texel, 1.0f / static_cast<float>(f.w), 1.0f / static_cast<float>(f.h));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
  } else if (!need(Optional::Stretch)) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, f.post ? finalFbo_ : sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.out);
    glBlitFramebuffer(0, 0, f.w, f.h, 0, 0, f.winW, f.winH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++drawCalls_;
  } else {
    // Drawn as a rectangle with straight texture coordinates rather than blitted: software
    // renderers stretch it noticeably faster that way.
    glUseProgram(p_->stretch);
    glUniform1i(p_->stretchColor, 0);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++drawCalls_;
  }
  bound_ = nullptr;
}

}  // namespace app::desktop
