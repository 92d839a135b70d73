// See-through meshes (glass, water, fading obstacles) after everything solid, farthest first.
#include "app/desktop/renderer_frame.hpp"

namespace app::desktop {

void Renderer::transparentPass(Frame& f) {
  if (clear_.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Their alpha leaves the blur of what is behind them alone.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  for (const Item& it : clear_) drawItem(f, it, false);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
}

}  // namespace app::desktop
