/*
 * Checks how the picker turns a stored slot number into the one visible object, and how aracSec
 * turns the visible objects back into a stored number. Picker builds twenty named slots and runs
 * one frame, so the stored value has been applied before a test looks. Tests then set visibility
 * with showOnly, call aracSec and read both the store and secilik.
 */
#include "game/garage/selectCar.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/state/keys.hpp"
#include "support/test_game.hpp"

namespace {

using engine::Scene;
namespace keys = game::keys;

// A picker whose slots hold objects named as they expect; `tune` adjusts the picker after
// the build (flags, names, parents).
struct Picker {
  explicit Picker(std::function<void(engine::PrefStore&)> prefs = {},
                  std::function<void(Scene&, game::selectCar&)> tune = {})
      : g([this, prefs, tune](Scene& s) {
          if (prefs) prefs(s.store());
          picker = &s.createObject("picker").addComponent<game::selectCar>();
          for (int k = 0; k < 20; ++k)
            picker->cad[k] = &s.createObject(std::string(game::selectCar::kSlotNames[k]));
          if (tune) tune(s, *picker);
        }) {
    g.frames(1);
  }
  // Slots count from 1 here and in the store, while cad and obj count from 0: slot 9 is cad[8] and
  // obj[8].
  bool shown(int k) { return picker->cad[k - 1]->activeSelf(); }
  void showOnly(std::initializer_list<int> ks) {
    for (int k = 1; k <= 20; ++k) picker->cad[k - 1]->setActive(false);
    for (int k : ks) picker->cad[k - 1]->setActive(true);
  }
  engine::PrefStore& store() { return g.engine.store(); }

  game::selectCar* picker = nullptr;
  testing_support::TestGame g;
};

TEST(SelectCarTest, NothingStoredTouchesNothing) {
  Picker p;
  EXPECT_EQ(p.picker->secilik, 0);
  for (int k = 1; k <= 20; ++k) EXPECT_TRUE(p.shown(k));
}

TEST(SelectCarTest, StoredSlotShowsAlone) {
  for (int stored = 1; stored <= 20; ++stored) {
    Picker p([stored](engine::PrefStore& st) { st.setInt(keys::secildim, stored); });
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(p.shown(k), k == stored) << stored << " " << k;
  }
}

TEST(SelectCarTest, StoredValueOutsideTheSlotsTouchesNothing) {
  for (int stored : {21, -3}) {
    Picker p([stored](engine::PrefStore& st) { st.setInt(keys::secildim, stored); });
    EXPECT_EQ(p.picker->secilik, stored);
    for (int k = 1; k <= 20; ++k) EXPECT_TRUE(p.shown(k)) << stored << " " << k;
  }
}

TEST(SelectCarTest, OnlySelectableSlotsAreChosen) {
  Picker p;
  p.showOnly({9});  // "1-Ford", not selectable by default
  p.picker->aracSec();
  EXPECT_FALSE(p.store().find(keys::secildim).has_value());
  // Slot 9 needs this flag before aracSec accepts it; slot 1 below is accepted without the test
  // setting one.
  p.picker->obj[8] = 1;
  p.picker->aracSec();
  EXPECT_EQ(p.store().getInt(keys::secildim), 9);
  p.showOnly({1});
  p.picker->aracSec();
  EXPECT_EQ(p.store().getInt(keys::secildim), 1);
  EXPECT_EQ(p.picker->secilik, 1);
}

TEST(SelectCarTest, SlotsUnderInactiveParentsOrWithOtherNamesAreSkipped) {
  // Slot 1 is still active itself and only its parent is off, so checking its own flag would
  // wrongly choose it. Slot 2 is flagged selectable and visible but has the wrong name.
  Picker p({}, [](Scene& s, game::selectCar& c) {
    auto& parent = s.createObject("shelf");
    c.cad[0]->transform().setParent(&parent.transform());
    parent.setActive(false);
    c.obj[1] = 1;
    c.cad[1]->setName("18-mercedes");
  });
  p.picker->aracSec();
  EXPECT_FALSE(p.store().find(keys::secildim).has_value());
}

TEST(SelectCarTest, HighestQualifyingSlotWins) {
  // Slots 3 and 12 both qualify, and 12 must be stored.
  Picker p({}, [](Scene&, game::selectCar& c) { c.obj[2] = c.obj[11] = 1; });
  p.showOnly({3, 12});
  p.picker->aracSec();
  EXPECT_EQ(p.store().getInt(keys::secildim), 12);
  EXPECT_EQ(p.picker->secilik, 12);
}

}  // namespace
