// Particles as camera-facing sprites of a soft, lumpy puff: smoke blended back to front, then
// fire, nitrous and sparks added on top.
#include <cmath>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "app/desktop/particles.hpp"
#include "app/desktop/renderer_frame.hpp"

namespace app::desktop {

void Renderer::makePuffTexture() {
  // A round falloff broken up by a few octaves of value noise, so overlapping puffs read as
  // billows rather than discs.
  constexpr int kSize = 64;
  // Hashes a lattice point to 0..1 from its low 16 mixed bits. The arithmetic is unsigned, so
  // overflow wraps, and the same texture comes out at every start.
  auto hash = [](int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
  };
  // Smoothly interpolates the hashed values at the four lattice points round (x, y).
  auto noise = [&](float x, float y, int period) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int a, int b) {
      // The double modulo keeps negative cells in range: u * 15 reaches down to about -15, and
      // cell -15 becomes 49 with period 64.
      return hash(((a % period) + period) % period, ((b % period) + period) % period);
    };
    float top = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * fx;
    float bot = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * fx;
    return top + (bot - top) * fy;
  };
  std::vector<uint8_t> px(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float u = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
      float v = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
      float r = std::sqrt(u * u + v * v);
      float n = noise(u * 3 + 7, v * 3 + 3, 64) * 0.55f + noise(u * 7 + 1, v * 7 + 5, 64) * 0.3f +
                noise(u * 15, v * 15, 64) * 0.15f;
      // Noise moves the rim: the falloff reaches zero at r = 0.8 where n is 1, at r = 1 where n is
      // 0.5.
      float edge = 1 - r * (0.75f + 0.5f * n);
      float a = edge <= 0 ? 0 : std::min(1.0f, edge * 1.6f);
      // Noise also thins the inside, down to 0.3 of full; the result stays within 0..1, so it fits
      // a byte.
      a = a * a * (3 - 2 * a) * (0.3f + 0.7f * n);
      px[static_cast<size_t>(y * kSize + x)] = static_cast<uint8_t>(std::lround(a * 255));
    }
  glGenTextures(1, &puffTex_);
  glBindTexture(GL_TEXTURE_2D, puffTex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, px.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Only level 0 is uploaded, so the default mipmapped filter would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Renderer::particlePass(Frame& f, ParticleSimulator& particles) {
  particles.buildVertices(f.eye);
  if (particles.blended().empty() && particles.additive().empty() && glows_.empty()) return;
  if (!need(Optional::Particles)) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
#ifdef GL_PROGRAM_POINT_SIZE  // GL ES (WebGL) always takes gl_PointSize
  glEnable(GL_PROGRAM_POINT_SIZE);
#endif
  glUseProgram(p_->particles);
  // The mesh program is no longer bound; without this reset useMeshProgram could skip glUseProgram
  // and draw with this one.
  bound_ = nullptr;
  glUniformMatrix4fv(p_->pa.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
  const float view = static_cast<float>(f.vh);
  // Pixels per unit of size at clip w 1: a 720-pixel viewport with a vertical scale of 1.5 gives
  // 540.
  glUniform1f(p_->pa.pixelScale, view * f.proj[1][1] * 0.5f);
  glUniform1i(p_->pa.puff, 0);
  glUniform2f(p_->pa.fade, view * kSpriteFadeFrom, view * kSpriteFadeTo);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, puffTex_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // Smoke goes first, since blending it later would dim the light already added. Adding doesn't
  // depend on order, so glows need no sorting.
  for (int pass = 0; pass < 3; ++pass) {
    const auto& verts = pass == 0 ? particles.blended() : pass == 1 ? particles.additive() : glows_;
    if (verts.empty()) continue;
    if (pass == 0)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    // Respecifying the storage for each list lets the driver keep the previous draw's data while
    // this one is filled.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(ParticleVertex)),
                 verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(verts.size()));
    ++drawCalls_;
  }
  // Depth writes must be back on, as glClear obeys the mask too.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace app::desktop
