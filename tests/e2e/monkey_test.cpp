// Seeded random play of the whole game from a fresh save: taps, drags, keys, typing and presses
// of whatever control is active and reachable, across every scene. Nothing may crash, and the
// balance never turns NaN or negative. The sanitizer run sets SD_MONKEY_FRAMES to 200000.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/cli_support.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/build_list.hpp"

namespace {

int64_t envFrames() {
  const char* v = std::getenv("SD_MONKEY_FRAMES");
  return v && *v ? std::atoll(v) : 20000;
}

engine::Key randomKey(std::mt19937_64& rng) {
  const int n = static_cast<int>(engine::Key::Count) - 1;
  return static_cast<engine::Key>(1 + std::uniform_int_distribution<int>(0, n - 1)(rng));
}

}  // namespace

TEST(Monkey, RandomPlayNeverCrashesNorBreaksTheBalance) {
  const int64_t frames = envFrames();
  cli_support::TempDir dir;
  engine::EngineOptions o;
  o.seed = 99;
  o.devTools = true;  // AddCoins and PatternUnlock are among the controls pressed
  engine::Engine e(scenes::gameBuildList(), o);
  e.openSave(dir.path());
  e.loadSceneNow(0);
  std::mt19937_64 rng(4242);
  auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
  auto pixel = [&](int max) {
    return static_cast<float>(std::uniform_int_distribution<int>(0, max - 1)(rng));
  };
  const int scenes = e.scenes().buildList().size();
  std::vector<int> visits(size_t(scenes), 0);
  bool fingerDown = false;
  engine::Vec2 finger{0, 0};
  std::vector<engine::Key> held;
  int64_t presses = 0;

  for (int64_t f = 0; f < frames; ++f) {
    engine::Input& in = e.input();
    engine::Scene* scene = e.activeScene();
    // Only what a press can reach: nothing under an advertisement, only the topmost dialog.
    const bool adUp = e.ads().overlay().kind != engine::ads::Overlay::Kind::None;
    if (chance(0.25) && scene && !adUp) {
      std::vector<engine::Button*> live;
      for (engine::Button* b : scene->componentsOf<engine::Button>())
        if (b->isActiveAndEnabled() && b->interactable &&
            engine::UiSystem::reachable(*scene, b->gameObject()))
          live.push_back(b);
      if (!live.empty()) {
        e.ui().queueClick(*live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng)]);
        ++presses;
      }
    }
    if (fingerDown) {
      // A drag goes on for a while, then the finger lifts.
      finger = {finger.x + pixel(81) - 40, finger.y + pixel(81) - 40};
      fingerDown = !chance(0.2);
      in.touch(0, finger, fingerDown);
    } else if (chance(0.15)) {
      finger = {pixel(1280), pixel(720)};
      fingerDown = true;
      in.touch(0, finger, true);
    }
    if (chance(0.15)) {
      const engine::Key k = randomKey(rng);
      in.key(k, true);
      held.push_back(k);
    }
    if (!held.empty() && chance(0.2)) {
      in.key(held.front(), false);
      held.erase(held.begin());
    }
    if (chance(0.02)) in.text(chance(0.5) ? "Ayşe" : std::string(1, char('a' + f % 26)));
    if (chance(0.01)) in.scroll(pixel(7) - 3);
    if (e.ads().overlay().kind != engine::ads::Overlay::Kind::None && chance(0.05)) {
      if (chance(0.5))
        e.ads().finishOverlay();
      else
        e.ads().closeOverlay();
    }
    // Now and then straight to any scene, so every scene gets its share.
    if (chance(0.002)) e.scenes().loadScene(std::uniform_int_distribution<int>(0, scenes - 1)(rng));

    e.frame(0.1);
    ++visits[size_t(std::max(0, e.scenes().activeSceneBuildIndex()))];

    if (auto v = e.store().find("scor")) {
      if (const float* s = std::get_if<float>(&*v)) {
        ASSERT_FALSE(std::isnan(*s)) << "frame " << f;
        ASSERT_GE(*s, 0.0f) << "frame " << f;
      }
    }
  }
  e.shutdown();
  EXPECT_TRUE(e.store().lastError().empty()) << e.store().lastError();
  for (int i = 0; i < scenes; ++i) EXPECT_GT(visits[size_t(i)], 0) << "scene " << i;
  std::printf("monkey: %lld frames, %lld presses, balance %g\n", static_cast<long long>(frames),
              static_cast<long long>(presses), double(e.store().getFloat("scor")));
}
