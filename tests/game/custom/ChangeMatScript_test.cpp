/*
 * Checks the body paint script: a finish picked by index shows on the next frame, and is saved
 * under a key when the vehicle object's name has one. The fixture also holds a tagged camera with
 * its orbit script, which the paint script can stop and restart. Each test changes the script or
 * the store, advances a frame and reads the name of the material on the renderer. A scene reload
 * over the same store shows what was saved.
 */
#include "game/custom/ChangeMatScript.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/camera/cameraRotation.hpp"
#include "game/state/keys.hpp"
#include "support/test_game.hpp"

namespace {

using engine::Scene;
namespace keys = game::keys;

// A body with four finishes "m0".."m3", its vehicle object named `bodyName`, and the garage
// camera with its orbit script.
struct Body {
  // The fixture never assigns `kamera`; the script has to find the camera itself, which a later
  // test checks.
  explicit Body(std::string bodyName, int sceneIndex = 0)
      : g([this, bodyName, sceneIndex](Scene& s) {
          auto& cam = s.createObject("garageCamera");
          cam.setTag("MainCamera");
          cam.addComponent<engine::Camera>();
          cam.addComponent<game::cameraRotation>();
          auto& b = s.createObject("body");
          b.addComponent<engine::MeshRenderer>();
          paint = &b.addComponent<game::ChangeMatScript>();
          paint->coloruim = sceneIndex;
          for (int i = 0; i < 4; ++i)
            paint->matRed.push_back(engine::makeMaterial("m" + std::to_string(i), {1, 1, 1, 1}));
          paint->Bodys = &s.createObject(bodyName);
        }) {
    g.frames(1);
  }
  // Only the store carries over. The script belongs to the newly built scene, so the pointer is
  // renewed before the frame that applies the finish.
  void restart() {
    g.engine.loadSceneNow(0);
    paint = g.object("body").getComponent<game::ChangeMatScript>();
    g.frames(1);
  }
  std::string shown() {
    auto& m = g.object("body").getComponent<engine::MeshRenderer>()->sharedMaterial();
    return m ? m->name : "";
  }

  game::ChangeMatScript* paint = nullptr;
  testing_support::TestGame g;
};

struct BodyCase {
  const char* name;
  std::optional<int> key;  // the Coloruim number, none for a name without a key
};

class ChangeMatKeyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(ChangeMatKeyTest, StoresAndLoadsUnderTheKeyOfItsName) {
  const BodyCase c = GetParam();
  Body b(c.name, 1);
  // With scene index 1, "m0" shows that the value came from the empty store and "m1" that no key
  // was read.
  EXPECT_EQ(b.shown(), c.key ? "m0" : "m1") << "a name with a key loads it";
  const std::string before = b.shown();
  b.paint->colorized(3);
  EXPECT_EQ(b.shown(), before) << "the new finish shows from the next frame";
  b.g.frames(1);
  EXPECT_EQ(b.shown(), "m3");

  const auto stored = b.g.engine.store().entries();
  if (c.key) {
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, keys::Coloruim(*c.key));
    EXPECT_EQ(b.g.engine.store().getInt(keys::Coloruim(*c.key)), 3);
  } else {
    // A name without a key still changes the finish on screen, but nothing is written, so the
    // restart goes back to the scene's 1.
    EXPECT_TRUE(stored.empty());
  }
  b.restart();
  EXPECT_EQ(b.shown(), c.key ? "m3" : "m1");
}

// Body1 to Body20 map to 0 to 19. Body0 and Body21 sit just outside, and the prefix must match
// exactly, capital included.
INSTANTIATE_TEST_SUITE_P(Names, ChangeMatKeyTest,
                         ::testing::Values(BodyCase{"Body1", 0}, BodyCase{"Body6", 5},
                                           BodyCase{"Body20", 19}, BodyCase{"Body0", {}},
                                           BodyCase{"Body21", {}}, BodyCase{"body6", {}},
                                           BodyCase{"well6", {}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ChangeMatScriptTest, MaterialIsSetAgainEveryFrame) {
  Body b("Body2");
  auto* r = b.g.object("body").getComponent<engine::MeshRenderer>();
  // A material put on the renderer by other code lasts only until the script's next frame.
  r->setMaterial(engine::makeMaterial("other", {0, 0, 0, 1}));
  b.g.frames(1);
  EXPECT_EQ(b.shown(), "m0");
}

TEST(ChangeMatScriptTest, IndexOutsideTheFinishesKeepsTheOneOnShow) {
  Body b("Body4");
  b.paint->colorized(2);
  b.g.frames(1);
  // The list holds indices 0 to 3, so these are one past it, far past it and below it.
  for (int bad : {4, 100, -1}) {
    b.paint->colorized(bad);
    b.g.frames(1);
    EXPECT_EQ(b.shown(), "m2") << bad;
  }
  // A stored index outside the list, from a hand-edited save.
  b.g.engine.store().setInt(keys::Coloruim(3), 7);
  // Body4 reads number 3, where the 7 was just written. The fresh renderer has no material, so an
  // index that is skipped leaves it bare.
  b.restart();
  EXPECT_EQ(b.paint->coloruim, 7);
  EXPECT_EQ(b.shown(), "") << "no finish is read past the list";
}

TEST(ChangeMatScriptTest, CameraStopsAndRestarts) {
  Body b("Body1");
  auto* orbit = b.g.object("garageCamera").getComponent<game::cameraRotation>();
  EXPECT_EQ(b.paint->kamera, &b.g.object("garageCamera"));
  b.paint->kamerDurdur();
  EXPECT_FALSE(orbit->enabled());
  b.paint->kamerAc();
  EXPECT_TRUE(orbit->enabled());
  // At speed 4 a quarter-screen drag turns 0.25 x 4 = 1 degree a frame, the orbit script's default
  // rate.
  EXPECT_EQ(orbit->turnSpeed, 4.0f);
}

TEST(ChangeMatScriptTest, NoCameraInTheSceneIsHarmless) {
  Body b("Body1");
  // Cleared after the fixture's first frame, by when the script has already looked for the camera.
  // The test passes if both calls return.
  b.paint->kamera = nullptr;
  b.paint->kamerDurdur();
  b.paint->kamerAc();
  SUCCEED();
}

}  // namespace
