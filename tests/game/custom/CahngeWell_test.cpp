/*
 * Checks that a wheel finish picked by index reaches the mesh on the next frame, and that it is
 * stored only when the vehicle object's name has a key. The fixture builds the renderer, the
 * script with its finishes and the named object, then runs one frame so the script has started.
 * Reloading the scene keeps the store, which is how the tests tell a saved finish from one set in
 * the scene.
 */
#include "game/custom/CahngeWell.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/state/keys.hpp"
#include "support/test_game.hpp"

namespace {

using engine::Scene;
namespace keys = game::keys;

// Wheels with four finishes "m0".."m3", their vehicle object named `wellName`.
struct Wheels {
  explicit Wheels(std::string wellName, int sceneIndex = 0)
      : g([this, wellName, sceneIndex](Scene& s) {
          auto& w = s.createObject("wheels");
          w.addComponent<engine::MeshRenderer>();
          paint = &w.addComponent<game::CahngeWell>();
          paint->coloruim = sceneIndex;
          for (int i = 0; i < 4; ++i)
            paint->matRed.push_back(engine::makeMaterial("m" + std::to_string(i), {1, 1, 1, 1}));
          paint->Whels = &s.createObject(wellName);
        }) {
    g.frames(1);
  }
  // The load builds new objects, so the script is fetched again, and one frame lets it apply what
  // it loaded.
  void restart() {
    g.engine.loadSceneNow(0);
    paint = g.object("wheels").getComponent<game::CahngeWell>();
    g.frames(1);
  }
  // An empty string means the renderer has no material.
  std::string shown() {
    auto& m = g.object("wheels").getComponent<engine::MeshRenderer>()->sharedMaterial();
    return m ? m->name : "";
  }

  game::CahngeWell* paint = nullptr;
  testing_support::TestGame g;
};

struct WellCase {
  const char* name;
  std::optional<int> key;  // the Coloruimwell number, none for a name without a key
};

class CahngeWellKeyTest : public ::testing::TestWithParam<WellCase> {};

TEST_P(CahngeWellKeyTest, StoresAndLoadsUnderTheKeyOfItsName) {
  const WellCase c = GetParam();
  Wheels w(c.name, 1);
  // Scene index 1 tells the cases apart: a key with nothing stored loads 0, while a name without a
  // key leaves the 1 alone.
  EXPECT_EQ(w.shown(), c.key ? "m0" : "m1") << "a name with a key loads it";
  const std::string before = w.shown();
  w.paint->colorized(2);
  EXPECT_EQ(w.shown(), before) << "the new finish shows from the next frame";
  w.g.frames(1);
  EXPECT_EQ(w.shown(), "m2");

  const auto stored = w.g.engine.store().entries();
  if (c.key) {
    // A single entry also rules out a write under a neighbouring key.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, keys::Coloruimwell(*c.key));
    EXPECT_EQ(w.g.engine.store().getInt(keys::Coloruimwell(*c.key)), 2);
  } else {
    EXPECT_TRUE(stored.empty());
  }
  w.restart();
  EXPECT_EQ(w.shown(), c.key ? "m2" : "m1");
}

// The key is the number in the name less one, from well1 to well20. The names without a key try a
// number past the end, a capital, a leading zero and another prefix.
INSTANTIATE_TEST_SUITE_P(Names, CahngeWellKeyTest,
                         ::testing::Values(WellCase{"well1", 0}, WellCase{"well5", 4},
                                           WellCase{"well6", 5}, WellCase{"well7", 6},
                                           WellCase{"well20", 19}, WellCase{"well21", {}},
                                           WellCase{"Well7", {}}, WellCase{"well07", {}},
                                           WellCase{"Body7", {}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(CahngeWellTest, NothingStoredShowsTheFirstFinish) {
  Wheels w("well3");
  EXPECT_EQ(w.shown(), "m0");
}

TEST(CahngeWellTest, IndexOutsideTheFinishesKeepsTheOneOnShow) {
  Wheels w("well3");
  w.paint->colorized(3);
  w.g.frames(1);
  // With four finishes, 4 is the first index past the end.
  for (int bad : {4, -1}) {
    w.paint->colorized(bad);
    w.g.frames(1);
    EXPECT_EQ(w.shown(), "m3") << bad;
  }
  // A stored index outside the list, from a later smaller list or a hand-edited save.
  w.g.engine.store().setInt(keys::Coloruimwell(2), 9);
  // The reloaded renderer starts without a material, so here there is no earlier finish to keep.
  w.restart();
  EXPECT_EQ(w.paint->coloruim, 9);
  EXPECT_EQ(w.shown(), "") << "no finish is read past the list";
}

}  // namespace
