/*
 * Fixes the conventions of the math and transform code: which way positive angles turn, the order
 * of Euler angles, how rotations blend, how poses follow a parent, and how floats are printed and
 * rounded. Rotations are mostly checked by turning a basis vector and comparing the result through
 * expectVec, because q and -q are the same rotation and a comparison of their components would
 * tell them apart.
 */
#include "platform/core/math.hpp"

#include <gtest/gtest.h>

#include "platform/core/number_text.hpp"
#include "support/test_game.hpp"

using namespace engine;

namespace {
void expectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, PositiveTurnAboutUpTurnsForwardTowardRight) {
  expectVec(angleAxis(90, kUp) * kForward, kRight);
  expectVec(euler(0, 90, 0) * kForward, kRight);
  // A positive pitch about x looks down.
  expectVec(euler(90, 0, 0) * kForward, {0, -1, 0});
  expectVec(euler(0, 0, 90) * kRight, kUp);
}

TEST(Math, EulerAppliesZThenXThenY) {
  Vec3 e(30, 45, 60);
  // A quaternion product applies its rightmost factor first: 60 about z, then 30 about x, then 45
  // about y.
  Quat expected = angleAxis(45, kUp) * angleAxis(30, kRight) * angleAxis(60, kForward);
  Quat q = euler(e);
  // The absolute value accepts either sign of the quaternion.
  EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-5f);
  // And back.
  expectVec(eulerAngles(q), e, 1e-3f);
  // Angles come back within one positive turn: -10 as 350 and 370 as 10.
  expectVec(eulerAngles(euler(-10, 370, 0)), {350, 10, 0}, 1e-3f);
}

TEST(Math, AngleBetweenIsUnsigned) {
  EXPECT_NEAR(angleBetween(kRight, kForward), 90, 1e-4);
  EXPECT_NEAR(angleBetween(kRight, -kForward), 90, 1e-4);
  EXPECT_NEAR(angleBetween(kRight, -kRight), 180, 1e-3);
  // A zero vector has no direction; the answer is 0, not NaN.
  EXPECT_EQ(angleBetween(Vec3(0), kRight), 0);
}

TEST(Math, QuaternionLerpNormalisesAndTakesTheShortWay) {
  Quat a = identityQuat(), b = angleAxis(90, kUp);
  Quat half = lerpQuat(a, b, 0.5f);
  // A plain average of these two would have a length of about 0.92.
  EXPECT_NEAR(glm::length(half), 1.0f, 1e-6);
  expectVec(half * kForward, glm::normalize(kForward + kRight));
  // -b is the same rotation; the blend must not swing the long way round.
  Quat viaNeg = lerpQuat(a, -b, 0.5f);
  expectVec(viaNeg * kForward, glm::normalize(kForward + kRight));
  expectVec(lerpQuat(a, b, 2.0f) * kForward, kRight);  // fraction clamped
}

TEST(Transform, RotateAroundAPointAndOwnVersusWorldAxes) {
  testing_support::TestGame g([](Scene& s) {
    GameObject& p = s.createObject("p");
    p.transform().setPosition({10, 0, 0});
    GameObject& c = s.createObject("c", &p);
    c.transform().setLocalPosition({0, 0, 1});
  });
  Transform& p = g.object("p").transform();
  Transform& c = g.object("c").transform();
  // The turn takes (10, 0, 0) to (0, 0, -10) and the child's offset (0, 0, 1) to (1, 0, 0).
  p.rotateAround({0, 0, 0}, kUp, 90);
  expectVec(p.position(), {0, 0, -10});
  expectVec(p.forward(), kRight);
  expectVec(c.position(), {1, 0, -10});  // children go along
  // Own axes: after a roll of 90 about forward, a turn about own up is a turn about world left.
  Transform& t = g.scene().createObject("t").transform();
  t.rotate({0, 0, 90});
  t.rotate({0, 90, 0}, Space::Self);
  expectVec(t.forward(), {0, 1, 0});
  Transform& w = g.scene().createObject("w").transform();
  w.rotate({0, 0, 90});
  // The roll leaves forward alone, so the turn about world up takes it to the right.
  w.rotate({0, 90, 0}, Space::World);
  expectVec(w.forward(), kRight);
  // Reparenting keeps the world pose.
  c.setParent(nullptr);
  expectVec(c.position(), {1, 0, -10});
}

TEST(NumberText, DefaultFloatText) {
  // Negative zero loses its sign, and 1e20 is written out in full, without an exponent.
  struct Case {
    float v;
    const char* text;
  } cases[] = {{1350, "1350"},         {0, "0"},      {-100, "-100"},
               {2.5f, "2.5"},          {0.1f, "0.1"}, {100000, "100000"},
               {16777216, "16777216"}, {-0.0f, "0"},  {1e20f, "100000000000000000000"},
               {0.6f, "0.6"}};
  for (auto& c : cases) EXPECT_EQ(formatFloat(c.v), c.text) << c.v;
}

TEST(NumberText, RoundHalfToEven) {
  struct Case {
    float v, r;
  } cases[] = {{2.5f, 2},   {3.5f, 4},   {0.5f, 0}, {-0.5f, 0},
               {-1.5f, -2}, {9.99f, 10}, {2.4f, 2}, {-2.6f, -3}};
  // Exact halves go to the even neighbour: 2.5 to 2, 3.5 to 4, -1.5 to -2.
  for (auto& c : cases) EXPECT_EQ(roundHalfEven(c.v), c.r) << c.v;
}
