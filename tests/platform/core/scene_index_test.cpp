// The finds and the frame loops keep lists of their own; they must give what a walk over
// every object and every script would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/test_game.hpp"

using engine::GameObject;
using engine::Scene;
using testing_support::TestGame;

TEST(SceneIndex, FindsFollowRenamesRetagsNewObjectsAndDestruction) {
  TestGame g([](Scene& s) {
    s.createObject("a").setTag("Enemya");
    s.createObject("b");
  });
  Scene& s = g.scene();
  // Ask first, so the keys are listed, then change what they should find.
  EXPECT_EQ(s.find("b"), &g.object("b"));
  EXPECT_EQ(s.findWithTag("Enemya"), &g.object("a"));
  EXPECT_EQ(s.findWithTag("Player"), nullptr);
  EXPECT_EQ(s.find("late"), nullptr);

  g.object("b").setTag("Enemya");
  g.object("a").setTag("Player");
  EXPECT_EQ(s.findWithTag("Enemya"), &g.object("b"));
  EXPECT_EQ(s.findWithTag("Player"), &g.object("a"));

  GameObject& late = s.createObject("late");
  EXPECT_EQ(s.find("late"), &late);
  g.object("a").setName("late");  // older: first in creation order
  EXPECT_EQ(s.find("late"), s.findAny("late"));
  EXPECT_EQ(s.find("late")->tag(), "Player");
  EXPECT_EQ(s.findAny("a"), nullptr);

  GameObject& a = *s.find("late");
  s.destroy(a);
  EXPECT_EQ(s.find("late"), &late);  // marked: gone for the finds at once
  EXPECT_EQ(s.findWithTag("Player"), nullptr);
  g.frames(1);
  EXPECT_EQ(s.find("late"), &late);
  late.setActive(false);
  EXPECT_EQ(s.find("late"), nullptr);
  EXPECT_EQ(s.findAny("late"), &late);
}

namespace {

struct Base : engine::Script {};
struct Derived : Base {};
struct Other : engine::Script {};
struct Third : engine::Script {};
struct Absent : engine::Component {};

}  // namespace

// getComponent remembers what it found; it must answer as the walk over the components would.
TEST(SceneIndex, GetComponentAnswersAsAWalkOverTheComponentsWould) {
  TestGame g([](Scene& s) { s.createObject("o"); });
  GameObject& o = g.object("o");
  EXPECT_EQ(o.getComponent<Base>(), nullptr);  // none yet: asked for, then added
  auto& d = o.addComponent<Derived>();
  EXPECT_EQ(o.getComponent<Base>(), &d);  // a subclass answers for its base
  EXPECT_EQ(o.getComponent<Derived>(), &d);
  o.addComponent<Base>();
  EXPECT_EQ(o.getComponent<Base>(), &d);  // still the first in order
  auto& other = o.addComponent<Other>();
  auto& third = o.addComponent<Third>();
  // More types asked for in turn than are remembered: each still finds its own.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(o.getComponent<Other>(), &other);
    EXPECT_EQ(o.getComponent<Third>(), &third);
    EXPECT_EQ(o.getComponent<Base>(), &d);
    EXPECT_EQ(o.getComponent<engine::Script>(), &d);
    EXPECT_EQ(o.getComponent<Absent>(), nullptr);
  }
  // Another object of the same types has its own.
  GameObject& p = g.scene().createObject("p");
  auto& otherHere = p.addComponent<Other>();
  EXPECT_EQ(p.getComponent<Other>(), &otherHere);
  EXPECT_EQ(p.getComponent<Base>(), nullptr);
  EXPECT_EQ(o.getComponent<Other>(), &other);
}

namespace {

// Runs a step of the test in its update, and says when it was called.
struct Hook : engine::Script {
  std::vector<std::string>* journal = nullptr;
  std::function<void()> onUpdate;
  void update() override {
    journal->push_back(gameObject().name());
    if (onUpdate) onUpdate();
  }
};

}  // namespace

TEST(SceneIndex, ScriptsSwitchedDuringAFrameRunAsIfEveryScriptWereVisitedInOrder) {
  std::vector<std::string> j;
  std::vector<Hook*> h;
  TestGame g([&](Scene& s) {
    for (const char* n : {"first", "second", "third", "fourth"}) {
      h.push_back(&s.createObject(n).addComponent<Hook>());
      h.back()->journal = &j;
    }
  });
  g.frames(1);
  h[0]->setEnabled(false);
  h[3]->gameObject().setActive(false);
  g.frames(1);
  ASSERT_EQ(j, (std::vector<std::string>{"first", "second", "third", "fourth", "second", "third"}));

  // In one frame, "second" switches "first" back on (earlier: its turn has passed),
  // "fourth" back on (later: it runs now), turns "third" off (not called) and adds a script
  // (it waits for the next frame).
  j.clear();
  h[1]->onUpdate = [&] {
    h[0]->setEnabled(true);
    h[3]->gameObject().setActive(true);
    h[2]->setEnabled(false);
    auto& extra = h[1]->scene().createObject("extra").addComponent<Hook>();
    extra.journal = &j;
    h[1]->onUpdate = nullptr;
  };
  g.frames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"second", "fourth"}));
  j.clear();
  g.frames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"first", "second", "fourth", "extra"}));
}
