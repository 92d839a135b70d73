/*
 * Builds small scenes of boxes and spheres, then asks the physics world about rays, trigger
 * entries, drag, forces and solid contact. Each scene is filled in the callback handed to
 * TestGame, and time then moves on by frames of 0.02 s. Positions are picked so that results
 * follow by hand: a unit box centred at z = 5 has its near face at 4.5.
 */
#include "platform/physics/physics.hpp"

#include <gtest/gtest.h>

#include "support/test_game.hpp"

using namespace engine;
using testing_support::TestGame;

namespace {
struct TriggerLog : Script {
  std::vector<std::string> entered;
  void onTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().name()); }
};

GameObject& box(Scene& s, const std::string& name, Vec3 pos, Vec3 size = {1, 1, 1}) {
  GameObject& o = s.createObject(name);
  o.transform().setPosition(pos);
  o.addComponent<BoxCollider>().size = size;
  return o;
}
}  // namespace

TEST(Physics, RayCastReturnsTheNearestHitWithAndWithoutLength) {
  TestGame g([](Scene& s) {
    box(s, "far", {0, 0, 20});
    box(s, "near", {0, 0, 5});
    GameObject& ball = s.createObject("ball");
    ball.transform().setPosition({0, 0, 12});
    ball.addComponent<SphereCollider>().radius = 1;
    GameObject& off = box(s, "off", {0, 0, 2});
    off.setActive(false);  // inactive colliders are not there
  });
  auto& w = g.scene().physics();
  RaycastHit hit;
  ASSERT_TRUE(w.raycast({0, 0, 0}, kForward, hit));
  EXPECT_EQ(hit.gameObject()->name(), "near");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-4);
  // The near face at 4.5 lies beyond the length of 4, so the limit alone turns the earlier hit
  // into a miss.
  EXPECT_FALSE(w.raycast({0, 0, 0}, kForward, hit, 4.0f));
  // From behind the near box: the sphere, 11 away.
  ASSERT_TRUE(w.raycast({0, 0, 6}, kForward, hit));
  EXPECT_EQ(hit.gameObject()->name(), "ball");
  // The near side of the sphere is at z = 12 - 1 = 11, which is 5 from the start at z = 6.
  EXPECT_NEAR(hit.distance, 5.0f, 1e-4);
  // A ray that starts inside a collider does not hit it.
  ASSERT_TRUE(w.raycast({0, 0, 5}, kForward, hit));
  EXPECT_EQ(hit.gameObject()->name(), "ball");
  EXPECT_FALSE(w.raycast({0, 0, 0}, -kForward, hit));
  // Layer masks.
  g.object("near").setLayer(8);
  // The mask has every bit but 8 set, so the near box, now on layer 8, is passed over.
  ASSERT_TRUE(w.raycast({0, 0, 0}, kForward, hit, kInfinity, ~(1 << 8)));
  EXPECT_EQ(hit.gameObject()->name(), "ball");
}

TEST(Physics, TriggerReportsAColliderOnceWhenItStartsToOverlap) {
  TriggerLog* log = nullptr;
  TestGame g([&](Scene& s) {
    GameObject& finish = box(s, "finish", {0, 0, 10}, {4, 4, 1});
    finish.getComponent<BoxCollider>()->isTrigger = true;
    log = &finish.addComponent<TriggerLog>();
    GameObject& car = box(s, "car", {0, 0, 0});
    car.addComponent<Rigidbody>().velocity = {0, 0, 10};
    box(s, "static", {0, 0, 10.2f}, {0.5f, 0.5f, 0.5f}).getComponent<BoxCollider>()->isTrigger =
        true;  // no body: never reported
  });
  g.frames(60, 0.02);  // 1.2 s: the car passes through 9.5..10.5
  EXPECT_EQ(log->entered, (std::vector<std::string>{"car"}));
  // Going back in counts again.
  auto& body = *g.object("car").getComponent<Rigidbody>();
  // With no speed the car stays where it is put, so the second entry comes from the move back to z
  // = 10.
  body.velocity = {0, 0, 0};
  g.object("car").transform().setPosition({0, 0, 10});
  g.frames(2, 0.02);
  EXPECT_EQ(log->entered.size(), 2u);
}

TEST(Physics, DragMassAndSolidStaticColliders) {
  TestGame g([](Scene& s) {
    GameObject& a = box(s, "a", {0, 0, 0});
    auto& rb = a.addComponent<Rigidbody>();
    rb.velocity = {0, 0, 10};
    rb.drag = 1;
    GameObject& b = box(s, "b", {5, 0, 0});
    b.addComponent<Rigidbody>().velocity = {0, 0, 10};
    box(s, "wall", {5, 0, 3}, {4, 4, 1});
  });
  g.frames(1, 0.02);
  auto& a = *g.object("a").getComponent<Rigidbody>();
  // One step of drag 1 divides the speed by 1 + 1 * 0.02, so 10 becomes about 9.804.
  EXPECT_NEAR(a.velocity.z, 10.0f / 1.02f, 1e-4);
  a.mass = 9001;
  a.addForce({0, 0, 9001}, 0.02f);
  // The force over the mass is 1, and 0.02 s of it adds 0.02 to the speed.
  EXPECT_NEAR(a.velocity.z, 10.0f / 1.02f + 0.02f, 1e-4);
  g.frames(50, 0.02);
  // The wall stops b: it rests against it, its velocity into the wall gone.
  auto& b = g.object("b");
  // The wall's near face is at 3 - 0.5 = 2.5 and b reaches 0.5 ahead of its centre, so it rests at
  // z = 2.
  EXPECT_LE(b.transform().position().z, 2.0f + 1e-3f);
  EXPECT_NEAR(b.getComponent<Rigidbody>()->velocity.z, 0, 1e-3);
}
