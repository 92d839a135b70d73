/*
 * Pins down when the engine calls scripts: on scene build, on switching and destroying objects,
 * and across frames, with further tests for time steps, repeated calls, random ranges, the
 * main-thread queue and audio. Most lifecycle tests attach Recorder scripts that append to one
 * journal, step a TestGame by a chosen frame time and compare the journal with an exact list.
 * Clearing the journal between steps shows which calls happen at once inside a setter and which
 * wait for a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.hpp"
#include "support/test_game.hpp"

using engine::GameObject;
using engine::Scene;
using testing_support::TestGame;

namespace {

// Writes every call it gets into a shared journal.
struct Recorder : engine::Script {
  std::vector<std::string>* journal = nullptr;
  std::string tag;
  int order = 0;
  // Read from a field so that each instance can take its own place. The field is set only after
  // addComponent returns, so an order read earlier than that would be the default 0.
  int executionOrder() const override { return order; }
  // Entries have the form "tag:what", which only() and the expected lists rely on. The journal
  // must be set before the first callback, as the pointer is not checked.
  void note(const char* what) { journal->push_back(tag + ":" + what); }
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixed"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
};

// Fills the fields after addComponent has returned, which is in time because awake waits for the
// end of the scene's build. The journal is borrowed and must outlive the game; the tests declare
// it before the TestGame, so it is destroyed later.
Recorder& addRecorder(Scene& s, const std::string& name, std::vector<std::string>& j, int order = 0,
                      GameObject* parent = nullptr) {
  auto& r = s.createObject(name, parent).addComponent<Recorder>();
  r.journal = &j;
  r.tag = name;
  r.order = order;
  return r;
}

// Keeps, in order, the entries that end in the suffix: ":start" keeps "first:start" and drops
// "a:update". The size test comes first because the subtraction would wrap around for an entry
// shorter than the suffix.
std::vector<std::string> only(const std::vector<std::string>& j, const std::string& suffix) {
  std::vector<std::string> out;
  for (auto& e : j)
    if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(e);
  return out;
}

}  // namespace

TEST(Lifecycle, FirstFrameOrderAndStartBeforeFixedAndUpdate) {
  std::vector<std::string> j;
  TestGame g([&](Scene& s) { addRecorder(s, "a", j); });
  // Awake and onEnable run when the scene's build ends, before any frame.
  EXPECT_EQ(j, (std::vector<std::string>{"a:awake", "a:onEnable"}));
  g.frames(1, 0.02);  // exactly one fixed step
  EXPECT_EQ(j, (std::vector<std::string>{"a:awake", "a:onEnable", "a:start", "a:fixed", "a:update",
                                         "a:late"}));
  j.clear();
  g.frames(1, 0.01);  // less than a fixed step: no fixed update this frame
  EXPECT_EQ(j, (std::vector<std::string>{"a:update", "a:late"}));
}

TEST(Lifecycle, StartsRunByExecutionOrderThenCreationOrder) {
  std::vector<std::string> j;
  TestGame g([&](Scene& s) {
    // "late0" is created before "first", so only the order of -10 can put "first" ahead. The two
    // scripts at 0 show that a tie falls back to creation order.
    addRecorder(s, "late0", j, 0);
    addRecorder(s, "first", j, -10);
    addRecorder(s, "late1", j, 0);
    addRecorder(s, "last", j, 5);
  });
  g.frames(1);
  EXPECT_EQ(only(j, ":start"),
            (std::vector<std::string>{"first:start", "late0:start", "late1:start", "last:start"}));
}

TEST(Lifecycle, BuilderFieldsAreSetBeforeAwake) {
  struct Reads : engine::Script {
    int value = 0;
    // -1 tells an awake that never ran from one that ran too early, which would have seen 0.
    int seenInAwake = -1;
    void awake() override { seenInAwake = value; }
  };
  Reads* r = nullptr;
  TestGame g([&](Scene& s) {
    r = &s.createObject("x").addComponent<Reads>();
    r->value = 42;  // set after addComponent, as a builder does
  });
  EXPECT_EQ(r->seenInAwake, 42);
}

TEST(Lifecycle, NoCallsWhileDisabledOrInactive) {
  std::vector<std::string> j;
  Recorder* off = nullptr;
  Recorder* hidden = nullptr;
  TestGame g([&](Scene& s) {
    off = &addRecorder(s, "off", j);
    off->setEnabled(false);
    GameObject& parent = s.createObject("parent");
    hidden = &addRecorder(s, "hidden", j, 0, &parent);
    // Inactive through its parent, "hidden" is not even woken; its awake is held back until the
    // parent is switched on.
    parent.setActive(false);
  });
  g.frames(5);
  // A disabled script on an active object is woken but never enabled or started.
  EXPECT_EQ(j, (std::vector<std::string>{"off:awake"}));
  j.clear();
  off->setEnabled(true);
  // onEnable runs inside setEnabled, without a frame, and awake is not repeated. The start waits
  // for the next frame.
  EXPECT_EQ(j, (std::vector<std::string>{"off:onEnable"}));
  g.frames(1, 0.02);
  EXPECT_EQ(only(j, ":start"), (std::vector<std::string>{"off:start"}));
  j.clear();
  g.object("parent").setActive(true);
  // Switching the parent on reaches the child before setActive returns, with the overdue awake
  // ahead of onEnable.
  EXPECT_EQ(j, (std::vector<std::string>{"hidden:awake", "hidden:onEnable"}));
  j.clear();
  off->setEnabled(false);
  EXPECT_EQ(j, (std::vector<std::string>{"off:onDisable"}));
  g.frames(1, 0.02);
  EXPECT_EQ(only(j, ":update"), (std::vector<std::string>{"hidden:update"}));
  EXPECT_TRUE(hidden->started());
}

TEST(Lifecycle, ActivityInHierarchyFollowsEveryParent) {
  TestGame g([](Scene& s) {
    GameObject& a = s.createObject("a");
    GameObject& b = s.createObject("b", &a);
    s.createObject("c", &b);
  });
  auto& a = g.object("a");
  auto& c = g.object("c");
  EXPECT_TRUE(c.activeInHierarchy());
  a.setActive(false);
  EXPECT_TRUE(c.activeSelf());
  EXPECT_FALSE(c.activeInHierarchy());
  // "b" is switched off while "a" is off too, so switching "a" back on must not revive "c": every
  // object on the path up has to be active.
  g.object("b").setActive(false);
  a.setActive(true);
  EXPECT_FALSE(c.activeInHierarchy());
  g.object("b").setActive(true);
  EXPECT_TRUE(c.activeInHierarchy());
}

TEST(Lifecycle, FindsSeeOnlyActiveObjectsFirstInCreationOrder) {
  TestGame g([](Scene& s) {
    GameObject& hiddenParent = s.createObject("hp");
    // The oldest "car" sits under an inactive parent, so the finds must pass over it. The x
    // positions 2 and 3 tell the other two apart.
    GameObject& first = s.createObject("car", &hiddenParent);
    first.setTag("PlayerLog");
    hiddenParent.setActive(false);
    GameObject& second = s.createObject("car");
    second.setTag("PlayerLog");
    second.transform().setPosition({2, 0, 0});
    GameObject& third = s.createObject("car");
    third.setTag("PlayerLog");
    third.transform().setPosition({3, 0, 0});
  });
  auto& s = g.scene();
  ASSERT_NE(s.findWithTag("PlayerLog"), nullptr);
  EXPECT_EQ(s.findWithTag("PlayerLog")->transform().position().x, 2);
  EXPECT_EQ(s.find("car")->transform().position().x, 2);
  EXPECT_EQ(s.findAllWithTag("PlayerLog").size(), 2u);
  s.findWithTag("PlayerLog")->setActive(false);
  EXPECT_EQ(s.findWithTag("PlayerLog")->transform().position().x, 3);
  s.findWithTag("PlayerLog")->setActive(false);
  EXPECT_EQ(s.findWithTag("PlayerLog"), nullptr);
  EXPECT_EQ(s.find("nobody"), nullptr);
}

TEST(Lifecycle, SceneLoadsAreDeferredToTheNextFrame) {
  std::vector<std::string> j;
  TestGame g({{"one", [&](Scene& s) { addRecorder(s, "one", j); }},
              {"two", [&](Scene& s) { addRecorder(s, "two", j); }}});
  g.frames(1);
  j.clear();
  // True means the load was accepted, not that it has happened.
  EXPECT_TRUE(g.engine.scenes().loadScene("two"));
  EXPECT_EQ(g.engine.scenes().activeSceneName(), "one");  // still here until the next frame
  EXPECT_TRUE(j.empty());
  g.frames(1, 0.02);
  EXPECT_EQ(g.engine.scenes().activeSceneName(), "two");
  EXPECT_EQ(g.engine.scenes().activeSceneBuildIndex(), 1);
  // The old scene is torn down completely before the new one wakes, and the new one still gets its
  // start and a full round of updates in the same frame. The 0.02 s frame supplies the fixed step.
  EXPECT_EQ(j,
            (std::vector<std::string>{"one:onDisable", "one:onDestroy", "two:awake", "two:onEnable",
                                      "two:start", "two:fixed", "two:update", "two:late"}));
  // Reload by build index builds the scene anew; unknown scenes are refused.
  j.clear();
  EXPECT_TRUE(g.engine.scenes().reload());
  g.frames(1, 0.01);
  EXPECT_EQ(only(j, ":awake"), (std::vector<std::string>{"two:awake"}));
  EXPECT_FALSE(g.engine.scenes().loadScene("nope"));
  // Build indices count from 0, so with two scenes 7 is out of range.
  EXPECT_FALSE(g.engine.scenes().loadScene(7));
}

TEST(Lifecycle, DestroyAtEndOfFrameAndChildrenGoToo) {
  std::vector<std::string> j;
  TestGame g([&](Scene& s) {
    GameObject& p = s.createObject("p");
    addRecorder(s, "kid", j, 0, &p);
  });
  g.frames(1);
  j.clear();
  g.scene().destroy(g.object("p"));
  // The disable happens inside destroy and reaches the child through its parent; onDestroy waits
  // for the frame. The finds stop seeing the child at once.
  EXPECT_EQ(j, (std::vector<std::string>{"kid:onDisable"}));
  EXPECT_EQ(g.scene().find("kid"), nullptr);
  g.frames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"kid:onDisable", "kid:onDestroy"}));
  // findAny also returns inactive objects, so null here means the child is really gone, not just
  // hidden.
  EXPECT_EQ(g.scene().findAny("kid"), nullptr);
}

TEST(Time, FixedStepsPerFrameAndTheCap) {
  struct Count : engine::Script {
    int fixed = 0;
    float dtSeen = 0;
    void fixedUpdate() override {
      ++fixed;
      dtSeen = time().deltaTime;
    }
  };
  Count* c = nullptr;
  TestGame g([&](Scene& s) { c = &s.createObject("c").addComponent<Count>(); });
  // 60 frames of 1/60 s make 1 s, which is 50 steps of 0.02 s.
  g.frames(60, 1.0 / 60.0);  // one second
  EXPECT_EQ(c->fixed, 50);
  // Within fixedUpdate deltaTime reads as the fixed step; after the frame it holds the frame's own
  // time again.
  EXPECT_FLOAT_EQ(c->dtSeen, 0.02f);
  EXPECT_FLOAT_EQ(g.engine.time().deltaTime, 1.0f / 60.0f);
  c->fixed = 0;
  g.frames(1, 1.0);  // a long stall: at most eight steps, the rest dropped
  EXPECT_EQ(c->fixed, 8);
  c->fixed = 0;
  // Had the 42 steps beyond the cap been kept as a backlog, they would run here.
  g.frames(1, 0.01);
  EXPECT_EQ(c->fixed, 0);
  g.engine.time().timeScale = 0.5f;
  // At half speed 0.04 s is 0.02 s of game time: one fixed step, and a deltaTime of 0.02.
  g.frames(1, 0.04);
  EXPECT_EQ(c->fixed, 1);
  EXPECT_FLOAT_EQ(g.engine.time().deltaTime, 0.02f);
  // A frame time that is not a number counts as no time, and the steps go on afterwards.
  g.engine.time().timeScale = 1;
  c->fixed = 0;
  // NaN added to the accumulated time would stay there and make every later comparison false, so
  // no fixed step would run again. The 0.02 s frame below proves that this doesn't happen.
  g.frames(1, std::nan(""));
  EXPECT_EQ(g.engine.time().deltaTime, 0.0f);
  g.frames(1, 0.02);
  EXPECT_EQ(c->fixed, 1);
}

TEST(Time, InvokeRepeatingFollowsDelayAndPeriodWhileTheScriptRuns) {
  struct Rep : engine::Script {
    std::vector<double> at;
    void start() override {
      invokeRepeating([this] { at.push_back(time().timeSinceSceneLoad); }, 1.0f, 0.5f);
    }
  };
  Rep* r = nullptr;
  TestGame g([&](Scene& s) { r = &s.createObject("r").addComponent<Rep>(); });
  g.frames(100, 0.025);         // 2.5 s
  ASSERT_EQ(r->at.size(), 4u);  // 1.0, 1.5, 2.0, 2.5
  // A call can land only on a frame, so the tolerance is slightly more than one 0.025 s frame.
  EXPECT_NEAR(r->at[0], 1.0, 0.03);
  EXPECT_NEAR(r->at[1], 1.5, 0.03);
  r->setEnabled(false);
  // One more second, time enough for two calls if disabling did not stop them.
  g.frames(40, 0.025);
  EXPECT_EQ(r->at.size(), 4u);
}

TEST(Random, RangeIsExclusiveAndSeeded) {
  engine::Random a(7), b(7);
  std::vector<int> counts(4, 0);
  for (int i = 0; i < 4000; ++i) {
    int v = a.range(4);
    // Both generators share a seed and draw in step, so each pair must match.
    ASSERT_EQ(v, b.range(4));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 4);
    counts[static_cast<size_t>(v)]++;
  }
  // 4000 draws over 4 values average 1000 each. The standard deviation is about 27, so 150 leaves
  // ample room, and the fixed seed makes the outcome repeatable.
  for (int c : counts) EXPECT_NEAR(c, 1000, 150);
  // An empty range gives 0 instead of failing.
  EXPECT_EQ(a.range(0), 0);
  EXPECT_EQ(a.range(1), 0);
  for (int i = 0; i < 100; ++i) {
    int v = a.range(-3, 2);
    EXPECT_TRUE(v >= -3 && v < 2);
  }
}

TEST(MainThreadQueue, WorkFromAnotherThreadRunsInTheFrame) {
  TestGame g([](Scene& s) { s.createObject("x"); });
  std::thread::id ranOn;
  std::thread worker(
      [&] { g.engine.mainThread().post([&] { ranOn = std::this_thread::get_id(); }); });
  worker.join();
  // A default id belongs to no thread. The worker has been joined, so the post is complete, yet
  // the job must still be waiting for a frame.
  EXPECT_EQ(ranOn, std::thread::id());
  g.frames(1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Audio, PlayOnAwakeStartsWhenTheObjectIsSwitchedOnAndClipsEnd) {
  engine::AudioSource* src = nullptr;
  TestGame g([&](Scene& s) {
    GameObject& boom = s.createObject("boom");
    src = &boom.addComponent<engine::AudioSource>();
    src->clip = std::make_shared<engine::AudioClip>(
        engine::AudioClip{"boom", engine::AudioClip::Kind::Explosion, 0.5f});
    src->playOnAwake = true;
    boom.setActive(false);  // hidden until something blows up
  });
  g.frames(5);
  EXPECT_FALSE(src->isPlaying());
  g.object("boom").setActive(true);
  // No frame has run since setActive, so the sound starts inside that call.
  EXPECT_TRUE(src->isPlaying());
  g.frames(40);  // longer than the clip
  EXPECT_FALSE(src->isPlaying());
  g.object("boom").setActive(false);
  // Switching off and on again starts the clip anew, which makes the second play.
  g.object("boom").setActive(true);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->playCount(), 2u);
}
