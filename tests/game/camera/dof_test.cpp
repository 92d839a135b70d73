/*
 * Runs the two focus scripts on a small scene and checks the focal length they leave on the
 * effect. A fixture builds a camera with the effect, and each test's callback adds the script and,
 * where wanted, a wall. The tests then advance frames and read the result through the pointer the
 * fixture keeps. Easing is compared with the same recurrence computed beside it; the ping-pong
 * script is run until its value is near an end.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/camera/AutoDOF.hpp"
#include "game/camera/lerpDOF.hpp"
#include "platform/effects/depth_of_field.hpp"
#include "platform/render/render.hpp"
#include "support/test_game.hpp"

namespace {

using engine::DepthOfField;
using engine::Scene;

// A camera at the origin looking along +z with the effect at focal length 10; `build` adds
// the script and whatever lies ahead.
struct DofCamera {
  explicit DofCamera(std::function<void(Scene&, engine::GameObject&)> build)
      : g([this, build](Scene& s) {
          auto& cam = s.createObject("Cam");
          cam.addComponent<engine::Camera>();
          dof = &cam.addComponent<DepthOfField>();
          dof->focalLength = 10;
          build(s, cam);
        }) {}
  // Must stay declared before `g`: the builder fills it while `g` is constructed, and a later
  // initialiser would set it back to null.
  DepthOfField* dof = nullptr;
  testing_support::TestGame g;
};

void wallAt(Scene& s, float z) {
  auto& w = s.createObject("Wall");
  w.transform().setPosition({0, 0, z});
  // The box is 1 deep and centred on z, so its near face lies at z - 0.5.
  w.addComponent<engine::BoxCollider>().size = {10, 10, 1};
}

TEST(AutoDOFTest, EasesTowardsAHitAndHoldsOnAMiss) {
  struct Case {
    float delay;
    bool wall;
  };
  // From 10 towards 20, delay 1 gives 10.2 and then 10.396; delay 2.5 gives 10.5 and then 10.975.
  // Without a wall the expected value stays 10.
  for (Case c : {Case{1, true}, Case{2.5f, true}, Case{1, false}}) {
    DofCamera d([&](Scene& s, engine::GameObject& cam) {
      cam.addComponent<game::AutoDOF>().delay = c.delay;
      if (c.wall) wallAt(s, 20.5f);  // near face at 20
    });
    float fl = 10;
    for (int i = 0; i < 5; ++i) {
      d.g.frames(1, 0.02);  // one physics step
      if (c.wall) fl += (20 - fl) * 0.02f * c.delay;
      EXPECT_NEAR(d.dof->focalLength, fl, 1e-4) << c.delay << " " << c.wall << " " << i;
    }
  }
}

TEST(AutoDOFTest, SwitchesTheEffectWithItself) {
  game::AutoDOF* a = nullptr;
  DofCamera d([&](Scene&, engine::GameObject& cam) {
    // Off beforehand, so finding it on after the first frame can only be the script's doing.
    cam.getComponent<DepthOfField>()->setEnabled(false);
    a = &cam.addComponent<game::AutoDOF>();
  });
  d.g.frames(1);
  EXPECT_TRUE(d.dof->enabled());  // switched on as the script was enabled
  a->setEnabled(false);
  EXPECT_FALSE(d.dof->enabled());
  a->setEnabled(true);
  EXPECT_TRUE(d.dof->enabled());
}

TEST(AutoDOFTest, AddsAMissingEffect) {
  testing_support::TestGame g(
      [](Scene& s) { s.createObject("Cam").addComponent<game::AutoDOF>(); });
  g.frames(2);
  auto& cam = g.object("Cam");
  ASSERT_NE(cam.getComponent<DepthOfField>(), nullptr);
  EXPECT_NE(cam.getComponent<engine::Camera>(), nullptr);
  EXPECT_TRUE(cam.getComponent<DepthOfField>()->enabled());
}

// Frames until the focal length comes within the tolerance of `end`.
int untilNear(DofCamera& d, float end, int limit = 3000) {
  // At least one frame runs before the first comparison. If the limit passes, -1 makes the
  // callers' ASSERT_GT fail.
  for (int i = 1; i <= limit; ++i) {
    d.g.frames(1);
    if (d.dof->focalLength > end - 0.25f && d.dof->focalLength < end + 0.25f) return i;
  }
  return -1;
}

TEST(LerpDOFTest, PingPongsBetweenItsStartAndLerpTo) {
  struct Case {
    float startFL;
    float farEnd;
  };
  // A startFL of 0 takes the effect's own 10 as the far end, while 12 is used as given. Even legs
  // head for 8.
  for (Case c : {Case{0, 10}, Case{12, 12}}) {
    game::lerpDOF* l = nullptr;
    DofCamera d([&](Scene&, engine::GameObject& cam) {
      l = &cam.addComponent<game::lerpDOF>();
      l->startFL = c.startFL;
    });
    for (int leg = 0; leg < 4; ++leg) {
      float end = leg % 2 == 0 ? 8 : c.farEnd;
      float from = d.dof->focalLength;
      ASSERT_GT(untilNear(d, end), 0) << c.startFL << " leg " << leg;
      // It heads back from here: the ends have swapped.
      EXPECT_FLOAT_EQ(l->lerpTo, leg % 2 == 0 ? c.farEnd : 8);
      float at = d.dof->focalLength;
      d.g.frames(1);
      // Leg 0 falls from 10 to 8, so the following frame must rise; leg 1 climbs back, so the
      // following frame must fall.
      EXPECT_EQ(d.dof->focalLength > at, end < from) << c.startFL << " leg " << leg;
    }
  }
}

TEST(LerpDOFTest, WithoutPingPongStopsOnArrivalAndStopsAgainWhenReenabled) {
  game::lerpDOF* l = nullptr;
  DofCamera d([&](Scene&, engine::GameObject& cam) {
    l = &cam.addComponent<game::lerpDOF>();
    l->PingPong = false;
  });
  ASSERT_GT(untilNear(d, 8), 0);
  EXPECT_FALSE(l->enabled());
  float at = d.dof->focalLength;
  d.g.frames(50);
  // Exact equality holds because a disabled script no longer writes the value.
  EXPECT_EQ(d.dof->focalLength, at);

  l->setEnabled(true);
  d.g.frames(1);
  EXPECT_LT(std::abs(d.dof->focalLength - 8), std::abs(at - 8));  // one more step in
  EXPECT_FALSE(l->enabled());
  // The target is still 8, so arriving without ping-pong does not swap the ends.
  EXPECT_FLOAT_EQ(l->lerpTo, 8);
}

}  // namespace
