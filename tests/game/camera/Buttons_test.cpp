/*
 * Checks that a click on a button with a Buttons component gives its Mat to the objects listed in
 * PaintObject. Clicks are queued on the UI and take effect when the next frame runs, so each one
 * is followed by a frame before the materials are read.
 */
#include "game/camera/Buttons.hpp"

#include <gtest/gtest.h>

#include "platform/ui/ui.hpp"
#include "support/test_game.hpp"

namespace {

using engine::MeshRenderer;

TEST(ButtonsTest, EachClickPaintsEveryListedObject) {
  auto red = engine::makeMaterial("red", {1, 0, 0, 1});
  auto grey = engine::makeMaterial("grey", {0.5f, 0.5f, 0.5f, 1});
  game::Buttons* b = nullptr;
  game::Buttons* empty = nullptr;
  testing_support::TestGame g([&](engine::Scene& s) {
    auto& btn = s.createObject("PaintRed");
    btn.addComponent<engine::Button>();
    b = &btn.addComponent<game::Buttons>();
    b->Mat = red;
    for (const char* n : {"Body", "Door"}) {
      auto& o = s.createObject(n);
      o.addComponent<MeshRenderer>().setMaterial(grey);
      b->PaintObject.push_back(&o.transform());
    }
    b->PaintObject.push_back(&s.createObject("Empty").transform());  // no renderer: skipped
    auto& other = s.createObject("PaintNone");
    other.addComponent<engine::Button>();
    empty = &other.addComponent<game::Buttons>();
    empty->Mat = red;
  });
  g.frames(1);
  // Compares the shared material pointer itself, so an equal-looking copy would not pass.
  auto mat = [&](const char* n) {
    return g.object(n).getComponent<MeshRenderer>()->sharedMaterial();
  };

  // A button with an empty list must paint nothing, although its Mat is set.
  g.engine.ui().queueClick(*g.object("PaintNone").getComponent<engine::Button>());
  g.frames(1);
  EXPECT_EQ(mat("Body"), grey);
  EXPECT_EQ(mat("Door"), grey);

  auto& button = *g.object("PaintRed").getComponent<engine::Button>();
  // One listener after the start frame: a click runs the painting once.
  EXPECT_EQ(button.listenerCount(), 1u);
  g.engine.ui().queueClick(button);
  g.frames(1);
  EXPECT_EQ(mat("Body"), red);
  EXPECT_EQ(mat("Door"), red);

  // Repainting one object by hand shows that a later click applies the material again, and leaves
  // the already red Body red.
  g.object("Door").getComponent<MeshRenderer>()->setMaterial(grey);
  g.engine.ui().queueClick(button);
  g.frames(1);
  EXPECT_EQ(mat("Door"), red);
  EXPECT_EQ(mat("Body"), red);
}

}  // namespace
