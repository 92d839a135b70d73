// The static index must find exactly what a test of every pair would, and follow the changes
// a scene makes after it was built.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "platform/core/random.hpp"
#include "platform/physics/physics.hpp"
#include "support/test_game.hpp"

using namespace engine;
using testing_support::TestGame;

namespace {

using Contact = std::pair<const Collider*, const Collider*>;

// Hears every contact, in the order the world reports them.
struct ContactLog : Script {
  std::vector<Contact>* out = nullptr;
  void onTriggerEnter(Collider& other) override {
    out->emplace_back(gameObject().getComponent<Collider>(), &other);
  }
};

// Every pair the world should report as touching: a trigger on one side, a body on one side,
// the older trigger first between two triggers.
std::vector<Contact> touchingByBruteForce(const std::vector<Collider*>& all) {
  std::vector<Contact> out;
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = 0; j < all.size(); ++j) {
      const Collider *t = all[i], *o = all[j];
      if (i == j || !t->isTrigger || !t->isActiveAndEnabled() || !o->isActiveAndEnabled()) continue;
      if (o->isTrigger && j < i) continue;
      if (!t->attachedRigidbody() && !o->attachedRigidbody()) continue;
      if (collidersOverlap(*t, *o)) out.emplace_back(t, o);
    }
  return out;
}

}  // namespace

TEST(BroadPhase, FindsTheSameContactsAsTestingEveryPair) {
  std::vector<Contact> heard;
  std::vector<Collider*> all;
  TestGame g([&](Scene& s) {
    Random rnd(7);
    auto place = [&](GameObject& o, bool sphere, float size) -> Collider& {
      Collider* c;
      if (sphere) {
        c = &o.addComponent<SphereCollider>();
        static_cast<SphereCollider*>(c)->radius = size * 0.5f;
      } else {
        c = &o.addComponent<BoxCollider>();
        static_cast<BoxCollider*>(c)->size = {size, size * 0.5f, size * 2};
      }
      c->isTrigger = rnd.range(3) == 0;
      o.addComponent<ContactLog>().out = &heard;
      all.push_back(c);
      return *c;
    };
    // Scenery of every size, from pebbles to a slab that covers most of the ground.
    for (int i = 0; i < 300; ++i) {
      GameObject& o = s.createObject("static" + std::to_string(i));
      o.transform().setPosition({rnd.range(-100.0f, 100.0f), 0, rnd.range(-100.0f, 100.0f)});
      o.transform().setEulerAngles({0, rnd.range(0.0f, 90.0f), rnd.range(-20.0f, 20.0f)});
      Collider& c = place(o, rnd.range(2) == 0, i == 0 ? 150.0f : rnd.range(0.5f, 12.0f));
      if (i == 0) {  // a trigger slab that half the bodies start in
        o.transform().setPosition({0, -37.5f, 0});
        c.isTrigger = true;
      }
    }
    for (int i = 0; i < 40; ++i) {
      GameObject& o = s.createObject("body" + std::to_string(i));
      o.transform().setPosition({rnd.range(-90.0f, 90.0f), 0, rnd.range(-90.0f, 90.0f)});
      auto& rb = o.addComponent<Rigidbody>();
      rb.velocity = {rnd.range(-20.0f, 20.0f), 0, rnd.range(-20.0f, 20.0f)};
      rb.isKinematic = i % 10 == 0;
      place(o, i % 2 == 0, rnd.range(1.0f, 4.0f)).isTrigger = i % 4 == 1;
    }
  });
  std::vector<Contact> before;
  for (int step = 0; step < 100; ++step) {
    heard.clear();
    g.scene().physics().step(0.02f);
    std::vector<Contact> now = touchingByBruteForce(all), expected;
    for (const Contact& c : now)
      if (std::find(before.begin(), before.end(), c) == before.end()) {
        expected.push_back(c);
        expected.emplace_back(c.second, c.first);
      }
    ASSERT_EQ(heard, expected) << "step " << step;
    before = now;
    // Bodies the world moves rest against solid scenery rather than inside it: a step moves
    // one up to half a metre, and only the push out of a later static may leave it a hair
    // inside an earlier one.
    for (Collider* c : all) {
      if (!c->attachedRigidbody() || c->attachedRigidbody()->isKinematic || c->isTrigger) continue;
      for (Collider* o : all) {
        Vec3 push(0);
        if (o->attachedRigidbody() || o->isTrigger || !collidersOverlap(*c, *o, &push)) continue;
        ASSERT_LT(glm::length(push), 0.05f)
            << c->gameObject().name() << " in " << o->gameObject().name() << " at step " << step;
      }
    }
  }
}

