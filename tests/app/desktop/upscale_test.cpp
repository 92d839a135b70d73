// The reduced 3D view of the cheap path, stretched over the window, against the same frame
// drawn at full size and anti-aliased (the picture at its best): its PSNR in every venue stays
// above a floor that a broken stretch (shifted, flipped, unfiltered) falls far below.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop/offscreen_gl.hpp"
#include "app/desktop/particles.hpp"
#include "app/desktop/renderer.hpp"
#include "app/desktop/screenshot.hpp"
#include "app/desktop/window.hpp"
#include "platform/core/engine.hpp"
#include "scenes/build_list.hpp"

namespace {

constexpr int kW = 1280, kH = 720;

double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double se = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
    se += d * d;
  }
  double mse = se / static_cast<double>(a.size());
  return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

TEST(ReducedView, EveryVenueStaysCloseToTheFullSizeFrame) {
  SD_OFFSCREEN_GL(gl, kW, kH);
  std::string err;
  {
    app::desktop::Renderer renderer;
    renderer.setQuality(app::desktop::Quality::Low);
    ASSERT_TRUE(renderer.init(err)) << err;
    const float reduced = app::desktop::settingsFor(app::desktop::Quality::Low, 0).renderScale;
    for (int v = 1; v <= 8; ++v) {
      engine::Engine game(scenes::gameBuildList(), {});
      const std::string name = "v" + std::to_string(v);
      ASSERT_TRUE(game.loadSceneNow(name));
      game.screen().width = kW;
      game.screen().height = kH;
      for (int i = 0; i < 30; ++i) game.frame(1.0 / 60);
      app::desktop::ParticleSimulator particles;
      particles.update(*game.activeScene(), 1.0f / 60);
      auto frameAt = [&](float scale, int samples) {
        renderer.setRenderScale(scale);
        renderer.setMsaa(samples);
        renderer.draw(game.activeScene(), particles, kW, kH);
        return app::desktop::readFramebufferRgb(kW, kH);
      };
      const auto full = frameAt(1, std::min(4, renderer.maxSamples()));
      const double db = psnr(full, frameAt(reduced, 0));
      std::printf("%s: %.1f dB\n", name.c_str(), db);
      EXPECT_GE(db, 27.0) << name;
    }
  }
}

}  // namespace
