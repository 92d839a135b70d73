/*
 * Follows a player's name from the entry form into the store and on to the label in the menu.
 * Names are kept as User0, User1 and so on, with UsersCount holding how many there are; giris
 * appends to them and prefsIsim shows the one at UsersCount - 1. With a count above zero, giris
 * skips the form and loads scene "1" by itself. Tests that need stored values at the start write
 * them first and then reload scene 0.
 */
#include "game/menu/giris.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/menu/prefsIsim.hpp"
#include "platform/ui/ui.hpp"
#include "support/test_game.hpp"

namespace {

using testing_support::TestGame;

// The entry scene (form, loading screen, wheel) and a menu "1" with a name label.
void buildEntry(engine::Scene& s) {
  auto& field = s.createObject("NameField").addComponent<engine::InputField>();
  auto& password = s.createObject("Password").addComponent<engine::InputField>();
  auto& loading = s.createObject("Loading");
  auto& wheel = s.createObject("Wheel");
  auto& g = s.createObject("giris").addComponent<game::giris>();
  g.Username_textBox = &field;
  g.Password_textBox = &password;
  g.loadingSecreen = &loading;
  g.well = &wheel;
}

void buildMenu(engine::Scene& s) {
  auto& label = s.createObject("PlayerName").addComponent<engine::Text>();
  label.text = "scene text";
  s.createObject("label").addComponent<game::prefsIsim>().ismi = &label;
}

struct EntryGame {
  TestGame g{{{"entry", buildEntry}, {"1", buildMenu}}};
  engine::PrefStore& store() { return g.engine.store(); }
  std::string active() { return g.engine.scenes().activeSceneName(); }
  // Works only while the entry scene is loaded, since both objects belong to it.
  void confirm(const std::string& name) {
    g.object("NameField").getComponent<engine::InputField>()->text = name;
    g.object("giris").getComponent<game::giris>()->SaveUserName();
  }
  std::string label() { return g.object("PlayerName").getComponent<engine::Text>()->text; }
};

TEST(giris, FirstStartKeepsTheFormAndStoresTheConfirmedName) {
  EntryGame e;
  e.g.frames(3);
  EXPECT_EQ(e.active(), "entry");
  EXPECT_FALSE(e.g.object("Loading").activeSelf());
  e.confirm("Deniz");
  e.g.frames(1);
  EXPECT_EQ(e.store().getString("User0"), "Deniz");
  EXPECT_EQ(e.store().getInt("UsersCount"), 1);
  ASSERT_EQ(e.active(), "1");
  e.g.frames(1);
  EXPECT_EQ(e.label(), "Deniz");
}

TEST(giris, LaterStartShowsTheLoadingScreenAndGoesStraightToTheMenu) {
  EntryGame e;
  e.store().setInt("UsersCount", 1);
  e.store().setString("User0", "Deniz");
  // The store could be filled only after the game was created, so the entry scene is loaded again
  // to make its start see the count.
  e.g.engine.loadSceneNow(0);
  e.g.frames(1);  // start: loading screen on, "1" requested
  EXPECT_TRUE(e.g.object("Loading").activeSelf());
  e.g.frames(1);
  ASSERT_EQ(e.active(), "1");
  e.g.frames(1);
  EXPECT_EQ(e.label(), "Deniz");
}

TEST(giris, HugeStoredCountStillGoesStraightToTheMenu) {
  EntryGame e;
  // The largest int: adding 1 to it would overflow, and visiting each name up to it would take
  // some two billion steps. The label has to go directly to index INT_MAX - 1.
  e.store().setInt("UsersCount", INT_MAX);
  e.store().setString("User" + std::to_string(INT_MAX - 1), "last");
  e.g.engine.loadSceneNow(0);
  e.g.frames(1);
  EXPECT_TRUE(e.g.object("Loading").activeSelf());
  e.g.frames(2);
  ASSERT_EQ(e.active(), "1");
  EXPECT_EQ(e.label(), "last");
}

TEST(giris, NamesAreStoredExactlyAsTyped) {
  for (std::string typed :
       {std::string(), std::string("  Ali  "), std::string("ほのか"), std::string("a\"b';--")}) {
    EntryGame e;
    e.g.frames(1);
    e.confirm(typed);
    auto v = e.store().find("User0");
    ASSERT_TRUE(v.has_value()) << "the empty name is stored too";
    // std::get throws if the entry holds another type, so this also checks that a string was
    // stored.
    EXPECT_EQ(std::get<std::string>(*v), typed);
    e.g.frames(2);
    EXPECT_EQ(e.label(), typed);
  }
}

TEST(giris, TwoConfirmationsBeforeTheMenuLoadsAppendTwoNames) {
  EntryGame e;
  e.g.frames(1);
  // No frame runs between the two calls, so the entry scene is still there for the second. The
  // count goes from 0 to 2 and the label shows User1.
  e.confirm("first");
  e.confirm("second");
  e.g.frames(2);
  EXPECT_EQ(e.store().getString("User0"), "first");
  EXPECT_EQ(e.store().getString("User1"), "second");
  EXPECT_EQ(e.store().getInt("UsersCount"), 2);
  EXPECT_EQ(e.label(), "second");
}

TEST(giris, WheelTurnsBackwardsAboutItsForwardAxisWithOrWithoutTheLoadingScreen) {
  for (bool later : {false, true}) {
    SCOPED_TRACE(later);
    // Only the entry scene, so a later start's load of "1" fails and the wheel keeps turning.
    TestGame g(buildEntry);
    if (later) {
      g.engine.store().setInt("UsersCount", 1);
      g.engine.loadSceneNow(0);
    }
    g.frames(30, 1.0 / 60.0);  // half a second: -45 degrees
    EXPECT_EQ(g.object("Loading").activeSelf(), later);
    engine::Quat expected = engine::angleAxis(-45.0f, engine::kForward);
    engine::Quat q = g.object("Wheel").transform().rotation();
    // A quaternion and its negative describe the same rotation, hence the absolute value; 1 means
    // equal.
    EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-4f);
  }
}

TEST(prefsIsim, LabelShowsTheHighestIndexName) {
  struct Case {
    int count;
    const char* shown;
  };
  // A count of zero or less leaves the label's text alone. A count of 1 shows u0 although later
  // names are stored too, so the count decides, not the entries present.
  for (Case c : {Case{0, "scene text"}, Case{-3, "scene text"}, Case{1, "u0"}, Case{3, "u2"},
                 Case{INT_MAX, "last"}}) {
    SCOPED_TRACE(c.count);
    TestGame g(buildMenu);
    auto& st = g.engine.store();
    st.setInt("UsersCount", c.count);
    for (int i = 0; i < 3; ++i) st.setString("User" + std::to_string(i), "u" + std::to_string(i));
    st.setString("User" + std::to_string(INT_MAX - 1), "last");
    g.engine.loadSceneNow(0);
    g.frames(1);
    EXPECT_EQ(g.object("PlayerName").getComponent<engine::Text>()->text, c.shown);
    if (c.count > 0) {
      EXPECT_TRUE(g.engine.log().contains(c.shown));
    }
  }
}

// A count of 2 points to User1, which is not stored. The label becomes empty; it neither falls
// back to User0 nor keeps the scene's text.
TEST(prefsIsim, CountWithoutItsNameShowsEmpty) {
  TestGame g(buildMenu);
  g.engine.store().setInt("UsersCount", 2);
  g.engine.store().setString("User0", "only");
  g.engine.loadSceneNow(0);
  g.frames(1);
  EXPECT_EQ(g.object("PlayerName").getComponent<engine::Text>()->text, "");
}

}  // namespace