TEST(BroadPhase, FollowsChangesMadeAfterTheFirstStep) {
  // A car drives at 10 m/s along z from 0 towards a gate at z = 6. A wall stands aside, turned
  // with its parent, until a change brings it (or not) across the road at z = 3.
  struct Stop {
    float lo, hi;  // where the car is after 0.8 s
  };
  const Stop atWall{-kInfinity, 1}, atGate{3, 4}, atGrownGate{1, 2}, free{7, kInfinity};
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    Stop stop;
  };
  auto wall = [](Scene& s) -> GameObject& { return *s.findAny("wall"); };
  std::vector<Case> cases = {
      {"nothing changes", [](Scene&) {}, atGate},
      {"the wall moves",
       [&](Scene& s) {
         wall(s).transform().setPosition({0, 0, 3});
       },
       atWall},
      {"its parent moves",
       [](Scene& s) {
         s.findAny("site")->transform().setLocalPosition({-3, 0, 3});
       },
       atWall},
      {"its parent turns",
       [](Scene& s) {
         s.findAny("site")->transform().setLocalEulerAngles({0, 0, 0});
       },
       atWall},
      {"it is moved under another parent",
       [&](Scene& s) { wall(s).transform().setParent(&s.findAny("dock")->transform(), false); },
       atWall},
      {"a new wall is built",
       [](Scene& s) {
         GameObject& o = s.createObject("new wall");
         o.transform().setPosition({0, 0, 3});
         o.addComponent<BoxCollider>().size = {4, 4, 1};
       },
       atWall},
      {"the gate grows and the world is told",
       [](Scene& s) {
         s.findAny("gate")->getComponent<BoxCollider>()->size = {4, 4, 5};
         s.physics().collidersChanged();
       },
       atGrownGate},
      {"the gate is switched off", [](Scene& s) { s.findAny("gate")->setActive(false); }, free},
      {"the gate is destroyed", [](Scene& s) { s.destroy(*s.findAny("gate")); }, free},
      {"the gate becomes a trigger",
       [](Scene& s) { s.findAny("gate")->getComponent<BoxCollider>()->isTrigger = true; }, free},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame g([](Scene& s) {
      GameObject& car = s.createObject("car");
      car.addComponent<Rigidbody>().velocity = {0, 0, 10};
      s.createObject("body", &car).addComponent<BoxCollider>().size = {2, 1, 4};
      GameObject& site = s.createObject("site");
      site.transform().setLocalEulerAngles({0, 90, 0});
      GameObject& w = s.createObject("wall", &site);
      w.transform().setLocalPosition({0, 0, 3});  // at x = 3 while turned
      w.addComponent<BoxCollider>().size = {4, 4, 1};
      s.createObject("dock");
      GameObject& gate = s.createObject("gate");
      gate.transform().setPosition({0, 0, 6});
      gate.addComponent<BoxCollider>().size = {4, 4, 1};
    });
    g.frames(1, 0.02);
    c.change(g.scene());
    g.frames(40, 0.02);
    float z = g.object("car").transform().position().z;
    EXPECT_GE(z, c.stop.lo);
    EXPECT_LE(z, c.stop.hi);
  }
}

TEST(BroadPhase, BadShapesAreLeftOutWithoutHidingTheOthers) {
  TestGame g([](Scene& s) {
    const float nan = std::nanf("");
    GameObject& a = s.createObject("nowhere");
    a.transform().setPosition({nan, 0, 0});
    a.addComponent<BoxCollider>();
    GameObject& b = s.createObject("endless");
    b.transform().setLocalScale({kInfinity, 1, 1});
    b.transform().setPosition({0, 0, 500});
    b.addComponent<SphereCollider>();
    s.createObject("far away").transform().setPosition({1e30f, 0, -1e30f});
    s.findAny("far away")->addComponent<BoxCollider>();
    GameObject& lost = s.createObject("lost");
    lost.transform().setPosition({-1e30f, 0, 1e30f});
    lost.addComponent<Rigidbody>().velocity = {kInfinity, 0, 0};
    lost.addComponent<BoxCollider>().isTrigger = true;
    GameObject& w = s.createObject("wall");
    w.transform().setPosition({0, 0, 3});
    w.addComponent<BoxCollider>().size = {4, 4, 1};
    GameObject& car = s.createObject("car");
    car.addComponent<Rigidbody>().velocity = {0, 0, 10};
    car.addComponent<BoxCollider>().size = {2, 1, 4};
  });
  g.frames(40, 0.02);
  EXPECT_LT(g.object("car").transform().position().z, 3.0f);
}
