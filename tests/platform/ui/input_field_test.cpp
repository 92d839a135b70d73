// The UI keeps its own list of input fields to find the focus; it must follow the scene. Typed
// text is read as strict UTF-8.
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

TEST(UiInputField, MalformedTypedBytesComeInAsReplacementsAndBackspaceTakesOneCodePoint) {
  TestGame g(
      [](Scene& s) { s.createObject("name").addComponent<InputField>().characterLimit = 4; });
  auto& f = *g.object("name").getComponent<InputField>();
  f.type("a\xFF\xE3\x81");  // a stray byte, then a cut-short sequence
  EXPECT_EQ(f.text, "a\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(f.length(), 4);
  f.type("z");  // at the limit
  EXPECT_EQ(f.length(), 4);
  f.backspace();
  EXPECT_EQ(f.text, "a\uFFFD\uFFFD");
  f.text = "ö😀";
  f.backspace();
  EXPECT_EQ(f.text, "ö");
}
