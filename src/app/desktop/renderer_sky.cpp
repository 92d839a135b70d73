// The sky where nothing solid stands: a gradient, the sun's disc and glow, and the venue's
// clouds or stars. It sits at the far plane, so it only shades pixels no mesh covered.
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "app/desktop/renderer_frame.hpp"
#include "app/desktop/shaders.hpp"
#include "platform/render/render.hpp"

namespace app::desktop {

// The sky's build (0 plain, +1 clouds, +2 stars), made on first use; 0 when it doesn't build.
unsigned Renderer::skyProgram(int build) {
  GLuint& prog = p_->skyBuilds[build];
  if (prog || p_->skyTried[build]) return prog;
  p_->skyTried[build] = true;
  std::string defines = std::string("#define CLOUDS ") + ((build & 1) ? "1" : "0") +
                        "\n#define STARS " + ((build & 2) ? "1" : "0") + "\n";
  prog = compileProgram(kBuildGlsl, shaderBody("sky"), error_, defines, cache_);
  if (!prog) return 0;
  Loc s{prog};
  p_->s[build] = {s.at("uInvViewProj"), s.at("uSkyTop"), s.at("uSkyHorizon"), s.at("uGround"),
                  s.at("uFogColor"),    s.at("uSunDir"), s.at("uSunColor"),   s.at("uFarBlur"),
                  s.at("uSunSize"),     s.at("uClouds"), s.at("uCloudColor"), s.at("uStars")};
  return prog;
}

void Renderer::skyPass(Frame& f) {
  const engine::RenderSettings& rs = *f.rs;
  // Clouds and stars are uniform branches of the one build.
  const int build = 0;
  // Without a sky the camera's background shows; error_ says why.
  const GLuint prog = skyProgram(build);
  if (!prog) return;
  Programs::Sky& u = p_->s[build];
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(prog);
  bound_ = nullptr;
  engine::Mat4 inv = glm::inverse(f.viewProj);
  glUniformMatrix4fv(u.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(u.skyTop, 1, glm::value_ptr(rs.skyTop));
  glUniform3fv(u.skyHorizon, 1, glm::value_ptr(rs.skyHorizon));
  glUniform3fv(u.ground, 1, glm::value_ptr(rs.groundColor));
  glUniform3fv(u.fogColor, 1, glm::value_ptr(rs.fogColor));
  glUniform3fv(u.sunDir, 1, glm::value_ptr(f.sunDir));
  glUniform3fv(u.sunColor, 1, glm::value_ptr(f.sunColor));
  glUniform1f(u.farBlur, f.farBlur);
  glUniform1f(u.sunSize, rs.sunSize);
  glUniform1f(u.clouds, rs.clouds);
  glUniform3fv(u.cloudColor, 1, glm::value_ptr(rs.cloudColor));
  glUniform1f(u.stars, rs.stars);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
}

}  // namespace app::desktop
