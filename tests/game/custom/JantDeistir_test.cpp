/*
 * Tests a script that shows one of five groups of rim objects, chosen by a float in the preference
 * store. A button only writes the style; the next frame reads it, switches the groups and writes
 * the style back. The tests seed or change the store, step a frame and look at which groups are
 * active. A probe script attached to some objects watches the store while they are switched, to
 * pin down when the write happens.
 */
#include "game/custom/JantDeistir.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/state/keys.hpp"
#include "support/test_game.hpp"

namespace {

using engine::GameObject;
using engine::Scene;
namespace keys = game::keys;

// Five rim groups of two objects each, "r<style>a" and "r<style>b".
struct Rims {
  // `prefs` runs before the script exists and `tune` after the groups are filled, so a test can
  // seed the store or alter the groups. No frame runs here, which leaves the first refresh to the
  // test.
  explicit Rims(std::function<void(engine::PrefStore&)> prefs = {},
                std::function<void(Scene&, game::JantDeistir&)> tune = {})
      : g([this, prefs, tune](Scene& s) {
          if (prefs) prefs(s.store());
          rims = &s.createObject("rims").addComponent<game::JantDeistir>();
          for (int i = 0; i < 5; ++i)
            for (const char* part : {"a", "b"})
              rims->jantler[i].push_back(&s.createObject("r" + std::to_string(i) + part));
          if (tune) tune(s, *rims);
        }) {}
  // The styles whose objects are all on show, as digits ("3"); "" for none.
  std::string shown() {
    std::string out;
    for (int i = 0; i < 5; ++i) {
      // An empty group is not counted as shown, and a group with only one of its objects active is
      // left out too.
      bool all = !rims->jantler[i].empty();
      for (GameObject* o : rims->jantler[i]) all = all && o->activeSelf();
      if (all) out += std::to_string(i);
    }
    return out;
  }

  game::JantDeistir* rims = nullptr;
  testing_support::TestGame g;
};

TEST(JantDeistirTest, NothingStoredShowsStyleZero) {
  Rims r;
  r.g.frames(1);
  EXPECT_EQ(r.shown(), "0");
  EXPECT_EQ(r.g.engine.store().getFloat(keys::jant), 0.0f) << "the refresh stores the style";
}

TEST(JantDeistirTest, ButtonsStoreTheStyleAndTheGroupsFollowNextFrame) {
  Rims r;
  r.g.frames(1);
  const std::function<void()> buttons[] = {[&] { r.rims->Butn0(); }, [&] { r.rims->Butn1(); },
                                           [&] { r.rims->Butn2(); }, [&] { r.rims->Butn3(); },
                                           [&] { r.rims->Butn4(); }};
  // No style follows itself, counting the 0 shown at the start, so the check before the frame can
  // tell old groups from new.
  for (int k : {3, 1, 4, 0, 2}) {
    buttons[k]();
    auto v = r.g.engine.store().find(keys::jant);
    ASSERT_TRUE(v && engine::typeOf(*v) == engine::PrefType::Float);
    EXPECT_EQ(std::get<float>(*v), static_cast<float>(k));
    // The logged number is one above the style: style 3 logs "buton 4".
    EXPECT_TRUE(r.g.engine.log().contains("buton " + std::to_string(k + 1)));
    EXPECT_NE(r.shown(), std::to_string(k)) << "the groups change on the next frame";
    r.g.frames(1);
    EXPECT_EQ(r.shown(), std::to_string(k));
  }
}

TEST(JantDeistirTest, StoredStyleThatIsNoGroupHidesThemAll) {
  // 2.5 equals none of the indices 0 to 4, and it is neither rounded nor replaced.
  Rims r([](engine::PrefStore& st) { st.setFloat(keys::jant, 2.5f); });
  r.g.frames(1);
  EXPECT_EQ(r.shown(), "");
  EXPECT_EQ(r.g.engine.store().getFloat(keys::jant), 2.5f);
}

TEST(JantDeistirTest, ObjectInTwoGroupsEndsAsTheLaterGroupSays) {
  // Groups are handled in order. For style 1, group 1 shows the shared object and group 4 then
  // hides it; for style 4, group 4 has the last word and shows it.
  for (float style : {1.0f, 4.0f}) {
    Rims r([style](engine::PrefStore& st) { st.setFloat(keys::jant, style); },
           [](Scene& s, game::JantDeistir& j) {
             auto& shared = s.createObject("shared");
             j.jantler[1].push_back(&shared);
             j.jantler[4].push_back(&shared);
           });
    r.g.frames(1);
    EXPECT_EQ(r.g.object("shared").activeSelf(), style == 4.0f) << style;
  }
}

// Marks "jant" as an integer whenever its object is switched, after noting whether the last
// thing written there was the style (a float).
struct SwitchProbe : engine::Script {
  std::vector<bool> sawStyle;
  void onEnable() override { note(); }
  void onDisable() override { note(); }
  void note() {
    auto v = store().find(keys::jant);
    // The type is the signal: the script writes floats, the probe leaves an integer.
    sawStyle.push_back(v && engine::typeOf(*v) == engine::PrefType::Float);
    store().setInt(keys::jant, -1);
  }
};

TEST(JantDeistirTest, RefreshStoresTheStyleAfterEverySwitch) {
  SwitchProbe* probes[2] = {};
  Rims r({}, [&probes](Scene& s, game::JantDeistir& j) {
    for (int i = 0; i < 2; ++i) {
      auto& o = s.createObject("probe" + std::to_string(i));
      probes[i] = &o.addComponent<SwitchProbe>();
      j.jantler[2].push_back(&o);
    }
  });
  r.g.frames(1);  // start hides group 2, probes included
  r.rims->Butn2();
  // Drops the notes from loading and the first refresh, so that only the switch-on in the next
  // frame is counted.
  for (SwitchProbe* p : probes) p->sawStyle.clear();
  r.g.frames(1);
  // Each probe's mark was overwritten by the style before the next object was switched.
  ASSERT_EQ(probes[1]->sawStyle.size(), 1u);
  // Probe 0 leaves the integer -1 when it is switched on. Probe 1 sees a float only if the style
  // was written in between; one write at the end of the refresh would fail here. Probe 0's own
  // note proves nothing, as the button had just stored a float.
  EXPECT_TRUE(probes[1]->sawStyle[0]);
  auto v = r.g.engine.store().find(keys::jant);
  ASSERT_TRUE(v && engine::typeOf(*v) == engine::PrefType::Float);
  EXPECT_EQ(std::get<float>(*v), 2.0f);
}

TEST(JantDeistirTest, EmptyGroupsStoreNothing) {
  Rims r([](engine::PrefStore& st) { st.setFloat(keys::jant, 3); },
         [](Scene&, game::JantDeistir& j) {
           for (auto& group : j.jantler) group.clear();
         });
  // Style 3 was seeded as a float, so an integer 7 that survives two frames shows that no write
  // took place.
  r.g.engine.store().setInt(keys::jant, 7);  // a marker the refresh would replace
  r.g.frames(2);
  EXPECT_EQ(r.g.engine.store().getInt(keys::jant), 7);
}

}  // namespace
