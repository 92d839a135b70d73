// The eight venues drawn offscreen differ in shape, not only in colour: their edge images (the
// gradient of the luminance, in coarse cells) are compared, which a change of tint leaves alone.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "app/cli_support.hpp"
#include "app/desktop/desktop.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/render.hpp"
#include "scenes/build_list.hpp"
#include "scenes/venue.hpp"
#include "support/test_game.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kW = 384, kH = 216;  // small: eight renders on a software renderer
constexpr int kCell = 8;           // edge cells of 8x8 pixels
constexpr int kCw = kW / kCell, kCh = kH / kCell;

using Edges = std::vector<float>;

struct Luma {
  std::vector<float> v;  // 0..1, rows from the top
  float at(int x, int y) const {
    x = std::clamp(x, 0, kW - 1);
    y = std::clamp(y, 0, kH - 1);
    return v[static_cast<size_t>(y * kW + x)];
  }
};

// Sobel magnitude summed per cell, scaled to unit length so that only where edges lie counts.
Edges edgesOf(const Luma& l) {
  Edges e(static_cast<size_t>(kCw * kCh), 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float gx = l.at(x + 1, y - 1) + 2 * l.at(x + 1, y) + l.at(x + 1, y + 1) -
                       l.at(x - 1, y - 1) - 2 * l.at(x - 1, y) - l.at(x - 1, y + 1);
      const float gy = l.at(x - 1, y + 1) + 2 * l.at(x, y + 1) + l.at(x + 1, y + 1) -
                       l.at(x - 1, y - 1) - 2 * l.at(x, y - 1) - l.at(x + 1, y - 1);
      e[static_cast<size_t>((y / kCell) * kCw + x / kCell)] += std::sqrt(gx * gx + gy * gy);
    }
  float n = 0;
  for (float c : e) n += c * c;
  n = std::sqrt(std::max(n, 1e-9f));
  for (float& c : e) c /= n;
  return e;
}

// 0 for the same edges, up to 2 for edges in wholly different places.
float distance(const Edges& a, const Edges& b) {
  float d = 0;
  for (size_t i = 0; i < a.size(); ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(d);
}

struct Render {
  int status = -1;
  std::string reason;
  std::vector<unsigned char> rgb;
};

// Venue `v` from above the start, looking down the strip, without the race's interface.
Render renderVenue(int v) {
  Render out;
  const fs::path file = fs::temp_directory_path() /
                        ("sd_venue_" + std::to_string(getpid()) + "_" + std::to_string(v) + ".png");
  testing_support::TestGame g([v](engine::Scene& s) {
    scenes::buildVenue(s, v);
    s.findAny("RaceCanvas")->setActive(false);
    engine::GameObject& eye = s.createObject("TestEye");
    eye.setTag("MainCamera");
    eye.transform().setPosition({0, 16, -30});
    eye.transform().lookAt({0, 6, 160});
    auto& cam = eye.addComponent<engine::Camera>();
    cam.depth = 10;
    cam.background = engine::Vec4(s.renderSettings().skyHorizon, 1);
  });
  app::DesktopOptions o;
  o.width = kW;
  o.height = kH;
  o.screenshotPath = file.string();
  o.frames = 3;
  out.status = app::runDesktop(g.engine, o);
  if (out.status != app::kDesktopOk) {
    for (const std::string& l : g.engine.log().lines()) out.reason += l + "\n";
    return out;
  }
  int w = 0, h = 0, n = 0;
  if (unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 3)) {
    if (w == kW && h == kH) out.rgb.assign(data, data + static_cast<size_t>(w) * h * 3);
    stbi_image_free(data);
  }
  fs::remove(file);
  return out;
}

Luma lumaOf(const std::vector<unsigned char>& rgb, engine::Vec3 tint = {1, 1, 1}) {
  Luma l;
  l.v.resize(static_cast<size_t>(kW * kH));
  for (size_t i = 0; i < l.v.size(); ++i) {
    const float r = std::min(255.0f, rgb[i * 3] * tint.x),
                g = std::min(255.0f, rgb[i * 3 + 1] * tint.y),
                b = std::min(255.0f, rgb[i * 3 + 2] * tint.z);
    l.v[i] = (0.299f * r + 0.587f * g + 0.114f * b) / 255.0f;
  }
  return l;
}

TEST(VenueRender, TheEightVenuesDifferInShapeNotOnlyColour) {
  std::array<Edges, 8> edges;
  std::array<std::vector<unsigned char>, 8> images;
  for (int v = 1; v <= 8; ++v) {
    Render r = renderVenue(v);
    if (r.status == app::kDesktopNoVideo) GTEST_SKIP() << "no OpenGL 3.3 here: " << r.reason;
    ASSERT_EQ(r.status, app::kDesktopOk) << r.reason;
    ASSERT_EQ(r.rgb.size(), static_cast<size_t>(kW * kH * 3)) << v;
    images[static_cast<size_t>(v - 1)] = r.rgb;
    edges[static_cast<size_t>(v - 1)] = edgesOf(lumaOf(r.rgb));
  }
  // The yardstick: one venue in another tint has the same edges, near enough.
  const float tinted = distance(edges[0], edgesOf(lumaOf(images[0], {0.6f, 0.9f, 1.3f})));
  EXPECT_LT(tinted, 0.12f);
  float closest = 2;
  for (int a = 0; a < 8; ++a)
    for (int b = a + 1; b < 8; ++b) {
      const float d = distance(edges[static_cast<size_t>(a)], edges[static_cast<size_t>(b)]);
      closest = std::min(closest, d);
      EXPECT_GT(d, 0.3f) << "v" << a + 1 << " and v" << b + 1 << " have nearly the same shapes";
    }
  std::printf("closest pair of venues: edge distance %.3f (a tint alone: %.3f)\n", closest, tinted);
}

// A script drives the frames of a screenshot; a line of it that fails stops the run with
// status 1, names the line, and leaves no picture.
TEST(VenueRender, AScriptDrivesTheFramesOfAScreenshot) {
  cli_support::TempDir dir;
  const app::DesktopRunner desktop = [](engine::Engine& e, const app::DesktopOptions& o) {
    return app::runDesktop(e, o);
  };
  struct Case {
    const char* script;
    int status;
    bool picture;
    const char* error;
  };
  for (const Case& c : {Case{"hold up 1\nexpect scene v1\n", 0, true, ""},
                        Case{"frames 2\nexpect scene 1\n", 1, false, "race.sds:2"}}) {
    cli_support::writeFile(dir.path() / "race.sds", c.script);
    const std::string shot = dir.str("shot.png");
    std::filesystem::remove(shot);
    const auto r =
        cli_support::run({"--data-dir", dir.str("save"), "--scene", "v1", "--size", "320x180",
                          "--frames", "20", "--script", dir.str("race.sds"), "--screenshot", shot},
                         scenes::gameBuildList(), desktop);
    if (r.status == app::kDesktopNoVideo) GTEST_SKIP() << "no OpenGL 3.3 here: " << r.err;
    EXPECT_EQ(r.status, c.status) << c.script << r.err;
    EXPECT_EQ(std::filesystem::exists(shot), c.picture) << c.script;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
}

}  // namespace
