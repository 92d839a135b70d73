/*
 * Checks the showroom: a camera that moves to a chosen car, paint buttons, a drone on a path and
 * depth of field. Room builds it either as a scene of its own or hidden under a root object, and
 * the tests run frames until the camera has arrived. Picking a car goes through real pointer
 * input, whereas paint uses a queued button click.
 */
#include "scenes/menu_showroom.hpp"

#include <gtest/gtest.h>

#include "game/camera/Move.hpp"
#include "game/camera/MyCamera.hpp"
#include "platform/effects/depth_of_field.hpp"
#include "platform/render/render.hpp"
#include "support/test_game.hpp"

namespace {

using engine::Vec2;
using engine::Vec3;

struct Room {
  explicit Room(bool startHidden = false)
      : g([startHidden](engine::Scene& s) {
          if (!startHidden) return scenes::buildShowroomScene(s);
          auto& root = s.createObject("Showroom");
          // Built in full and only then switched off, as a menu would hold it until the player
          // opens it.
          scenes::buildShowroom(s, root);
          root.setActive(false);
        }) {}
  game::MyCamera& cam() { return *g.object("ShowroomCamera").getComponent<game::MyCamera>(); }
  // Runs frames while the camera is still arranging itself, with a cap of 2000 so that a camera
  // that never arrives fails the test instead of hanging it.
  void settle() {
    for (int i = 0; i < 2000 && cam().Rotation.Arrange; ++i) g.frames(1);
    ASSERT_FALSE(cam().Rotation.Arrange);
  }
  engine::Transform& car(int k) { return g.object("ShowroomCar" + std::to_string(k)).transform(); }
  testing_support::TestGame g;
};

TEST(ShowroomSceneTest, CameraSettlesOnTheFirstCarAndPicksAnother) {
  Room r;
  r.settle();
  EXPECT_EQ(r.cam().Rotation.targetObject, &r.car(1));
  EXPECT_EQ(engine::Camera::main(r.g.scene()),
            r.g.object("ShowroomCamera").getComponent<engine::Camera>());

  // Aims 0.8 above the car's origin so that the pointer lands on the body rather than at ground
  // level. The checks below make sure the point is in front of the camera and within the screen's
  // width.
  Vec3 p =
      engine::Camera::main(r.g.scene())->worldToScreenPoint(r.car(4).position() + Vec3(0, 0.8f, 0));
  ASSERT_GT(p.z, 0);
  ASSERT_GT(p.x, 0);
  ASSERT_LT(p.x, 1280);
  auto& in = r.g.engine.input();
  in.pointerMove(Vec2(p));  // the pointer gets there first, as a mouse does
  r.g.frames(1);
  // Press and release fall in different frames, so the press is seen before it ends.
  in.pointerButton(0, true);
  r.g.frames(1);
  in.pointerButton(0, false);
  EXPECT_EQ(r.cam().Rotation.targetObject, &r.car(4));
  r.settle();
}

TEST(ShowroomSceneTest, PaintButtonsRepaintEveryDisplayBody) {
  Room r;
  r.g.frames(1);
  // One button must repaint all four display cars, not just the one in view.
  auto& button = *r.g.object("ShowroomPaintGold").getComponent<engine::Button>();
  r.g.engine.ui().queueClick(button);
  r.g.frames(1);
  for (int k = 1; k <= 4; ++k) {
    auto* body =
        r.g.object("ShowroomBody" + std::to_string(k)).getComponent<engine::MeshRenderer>();
    EXPECT_EQ(body->sharedMaterial()->name, "Gold") << k;
  }
}

TEST(ShowroomSceneTest, DroneFliesItsPathAndTheFocusFollowsTheView) {
  Room r;
  auto& drone = r.g.object("ShowroomDrone");
  Vec3 start = drone.transform().position();
  r.g.frames(600);
  EXPECT_GT(glm::length(drone.transform().position() - start), 1);
  EXPECT_GE(drone.getComponent<game::Move>()->targetPoint(), 1);
  auto* dof = r.g.object("ShowroomCamera").getComponent<engine::DepthOfField>();
  EXPECT_TRUE(dof->enabled());
  EXPECT_NE(dof->focalLength, 8);
}

TEST(ShowroomSceneTest, HiddenShowroomWaitsUntilOpened) {
  Room r(true);
  auto& camObj = r.g.object("ShowroomCamera");
  Vec3 at = camObj.transform().position();
  r.g.frames(100);
  EXPECT_EQ(camObj.transform().position(), at);
  // A camera under a hidden root doesn't count as the main one, and it must not have moved in the
  // meantime.
  EXPECT_EQ(engine::Camera::main(r.g.scene()), nullptr);
  r.g.object("Showroom").setActive(true);
  r.settle();
  EXPECT_NE(camObj.transform().position(), at);
}

}  // namespace
