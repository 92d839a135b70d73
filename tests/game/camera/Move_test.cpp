/*
 * Tests game::Move, which eases an object along a list of points and orientations and picks the
 * next pair once it is close enough. Mover builds a scene with one such object, and the tests step
 * frames and read its transform and target indices. The easing goes by frames: each one covers a
 * hundredth of the remaining gap.
 */
#include "game/camera/Move.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_game.hpp"

namespace {

using engine::Vec3;

struct Mover {
  // The builder captures the constructor's parameters by reference, so it must run before the
  // constructor returns and the scene must not be built again later.
  Mover(std::vector<Vec3> points, std::vector<Vec3> orients, float accuracy, Vec3 from)
      : g([&, this](engine::Scene& s) {
          auto& o = s.createObject("Drone");
          o.transform().setPosition(from);
          m = &o.addComponent<game::Move>();
          m->points = points;
          m->orients = orients;
          m->accuracy = accuracy;
        }) {}
  engine::Transform& t() { return m->transform(); }
  // Declared before g on purpose: members are initialized in this order, so the pointer the
  // builder stores while g is constructed is not reset to null afterwards.
  game::Move* m = nullptr;
  testing_support::TestGame g;
};

TEST(MoveTest, ThreePointsCycleOneTwoZero) {
  Mover mv({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}}, 0.25f,
           {0, 0, 0});
  std::vector<int> targets;
  // The object starts on point 0, so the first frame already moves the target on to 1. Only
  // changes of target are recorded.
  for (int i = 0; i < 3000; ++i) {
    mv.g.frames(1);
    if (targets.empty() || targets.back() != mv.m->targetPoint())
      targets.push_back(mv.m->targetPoint());
    EXPECT_EQ(mv.m->targetOrient(), mv.m->targetPoint());
  }
  ASSERT_GE(targets.size(), 7u);
  EXPECT_EQ(std::vector<int>(targets.begin(), targets.begin() + 7),
            (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
}

TEST(MoveTest, EachFrameClosesOneHundredthOfTheGap) {
  Mover mv({{10, 0, 0}}, {{0, 90, 0}}, 0, {0, 0, 0});
  mv.g.frames(1);
  // The gap of 10 gives a first step of 0.1; the remaining 9.9 gives a second of 0.099, so x is
  // 0.199.
  EXPECT_NEAR(mv.t().position().x, 0.1f, 1e-6);
  mv.g.frames(1);
  EXPECT_NEAR(mv.t().position().x, 0.1f + 9.9f * 0.01f, 1e-5);
  mv.g.frames(2000);
  // Eased in: at the single point, facing its orientation, still aiming at it.
  EXPECT_NEAR(glm::length(mv.t().position() - Vec3(10, 0, 0)), 0, 1e-3);
  EXPECT_NEAR(glm::dot(mv.t().forward(), Vec3(1, 0, 0)), 1, 1e-4);
  EXPECT_EQ(mv.m->targetPoint(), 0);
}

TEST(MoveTest, ZeroAccuracyNeverAdvancesEvenOnThePoint) {
  Mover mv({{0, 0, 0}, {5, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}, 0, {0, 0, 0});
  mv.g.frames(500);
  EXPECT_EQ(mv.m->targetPoint(), 0);
  EXPECT_EQ(mv.t().position(), Vec3(0, 0, 0));
  // Even identical vectors are not equal at accuracy 0, so the target cannot advance.
  EXPECT_FALSE(mv.m->V3Equal({0, 0, 0}, {0, 0, 0}));
}

TEST(MoveTest, SinglePointWithAccuracyKeepsItsTarget) {
  Mover mv({{3, 0, 0}}, {{0, 0, 0}}, 1, {0, 0, 0});
  // Within reach of the only point, the next index wraps back to 0.
  mv.g.frames(1000);
  EXPECT_EQ(mv.m->targetPoint(), 0);
  EXPECT_NEAR(mv.t().position().x, 3, 1e-3);
}

TEST(MoveTest, PathWithoutEnoughEntriesStandsStillAndSaysSo) {
  struct Case {
    std::vector<Vec3> points, orients;
  };
  // One path is empty, the other has two points but a single orientation.
  for (const Case& c : {Case{{}, {}}, Case{{{1, 0, 0}, {2, 0, 0}}, {{0, 0, 0}}}}) {
    Mover mv(c.points, c.orients, 1, {0, 0, 0});
    mv.g.frames(10);
    EXPECT_EQ(mv.t().position(), Vec3(0, 0, 0));
    EXPECT_FALSE(mv.m->enabled());
    EXPECT_FALSE(mv.g.engine.log().lines().empty());
  }
}

}  // namespace
