// The pattern layer drawn over a body's paint: it shows on the body, only on the body, and
// covers a good share of it, for every pattern.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop/offscreen_gl.hpp"
#include "app/desktop/particles.hpp"
#include "app/desktop/renderer.hpp"
#include "app/desktop/screenshot.hpp"
#include "app/desktop/window.hpp"
#include "platform/render/render.hpp"
#include "scenes/vehicles.hpp"
#include "support/test_game.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr int kW = 200, kH = 150;

// The vehicle's own "PatternLayer", or one made on the body's mesh as the vehicles do.
GameObject& layerOf(engine::Scene& scene, GameObject& body) {
  for (engine::Transform* c : body.transform().children())
    if (c->gameObject().name() == "PatternLayer") return c->gameObject();
  GameObject& layer = scene.createObject("PatternLayer", &body);
  layer.addComponent<engine::MeshRenderer>().mesh = body.getComponent<engine::MeshRenderer>()->mesh;
  return layer;
}

int differs(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t px, int over) {
  int d = 0;
  for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[px * 3 + c]) - int(b[px * 3 + c])));
  return d > over;
}

TEST(PatternLayer, CoversTheBodyAndNothingElse) {
  SD_OFFSCREEN_GL(gl, kW, kH);
  std::string err;
  {
    app::desktop::Renderer renderer;
    renderer.setShadowMaps(false);
    ASSERT_TRUE(renderer.init(err)) << err;
    app::desktop::ParticleSimulator particles;
    GameObject* body = nullptr;
    GameObject* layer = nullptr;
    testing_support::TestGame g([&](engine::Scene& s) {
      s.renderSettings().fogDensity = 0;
      auto& cam = s.createObject("Camera");
      cam.setTag("MainCamera");
      cam.transform().setPosition({3.8f, 2.4f, -4.6f});
      cam.transform().lookAt({0, 0.6f, 0});
      cam.addComponent<engine::Camera>().fieldOfView = 50;
      s.createObject("Sun").addComponent<engine::Light>();
      scenes::VehicleModel m = scenes::buildVehicleModel(s, nullptr, 11);
      // No shadows or blobs, so that only the body's own pixels change with it.
      for (auto* r : s.componentsOf<engine::MeshRenderer>()) r->castShadows = false;
      auto& paint = m.body->getComponent<engine::MeshRenderer>()->material();
      paint.color = {0.7f, 0.08f, 0.06f, 1};
      body = m.body;
      layer = &layerOf(s, *m.body);
      layer->getComponent<engine::MeshRenderer>()->castShadows = false;
    });
    g.engine.screen().width = kW;
    g.engine.screen().height = kH;
    auto render = [&] {
      renderer.draw(&g.scene(), particles, kW, kH);
      return app::desktop::readFramebufferRgb(kW, kH);
    };
    body->setActive(false);
    const auto without = render();
    body->setActive(true);
    layer->setActive(false);
    const auto bare = render();
    std::vector<bool> onBody(kW * kH);
    int bodyPixels = 0;
    for (size_t i = 0; i < onBody.size(); ++i)
      bodyPixels += onBody[i] = differs(bare, without, i, 8);
    ASSERT_GT(bodyPixels, kW * kH / 20) << "the body should fill a good part of the view";

    // The layer's share of the body by pattern; the thin ones (racing stripes, lightning) only
    // need to show.
    const struct {
      const char* pattern;
      double least;
    } cases[] = {{"stripes", 0.25},   {"checker", 0.25}, {"flames", 0.25},   {"dots", 0.1},
                 {"racing", 0.05},    {"camo", 0.1},     {"zigzag", 0.25},   {"stars", 0.05},
                 {"hex", 0.05},       {"waves", 0.25},   {"tiger", 0.1},     {"carbon", 0.25},
                 {"lightning", 0.03}, {"grid", 0.1},     {"sunburst", 0.25}, {"digital", 0.1}};
    for (const auto& c : cases) {
      auto mat = engine::makeMaterial("Pattern", {0.95f, 0.95f, 0.9f, 1}, 0.8f);
      mat->setFloat("_Overlay", 1);
      mat->pattern = c.pattern;
      layer->getComponent<engine::MeshRenderer>()->setMaterial(mat);
      layer->setActive(true);
      const auto worn = render();
      int covered = 0, spilled = 0;
      for (size_t i = 0; i < onBody.size(); ++i) {
        if (onBody[i])
          covered += differs(worn, bare, i, 24);
        else
          spilled += differs(worn, bare, i, 24);
      }
      EXPECT_GE(covered, c.least * bodyPixels)
          << c.pattern << ": " << covered << " of " << bodyPixels;
      EXPECT_LE(spilled, bodyPixels / 100) << c.pattern << " drawn off the body";
    }
    // A layer without a pattern draws nothing.
    auto blank = engine::makeMaterial("No pattern", {1, 1, 1, 1});
    blank->setFloat("_Overlay", 1);
    layer->getComponent<engine::MeshRenderer>()->setMaterial(blank);
    EXPECT_EQ(render(), bare);
  }
}

}  // namespace
