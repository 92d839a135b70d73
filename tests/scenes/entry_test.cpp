/*
 * Plays the entry scene through both kinds of start: with no user stored, a typed or empty name is
 * confirmed, and with one stored, the loading screen leads on to the menu. Scene "1" holds a
 * single object, so arrival is judged by the active scene's name. Frames are run between input and
 * check, because the game acts on them frame by frame.
 */
#include "scenes/entry.hpp"

#include <gtest/gtest.h>

#include "platform/ui/ui.hpp"
#include "support/test_game.hpp"

namespace {

using testing_support::TestGame;

struct EntryScene {
  TestGame g{
      {{"entry", scenes::buildEntry}, {"1", [](engine::Scene& s) { s.createObject("menu"); }}}};
  // A press and release over the object's rect, as a player's tap.
  void tap(const char* name) {
    auto* rt = g.object(name).getComponent<engine::RectTransform>();
    engine::Vec2 p = engine::UiSystem::canvasToScreen(rt->rect().center(), g.engine.screen());
    g.engine.input().pointerMove(p);
    g.engine.input().pointerButton(0, true);
    g.frames(1);
    g.engine.input().pointerButton(0, false);
    g.frames(1);
  }
  std::string active() { return g.engine.scenes().activeSceneName(); }
};

TEST(EntryScene, FirstStartTakesATypedNameUpToTheLimitAndOpensTheMenu) {
  EntryScene e;
  e.g.frames(1);
  EXPECT_FALSE(e.g.object("LoadingScreen").activeSelf());
  EXPECT_TRUE(e.g.object("NameForm").activeInHierarchy());
  auto* field = e.g.object("NameField").getComponent<engine::InputField>();
  EXPECT_EQ(field->characterLimit, scenes::kNameLimit);
  EXPECT_FALSE(field->placeholder.empty());
  e.tap("NameField");
  e.g.engine.input().text("Gökçe Yıldırım-Öztürk");  // 21 characters
  e.g.frames(1);
  // The limit counts characters, not bytes: the 21 typed are cut to 16, which take 22 bytes in
  // UTF-8.
  EXPECT_EQ(field->text, "Gökçe Yıldırım-Ö");
  e.tap("NameConfirm");
  e.g.frames(1);
  EXPECT_EQ(e.active(), "1");
  EXPECT_EQ(e.g.engine.store().getString("User0"), "Gökçe Yıldırım-Ö");
  EXPECT_EQ(e.g.engine.store().getInt("UsersCount"), 1);
}

TEST(EntryScene, ConfirmingAnEmptyFieldStoresTheEmptyName) {
  EntryScene e;
  e.g.frames(1);
  e.tap("NameConfirm");
  e.g.frames(1);
  EXPECT_EQ(e.active(), "1");
  ASSERT_TRUE(e.g.engine.store().find("User0").has_value());
  EXPECT_EQ(e.g.engine.store().getString("User0"), "");
}

TEST(EntryScene, LaterStartShowsLoadingAndGoesToTheMenu) {
  EntryScene e;
  e.g.engine.store().setInt("UsersCount", 1);
  // Loads the entry scene, index 0 of the list, after the count is stored, so that it starts as
  // for a returning player.
  e.g.engine.loadSceneNow(0);
  e.g.frames(1);
  EXPECT_TRUE(e.g.object("LoadingScreen").activeSelf());
  e.g.frames(1);
  EXPECT_EQ(e.active(), "1");
}

}  // namespace
