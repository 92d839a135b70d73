// scoreT, AIcolor, trigger and buttonSound.
#include <gtest/gtest.h>

#include <array>

#include "game/race/AIcolor.hpp"
#include "game/race/buttonSound.hpp"
#include "game/race/scoreT.hpp"
#include "game/race/trigger.hpp"
#include "game/state/keys.hpp"
#include "platform/audio/audio.hpp"
#include "platform/render/render.hpp"
#include "platform/ui/ui.hpp"
#include "support/test_game.hpp"

namespace {

using engine::GameObject;
using engine::Scene;
using testing_support::TestGame;
namespace keys = game::keys;

// The text sits on a child of "score", so the script has to search below that object. The "?"
// differs from any balance shown, which proves the label was written.
void scoreScene(Scene& s) {
  GameObject& holder = s.createObject("score");
  GameObject& inner = s.createObject("label", &holder);
  inner.addComponent<engine::Text>().text = "?";
  s.createObject("shower").addComponent<game::scoreT>();
}

TEST(scoreT, ShowsTheBalanceOnceFromTheLabelUnderScore) {
  TestGame g(scoreScene);
  g.engine.store().setFloat(keys::scor, 1350);
  g.frames(1);
  auto& text = *g.object("label").getComponent<engine::Text>();
  EXPECT_EQ(text.text, "1350");
  // The balance is read once at start, so a change made later must not reach the label.
  g.engine.store().setFloat(keys::scor, 5);
  g.frames(3);
  EXPECT_EQ(text.text, "1350");

  // With no balance stored the label shows 0 and not the "?" of the scene.
  TestGame fresh(scoreScene);
  fresh.frames(1);
  EXPECT_EQ(fresh.object("label").getComponent<engine::Text>()->text, "0");

  TestGame none([](Scene& s) { s.createObject("shower").addComponent<game::scoreT>(); });
  none.frames(2);  // no "score" object: nothing to show, nothing breaks
}

void paintScene(Scene& s, int materials) {
  GameObject& body = s.createObject("body");
  auto& r = body.addComponent<engine::MeshRenderer>();
  // The starting material is not in aiRed, so its name later tells an unpainted body.
  r.setMaterial(engine::makeMaterial("own", {1, 1, 1, 1}));
  auto& c = body.addComponent<game::AIcolor>();
  for (int m = 0; m < materials; ++m)
    c.aiRed.push_back(engine::makeMaterial("m" + std::to_string(m), {1, 1, 1, 1}));
}

TEST(AIcolor, DrawsEachOfThirtyFiveMaterialsAlikeAndKeepsItOn) {
  TestGame g({{"paint", [](Scene& s) { paintScene(s, 35); }}}, 77);
  std::array<int, 35> hits{};
  // 35 materials over 3500 reloads make 100 hits each, with a standard deviation near 10, so the
  // band of 45 is more than four of them wide.
  const int n = 3500;
  for (int i = 0; i < n; ++i) {
    g.engine.scenes().reload();
    g.frames(1);
    auto* c = g.object("body").getComponent<game::AIcolor>();
    ASSERT_GE(c->aiColor, 0);
    ASSERT_LT(c->aiColor, 35);
    ASSERT_EQ(g.object("body").getComponent<engine::MeshRenderer>()->sharedMaterial(),
              c->aiRed[static_cast<size_t>(c->aiColor)]);
    ++hits[static_cast<size_t>(c->aiColor)];
  }
  for (int h : hits) EXPECT_NEAR(h, 100, 45);  // expected 100 each, first and last included

  // Repainted by someone else: back on the next frame.
  auto* r = g.object("body").getComponent<engine::MeshRenderer>();
  // The material itself is kept and compared, not its name, so an equal copy would not pass.
  auto chosen = r->sharedMaterial();
  r->setMaterial(engine::makeMaterial("other", {0, 0, 0, 1}));
  g.frames(1);
  EXPECT_EQ(r->sharedMaterial(), chosen);
}

TEST(AIcolor, ShortListLeavesTheBodyAsItIs) {
  TestGame g({{"paint", [](Scene& s) { paintScene(s, 3); }}}, 5);
  int kept = 0;
  for (int i = 0; i < 100; ++i) {
    g.engine.scenes().reload();
    g.frames(2);
    auto* c = g.object("body").getComponent<game::AIcolor>();
    auto name = g.object("body").getComponent<engine::MeshRenderer>()->sharedMaterial()->name;
    // The draw does not follow the length of the list: with three materials, 0 to 2 paint the body
    // and anything higher has no material to give.
    if (c->aiColor >= 3) {
      EXPECT_EQ(name, "own");
      ++kept;
    }
  }
  EXPECT_GT(kept, 0);
}

TEST(trigger, TurnsAFixedHundredDegreesAboutItsOwnUpAxisEachFrame) {
  for (double dt : {1.0 / 60, 1.0 / 30}) {
    TestGame g([](Scene& s) {
      GameObject& spinner = s.createObject("tenten");
      spinner.transform().setEulerAngles({30, 0, 0});  // tilted: its own up is not the world's
      s.createObject("t").addComponent<game::trigger>().tenten = &spinner;
    });
    engine::Transform& t = g.object("tenten").transform();
    const engine::Quat start = t.rotation();
    // As many frames as fill one second, so the total turn depends on the frame rate: 6000 degrees
    // is 16 full turns and 240 degrees, 3000 is 8 turns and 120.
    const int frames = dt < 0.02 ? 60 : 30;  // one second
    g.frames(frames, dt);
    // 6000 degrees a second at 60 frames, 3000 at 30.
    engine::Quat want = start * engine::angleAxis(100.0f * frames, engine::kUp);
    // The turn is multiplied on the right of start, which makes it about the object's own axis. A
    // quaternion and its negative are the same rotation, so the dot product is compared without
    // its sign.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), want)), 1.0f, 1e-4f) << dt;
  }
  // Without a tenten set the script has nothing to turn and the frames must still run.
  TestGame none([](Scene& s) { s.createObject("t").addComponent<game::trigger>(); });
  none.frames(2);
}

TEST(buttonSound, BtnAcPlaysTheClick) {
  TestGame g([](Scene& s) {
    GameObject& o = s.createObject("btn");
    auto& src = o.addComponent<engine::AudioSource>();
    src.clip = std::make_shared<const engine::AudioClip>(
        engine::AudioClip{"click", engine::AudioClip::Kind::Click, 0.1f});
    o.addComponent<game::buttonSound>().btnsesi = &src;
  });
  g.frames(1);
  // Checked right after the click, with no frame between in which the short clip could end.
  g.object("btn").getComponent<game::buttonSound>()->btnAc();
  EXPECT_TRUE(g.object("btn").getComponent<engine::AudioSource>()->isPlaying());
}

}  // namespace
