/*
 * Drives the UI and its input through simulated pointer, key, text and touch events, then checks
 * which listener ran or what state resulted. Most tests build a small scene, feed events to the
 * engine's input and run a frame so that the UI acts on them; results are read only after that
 * frame. The letterbox test calls the coordinate mapping directly, and the snapshot test steps a
 * bare Input by hand with readFrame.
 */
#include "platform/ui/ui.hpp"

#include <gtest/gtest.h>

#include "support/test_game.hpp"

using namespace engine;
using testing_support::TestGame;

namespace {
GameObject& rect(Scene& s, const std::string& name, Vec2 pos, Vec2 size,
                 GameObject* parent = nullptr) {
  GameObject& o = s.createObject(name, parent);
  o.addComponent<RectTransform>().place({0, 0}, pos, size);
  // With anchor and pivot both at zero, pos is the rectangle's low corner: {100, 100} sized {200,
  // 100} covers x 100 to 300 and y 100 to 200. The tap points below rely on this.
  o.getComponent<RectTransform>()->pivot = {0, 0};
  return o;
}
}  // namespace

TEST(Ui, ClickIsPressAndReleaseOverTheSameTopmostButton) {
  // Declared before the game so that they outlive the listeners, which hold references to them.
  int a = 0, b = 0;
  TestGame g([&](Scene& s) {
    rect(s, "a", {100, 100}, {200, 100}).addComponent<Button>().addListener([&] { ++a; });
    // b overlaps a's right half and is drawn later, so it is on top there.
    rect(s, "b", {200, 100}, {200, 100}).addComponent<Button>().addListener([&] { ++b; });
  });
  auto& in = g.engine.input();
  auto tap = [&](Vec2 p) {
    in.pointerMove(p);
    in.pointerButton(0, true);
    // Press and release each get their own frame, so the UI handles the press before the release
    // arrives.
    g.frames(1);
    in.pointerButton(0, false);
    g.frames(1);
  };
  tap({150, 150});
  EXPECT_EQ(a, 1);
  tap({250, 150});
  EXPECT_EQ(b, 1);
  EXPECT_EQ(a, 1);
  // Press on a, release on b: no click.
  in.pointerMove({150, 150});
  in.pointerButton(0, true);
  g.frames(1);
  in.pointerMove({350, 150});
  in.pointerButton(0, false);
  g.frames(1);
  EXPECT_EQ(a + b, 2);
  // An inactive button takes no click; what is below it does.
  g.object("b").setActive(false);
  // x 250 lies in both rectangles, so this tap, which went to b before, now raises a to 2.
  tap({250, 150});
  EXPECT_EQ(a, 2);
}

TEST(Ui, LetterboxMapsTheReferenceCanvas) {
  Screen wide{2560, 720};  // twice as wide: bars left and right
  // Height limits the scale to 1, so the 1280-wide canvas leaves 2560 - 1280 = 1280 pixels, a
  // 640-pixel bar on each side. Screen x 640 is therefore canvas x 0.
  EXPECT_FLOAT_EQ(UiSystem::canvasScale(wide), 1.0f);
  Vec2 c = UiSystem::screenToCanvas({640, 0}, wide);
  EXPECT_FLOAT_EQ(c.x, 0);
  Screen big{2560, 1440};
  // The scale is 2 with no bars: 1280 / 2 = 640 and 720 / 2 = 360.
  c = UiSystem::screenToCanvas({1280, 720}, big);
  EXPECT_FLOAT_EQ(c.x, 640);
  EXPECT_FLOAT_EQ(c.y, 360);
  Vec2 back = UiSystem::canvasToScreen(c, big);
  EXPECT_FLOAT_EQ(back.x, 1280);
}

