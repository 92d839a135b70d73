/*
 * These tests switch scenes through the menu scripts in a small game whose scenes all carry the
 * same "flow" object. menukaydet puts a venue number in the preference store, and sahneAc reads it
 * back to ask for a scene, so the choice survives when the script that stored it is replaced. A
 * requested scene becomes active only once a frame has run, so each test steps frames before it
 * looks at the active name or the build counts.
 */
#include "game/menu/opeScenee.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/menu/Pause.hpp"
#include "support/test_game.hpp"

namespace {

using testing_support::TestGame;

// The game's build order: entry, menu "1", venues "v1".."v8". Every scene carries the buttons'
// scripts on an object named "flow" and counts its builds.
struct FlowGame {
  FlowGame() : g(scenes(builds)) {}

  static std::vector<std::pair<std::string, engine::SceneBuilder>> scenes(
      std::map<std::string, int>& builds) {
    std::vector<std::pair<std::string, engine::SceneBuilder>> list;
    std::vector<std::string> names = {"entry", "1"};
    for (int v = 1; v <= 8; ++v) names.push_back("v" + std::to_string(v));
    // Each builder copies n, because names is gone when this function returns, but refers to
    // builds, which has to outlive the scenes.
    for (auto& n : names)
      list.push_back({n, [&builds, n](engine::Scene& s) {
                        ++builds[n];
                        auto& o = s.createObject("flow");
                        o.addComponent<game::opeScenee>();
                        o.addComponent<game::Pause>();
                      }});
    return list;
  }
  // Looked up on each call, since a scene load replaces the object and an earlier reference would
  // dangle.
  game::opeScenee& flow() { return *g.object("flow").getComponent<game::opeScenee>(); }
  std::string active() { return g.engine.scenes().activeSceneName(); }

  // Declared before g so that it exists when the first builder runs and is destroyed after the
  // game.
  std::map<std::string, int> builds;
  TestGame g;
};

TEST(opeScenee, StoredVenueOpensItsSceneAndNothingElse) {
  struct Case {
    int venue;
    const char* expected;  // scene after sahneAc; "entry" = stayed
  };
  for (Case c : {Case{1, "v1"}, Case{3, "v3"}, Case{8, "v8"}, Case{0, "entry"}, Case{9, "entry"},
                 Case{-1, "entry"}}) {
    SCOPED_TRACE(c.venue);
    FlowGame f;
    f.flow().menukaydet(c.venue);
    EXPECT_EQ(f.g.engine.store().getInt("Sahnesecimi"), c.venue);
    EXPECT_TRUE(f.g.engine.log().contains("sahne adı " + std::to_string(c.venue)));
    f.g.frames(2);
    EXPECT_EQ(f.active(), "entry") << "menukaydet loads nothing";
    f.flow().sahneAc();
    f.g.frames(1);
    EXPECT_EQ(f.active(), c.expected);
  }
}

TEST(opeScenee, FreshInstallOpensNothing) {
  FlowGame f;
  f.flow().sahneAc();
  f.g.frames(2);
  EXPECT_EQ(f.active(), "entry");
  // One build means the entry scene was not reloaded either.
  EXPECT_EQ(f.builds["entry"], 1);
}

TEST(opeScenee, VenueChoiceOutlivesTheVenueItOpened) {
  FlowGame f;
  f.flow().menukaydet(5);
  f.flow().sahneAc();
  f.g.frames(1);
  ASSERT_EQ(f.active(), "v5");
  f.flow().openMenu();
  f.g.frames(1);
  ASSERT_EQ(f.active(), "1");
  f.flow().sahneAc();
  f.g.frames(1);
  EXPECT_EQ(f.active(), "v5");
}

TEST(opeScenee, RestartRebuildsTheSameSceneByBuildIndex) {
  FlowGame f;
  f.flow().menukaydet(4);
  f.flow().sahneAc();
  f.g.frames(1);
  ASSERT_EQ(f.builds["v4"], 1);
  f.flow().resStart();
  f.g.frames(1);
  EXPECT_EQ(f.active(), "v4");
  // "entry" is 0, "1" is 1 and "v1" is 2, so "v4" is 5.
  EXPECT_EQ(f.g.engine.scenes().activeSceneBuildIndex(), 5);
  EXPECT_EQ(f.builds["v4"], 2);
}

TEST(opeScenee, BackToMenuFromEitherScript) {
  FlowGame f;
  f.flow().openMenu();
  f.g.frames(1);
  EXPECT_EQ(f.active(), "1");
  // Loads at once, without waiting for a frame, so the next line finds the "flow" object of v2.
  f.g.engine.loadSceneNow("v2");
  f.g.object("flow").getComponent<game::Pause>()->menugit();
  f.g.frames(1);
  EXPECT_EQ(f.active(), "1");
}

}  // namespace
