#include "game/camera/cameraRotation.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "platform/render/render.hpp"
#include "support/test_game.hpp"

namespace {

using engine::Vec2;
using engine::Vec3;

// The garage camera on a 1280x720 screen; a quarter-screen drag is 0.25 of the viewport.
struct Garage {
  explicit Garage(std::function<void(game::cameraRotation&)> tune = {})
      : g([this, tune](engine::Scene& s) {
          auto& cam = s.createObject("Main Camera");
          cam.setTag("MainCamera");
          cam.addComponent<engine::Camera>();
          cam.transform().setPosition({0, 1.5f, -6});
          rot = &cam.addComponent<game::cameraRotation>();
          if (tune) tune(*rot);
        }) {
    g.frames(1);
  }
  engine::Input& in() { return g.engine.input(); }
  void press(Vec2 p) {
    in().pointerMove(p);
    in().pointerButton(0, true);
  }
  // Yaw in (-180, 180] degrees.
  float yaw() {
    float y = rot->transform().eulerAnglesWorld().y;
    return y > 180 ? y - 360 : y;
  }

  game::cameraRotation* rot = nullptr;
  testing_support::TestGame g;
};

constexpr Vec2 kMid{640, 360};
constexpr Vec2 kQuarterRight{960, 360};  // viewport offset 0.25

TEST(CameraRotationTest, HeldDragTurnsByOffsetTimesTurnSpeedEachFrame) {
  struct Case {
    const char* name;
    std::function<void(game::cameraRotation&)> before;
    float perFrame;  // degrees for a quarter-screen offset
  };
  const Case cases[] = {
      {"default", [](game::cameraRotation&) {}, 1.0f},
      {"kapali", [](game::cameraRotation& c) { c.kapali(); }, 0.0f},
      {"acik", [](game::cameraRotation& c) { c.acik(); }, 10.0f},
      {"scene-set", [](game::cameraRotation& c) { c.turnSpeed = -8; }, -2.0f},
  };
  for (const Case& c : cases) {
    Garage gar;
    c.before(*gar.rot);
    Vec3 pos = gar.rot->transform().position();
    gar.press(kMid);
    gar.g.frames(1);  // the press itself: no offset yet
    EXPECT_NEAR(gar.yaw(), 0, 1e-4) << c.name;
    gar.in().pointerMove(kQuarterRight);
    gar.g.frames(4);  // holding still at the offset keeps turning
    EXPECT_NEAR(gar.yaw(), 4 * c.perFrame, 1e-3) << c.name;
    gar.in().pointerButton(0, false);
    gar.g.frames(3);
    EXPECT_NEAR(gar.yaw(), 4 * c.perFrame, 1e-3) << c.name << " after release";
    // It turns in place.
    Vec3 now = gar.rot->transform().position();
    EXPECT_NEAR(glm::length(now - pos), 0, 1e-4) << c.name;
  }
}

TEST(CameraRotationTest, VerticalDragsAndInstantClicksTurnNothing) {
  Garage gar;
  gar.press(kMid);
  gar.g.frames(1);
  for (float y : {0.f, 100.f, 719.f}) {
    gar.in().pointerMove({640, y});
    gar.g.frames(3);
  }
  EXPECT_NEAR(gar.yaw(), 0, 1e-4);
  gar.in().pointerButton(0, false);
  gar.g.frames(1);

  // Press and release within one frame, far from the old press point.
  gar.in().pointerMove({1200, 360});
  gar.in().pointerButton(0, true);
  gar.in().pointerButton(0, false);
  gar.g.frames(3);
  EXPECT_NEAR(gar.yaw(), 0, 1e-4);
}

TEST(CameraRotationTest, OtherButtonPressRecentresTheDrag) {
  Garage gar;
  gar.press(kMid);
  gar.g.frames(1);
  gar.in().pointerMove(kQuarterRight);
  gar.g.frames(2);
  EXPECT_NEAR(gar.yaw(), 2, 1e-3);
  gar.in().pointerButton(1, true);  // origin moves under the pointer; the drag goes on
  gar.g.frames(3);
  EXPECT_NEAR(gar.yaw(), 2, 1e-3);
  gar.in().pointerMove({1280, 360});  // a quarter right of the new origin
  gar.g.frames(1);
  EXPECT_NEAR(gar.yaw(), 3, 1e-3);
}

TEST(CameraRotationTest, DisabledScriptKeepsItsDragState) {
  Garage gar;
  gar.press(kMid);
  gar.g.frames(1);
  gar.in().pointerMove(kQuarterRight);
  gar.g.frames(2);
  ASSERT_NEAR(gar.yaw(), 2, 1e-3);

  gar.rot->setEnabled(false);
  // Release and press again elsewhere while off: neither is seen.
  gar.in().pointerButton(0, false);
  gar.g.frames(1);
  gar.in().pointerMove({320, 360});
  gar.in().pointerButton(0, true);
  gar.g.frames(1);
  gar.in().pointerMove({1280, 360});  // half a screen from the old origin
  gar.g.frames(2);
  EXPECT_NEAR(gar.yaw(), 2, 1e-3);

  gar.rot->setEnabled(true);
  gar.g.frames(1);
  EXPECT_NEAR(gar.yaw(), 4, 1e-3);  // 0.5 x 4 from the old origin, not 0.75 x 4 from the new
}

TEST(CameraRotationTest, NoMainCameraMeansNoTurn) {
  Garage gar;
  gar.rot->gameObject().setTag("Untagged");
  gar.press(kMid);
  gar.g.frames(1);
  gar.in().pointerMove(kQuarterRight);
  gar.g.frames(3);
  EXPECT_NEAR(gar.yaw(), 0, 1e-4);
}

}  // namespace