TEST(Ui, InputFieldTakesTypedTextWithinItsLimitInCharacters) {
  TestGame g([](Scene& s) {
    auto& f = rect(s, "name", {0, 0}, {300, 60}).addComponent<InputField>();
    f.characterLimit = 4;
  });
  auto& f = *g.object("name").getComponent<InputField>();
  auto& in = g.engine.input();
  in.pointerMove({10, 10});
  in.pointerButton(0, true);
  g.frames(1);
  in.pointerButton(0, false);
  // The press frame has already given the field focus. Five characters arrive for a limit of four,
  // so the last one is dropped; counting bytes would cut sooner, as each kana takes three in
  // UTF-8.
  in.text("ほのか!!");
  g.frames(1);
  EXPECT_TRUE(f.focused);
  EXPECT_EQ(f.text, "ほのか!");
  EXPECT_EQ(f.length(), 4);
  in.key(Key::Backspace, true);
  g.frames(1);
  EXPECT_EQ(f.text, "ほのか");
  // There is room for one more character here, so it is not the limit that keeps these control
  // characters out.
  f.type("\n\t");
  EXPECT_EQ(f.text, "ほのか");
}

TEST(Input, SnapshotAxesTouchAndFire1) {
  Input in;
  in.pointerMove({100, 100});
  // Sets the starting position, so the next snapshot's movement is {30, -10}, which the axes
  // report at a tenth: 3 and -1.
  in.readFrame();
  in.pointerMove({130, 90});
  in.scroll(2);
  in.key(Key::LeftCtrl, true);
  in.readFrame();
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), -1.0f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_TRUE(in.getButtonDown("Fire1"));
  // No new events: the held key still counts as down, but its press edge and the pointer movement
  // last one snapshot only.
  in.readFrame();
  EXPECT_TRUE(in.getButton("Fire1"));
  EXPECT_FALSE(in.getButtonDown("Fire1"));
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0.0f);
  // The first finger drives the pointer and button 0.
  in.key(Key::LeftCtrl, false);
  in.touch(5, {400, 300}, true);
  in.touch(6, {10, 10}, true);
  in.readFrame();
  EXPECT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(in.getMouseButtonDown(0));
  EXPECT_EQ(in.mousePosition(), Vec2(400, 300));
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0.0f);  // landing is not a drag
  in.touch(5, {410, 300}, true);
  in.readFrame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.getTouch(0).deltaPosition, Vec2(10, 0));
  in.touch(5, {410, 300}, false);
  in.readFrame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(in.getMouseButtonUp(0));
  // A lifted finger stays listed as Ended for one snapshot. Once it drops out, finger 6 moves to
  // index 0, since getTouch takes an index and not a finger id.
  in.readFrame();
  EXPECT_EQ(in.touchCount(), 1);  // finger 6 stays
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
}

TEST(Ui, AModalPanelTakesEveryPressFromWhatIsOutsideIt) {
  int behind = 0, onTop = 0, inDialog = 0;
  TestGame g([&](Scene& s) {
    rect(s, "behind", {100, 100}, {200, 100}).addComponent<Button>().addListener([&] { ++behind; });
    GameObject& dialog = rect(s, "dialog", {600, 300}, {300, 200});
    dialog.addComponent<Image>().modal = true;
    rect(s, "ok", {0, 0}, {100, 50}, &dialog).addComponent<Button>().addListener([&] {
      ++inDialog;
    });
    // Drawn after the dialog and outside it: above it on screen, yet still behind it for presses.
    rect(s, "later", {1000, 600}, {100, 50}).addComponent<Button>().addListener([&] { ++onTop; });
  });
  auto& in = g.engine.input();
  auto tap = [&](Vec2 p) {
    in.pointerMove(p);
    in.pointerButton(0, true);
    g.frames(1);
    in.pointerButton(0, false);
    g.frames(1);
  };
  auto queued = [&](const char* name) {
    // Clicks the button without a pointer position; the modal panel must block this route too.
    g.engine.ui().queueClick(*g.object(name).getComponent<Button>());
    g.frames(1);
  };
  tap({150, 150});
  tap({1050, 620});
  queued("behind");
  queued("later");
  EXPECT_EQ(behind + onTop, 0);
  // Inside "ok", which is placed relative to its parent and so covers x 600 to 700 and y 300 to
  // 350. The tap and the queued click count once each.
  tap({650, 320});
  queued("ok");
  EXPECT_EQ(inDialog, 2);
  // The dialog closed: everything takes presses again.
  g.object("dialog").setActive(false);
  tap({150, 150});
  queued("later");
  EXPECT_EQ(behind, 1);
  EXPECT_EQ(onTop, 1);
}
