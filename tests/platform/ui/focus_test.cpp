// The UI keeps its own list of input fields to find the focus; it must follow the scene.
#include <gtest/gtest.h>

#include "platform/ui/ui.hpp"
#include "support/test_game.hpp"

using namespace engine;
using testing_support::TestGame;

TEST(UiFocus, FollowsFieldsAsTheyComeGoAndSwitchOff) {
  TestGame g({{"form",
               [](Scene& s) {
                 for (const char* n : {"first", "second"}) {
                   GameObject& o = s.createObject(n);
                   o.addComponent<RectTransform>().place({0, 0}, {0, 0}, {100, 50});
                   o.addComponent<InputField>();
                 }
               }},
              {"empty", [](Scene&) {}}});
  UiSystem& ui = g.engine.ui();
  auto field = [&](const char* n) { return g.object(n).getComponent<InputField>(); };
  EXPECT_EQ(ui.focusedField(g.scene()), nullptr);
  field("second")->focused = true;
  EXPECT_EQ(ui.focusedField(g.scene()), field("second"));
  field("first")->focused = true;  // two at once: the first in creation order
  EXPECT_EQ(ui.focusedField(g.scene()), field("first"));
  field("first")->setEnabled(false);
  EXPECT_EQ(ui.focusedField(g.scene()), field("second"));
  g.object("second").setActive(false);
  EXPECT_EQ(ui.focusedField(g.scene()), nullptr);

  // A field added later, then destroyed.
  GameObject& late = g.scene().createObject("late");
  late.addComponent<InputField>().focused = true;
  EXPECT_EQ(ui.focusedField(g.scene()), late.getComponent<InputField>());
  g.scene().destroy(late);
  g.frames(1);
  EXPECT_EQ(ui.focusedField(g.scene()), nullptr);

  // A new scene starts with none, and the old scene's fields are gone from the list.
  g.engine.loadSceneNow("empty");
  EXPECT_EQ(ui.focusedField(g.scene()), nullptr);
}
