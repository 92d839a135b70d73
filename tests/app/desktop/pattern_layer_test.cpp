// The pattern layer drawn over a body's paint: it shows on the body, only on the body, and
// covers a good share of it, for every pattern.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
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

namespace {

// The build a mesh is drawn in depends on its mesh, its transform and the view alone: a layer
// takes its body's build at every distance and view scale (else the pattern would fight the
// paint), the coarse one far off and the fine one near, and a reduced view takes the coarse one
// sooner.
TEST(PatternLayer, TakesItsBodysBuildNearAndFar) {
  constexpr int w = 640, h = 360;
  SD_OFFSCREEN_GL(gl, w, h);
  std::string err;
  {
    app::desktop::Renderer renderer;
    renderer.setShadowMaps(false);
    ASSERT_TRUE(renderer.init(err)) << err;
    app::desktop::ParticleSimulator particles;
    GameObject* cam = nullptr;
    scenes::VehicleModel m;
    testing_support::TestGame g([&](engine::Scene& s) {
      cam = &s.createObject("Camera");
      cam->setTag("MainCamera");
      cam->addComponent<engine::Camera>().fieldOfView = 50;
      s.createObject("Sun").addComponent<engine::Light>();
      m = scenes::buildVehicleModel(s, nullptr, 11);
      scenes::showPattern(*m.body, "stripes", {1, 1, 1, 1});
    });
    g.engine.screen().width = w;
    g.engine.screen().height = h;
    const auto& body = *m.body->getComponent<engine::MeshRenderer>();
    const auto& layer = *m.patternLayer->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(body.mesh->coarse);
    // What each draw picked for the body, by view scale and distance.
    auto drawn = [&](float scale, float dist) {
      renderer.setRenderScale(scale);
      cam->transform().setPosition(Vec3(0.6f, 0.35f, -0.72f) * dist);
      cam->transform().lookAt({0, 0.6f, 0});
      renderer.draw(&g.scene(), particles, w, h);
      const engine::Mesh* b = renderer.meshDrawnFor(body);
      if (m.patternLayer->activeSelf()) {
        EXPECT_EQ(b, renderer.meshDrawnFor(layer)) << "scale " << scale << ", " << dist << " m";
      }
      return b;
    };
    const engine::Mesh* fine = body.mesh.get();
    const engine::Mesh* coarse = body.mesh->coarse.get();
    for (float scale : {1.0f, 0.5f})
      for (float dist : {2.5f, 3.5f, 5.0f, 7.0f, 9.0f, 14.0f, 30.0f, 80.0f}) {
        const engine::Mesh* b = drawn(scale, dist);
        EXPECT_TRUE(b == fine || b == coarse);
      }
    EXPECT_EQ(drawn(1, 2.5f), fine);
    EXPECT_EQ(drawn(0.5f, 2.5f), fine);
    EXPECT_EQ(drawn(1, 5), fine);
    EXPECT_EQ(drawn(0.5f, 5), coarse);
    EXPECT_EQ(drawn(1, 30), coarse);
    // The layer laid over the coarse paint still shows on it.
    renderer.setRenderScale(1);
    m.patternLayer->setActive(false);
    EXPECT_EQ(drawn(1, 30), coarse);
    const auto bare = app::desktop::readFramebufferRgb(w, h);
    m.patternLayer->setActive(true);
    EXPECT_EQ(drawn(1, 30), coarse);
    const auto worn = app::desktop::readFramebufferRgb(w, h);
    int changed = 0;
    for (size_t i = 0; i < bare.size() / 3; ++i) changed += differs(worn, bare, i, 24);
    EXPECT_GT(changed, 20);
  }
}

// The size a mesh is taken at: its bounding sphere over its distance, in pixels of the target,
// so half the target halves it; the chain is walked by each build's own limit.
TEST(MeshDetail, PickedBySizeInPixelsOfTheTarget) {
  const engine::Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 16 / 9.0f, 0.3f, 1000.0f);
  const engine::Mat4 view = glm::lookAtLH(Vec3(0, 0, -10), Vec3(0), Vec3(0, 1, 0));
  const engine::Mat4 vp = proj * view;
  const Vec3 lo(-1), hi(1);  // a sphere of diameter 2 sqrt(3) at 10 m
  const float full = app::desktop::projectedPixels(lo, hi, engine::Mat4(1), vp, proj[1][1], 720);
  EXPECT_NEAR(full, 2 * std::sqrt(3.0f) * proj[1][1] / 10 * 360, 0.5f);
  EXPECT_NEAR(app::desktop::projectedPixels(lo, hi, engine::Mat4(1), vp, proj[1][1], 360), full / 2,
              0.5f);
  // Scaled up twice, twice the size; behind the eye, as big as the target.
  EXPECT_NEAR(app::desktop::projectedPixels(lo, hi, glm::scale(engine::Mat4(1), Vec3(2)), vp,
                                            proj[1][1], 720),
              full * 2, 1);
  EXPECT_EQ(app::desktop::projectedPixels(lo, hi, glm::translate(engine::Mat4(1), {0, 0, -20}), vp,
                                          proj[1][1], 720),
            720);
  auto coarsest = engine::makeBoxMesh();
  auto coarse = engine::makeMesh("coarse", {{0, 0, 0}}, {{0, 1, 0}}, {{0, 0}}, {}, coarsest, 20);
  auto fine = engine::makeMesh("fine", {{0, 0, 0}}, {{0, 1, 0}}, {{0, 0}}, {}, coarse, 100);
  EXPECT_EQ(&engine::meshForSize(*fine, 150), fine.get());
  EXPECT_EQ(&engine::meshForSize(*fine, 60), coarse.get());
  EXPECT_EQ(&engine::meshForSize(*fine, 10), coarsest.get());
  EXPECT_EQ(&engine::meshForSize(*coarsest, 1), coarsest.get());
  EXPECT_EQ(&app::desktop::meshToDraw(*fine, lo, hi, engine::Mat4(1), vp, proj[1][1], 720),
            full < 100 ? (full < 20 ? coarsest.get() : coarse.get()) : fine.get());
}

}  // namespace
