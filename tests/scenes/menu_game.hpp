#pragma once
// The whole game's engine started in a scene of its own choosing, for tests that press the
// menu's and the entry's controls by name as a player would.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/state/keys.hpp"
#include "platform/ads/offline_network.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/build_list.hpp"

namespace menu_test {

struct Options {
  bool dev = false;
  std::optional<std::filesystem::path> saveDir;   // a save on disk; memory only without
  std::function<void(engine::PrefStore&)> prefs;  // before the first scene is built
  std::string scene = "1";
  double adLoadDelay = 0;  // seconds until an advertisement has loaded
};

struct MenuGame {
  explicit MenuGame(Options o = {}) : engine(scenes::gameBuildList(), options(o)) {
    engine::ads::AdSettings ads;
    ads.loadDelay = o.adLoadDelay;
    ads.videoLength = 1;
    engine.setAds(std::make_unique<engine::ads::OfflineAdService>(engine, ads));
    if (o.saveDir) engine.openSave(*o.saveDir);
    if (o.prefs) o.prefs(engine.store());
    engine.loadSceneNow(o.scene);
    frames(1);
  }
  ~MenuGame() { engine.shutdown(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 60.0);
  }
  engine::Scene& scene() { return *engine.activeScene(); }
  std::string sceneName() { return engine.scenes().activeSceneName(); }
  engine::GameObject* find(const std::string& name) { return scene().findAny(name); }
  engine::GameObject& object(const std::string& name) {
    engine::GameObject* o = find(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  bool visible(const std::string& name) {
    engine::GameObject* o = find(name);
    return o && o->activeInHierarchy();
  }
  std::string text(const std::string& name) {
    auto* t = object(name).getComponent<engine::Text>();
    return t ? t->text : std::string();
  }
  // A player's tap on the middle of the control, wherever it is on screen.
  void tap(const std::string& name) {
    auto* rt = object(name).getComponent<engine::RectTransform>();
    ASSERT_NE(rt, nullptr) << name;
    engine::Vec2 p = engine::UiSystem::canvasToScreen(rt->rect().center(), engine.screen());
    engine.input().pointerMove(p);
    engine.input().pointerButton(0, true);
    frames(1);
    engine.input().pointerButton(0, false);
    frames(1);
  }
  // A click on a control that is on screen, as the headless `click` gives it.
  void click(const std::string& name) {
    auto* b = object(name).getComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isActiveAndEnabled()) << name << " is not on screen";
    engine.ui().queueClick(*b);
    frames(1);
  }
  void key(engine::Key k) {
    engine.input().key(k, true);
    frames(1);
    engine.input().key(k, false);
    frames(1);
  }
  engine::PrefStore& store() { return engine.store(); }

  engine::Engine engine;

 private:
  static engine::EngineOptions options(const Options& o) {
    engine::EngineOptions e;
    e.devTools = o.dev;
    return e;
  }
};

// A way to a screen: the keys stored first, then the controls pressed ("esc" for the key,
// "wait N" for N frames).
struct Path {
  std::string name;
  std::function<void(engine::PrefStore&)> prefs;
  std::vector<std::string> clicks;
};

inline void follow(MenuGame& m, const Path& p) {
  for (const std::string& c : p.clicks) {
    if (c == "esc")
      m.key(engine::Key::Escape);
    else if (c.rfind("wait ", 0) == 0)
      m.frames(std::stoi(c.substr(5)));
    else
      m.click(c);
  }
}

inline Options withPrefs(std::function<void(engine::PrefStore&)> prefs) {
  Options o;
  o.prefs = std::move(prefs);
  return o;
}

inline void ownFirst(engine::PrefStore& st) {
  st.setInt(game::keys::Moto(0), 1);
}

// Every screen and dialog of the menu scene, for checks that walk them all. `vehicle` is the
// catalogue index on show (its general, paint and rim panels differ by vehicle).
inline std::vector<Path> menuScreens(int vehicle = 0) {
  namespace keys = game::keys;
  auto owned = [vehicle](engine::PrefStore& st) {
    st.setInt(keys::Moto(vehicle), 1);
    st.setInt(keys::secili, vehicle);
    st.setFloat(keys::scor, 123456);
    for (int n = 1; n <= 16; n += 3) st.setInt(keys::Ac(n), 5);  // some patterns unlocked
  };
  auto broke = [](engine::PrefStore& st) { st.setInt(keys::secili, 19); };
  return {
      {"garage, not owned", broke, {}},
      {"garage, owned", owned, {}},
      {"buy", broke, {"ShopBuy"}},
      {"cannot afford", broke, {"ShopBuy", "BuyConfirm"}},
      {"leave", owned, {"esc"}},
      {"customise", owned, {"ShopCustomise"}},
      {"info", owned, {"ShopCustomise", "OpenGeneral"}},
      {"paint", owned, {"ShopCustomise", "OpenPaint"}},
      {"rims", owned, {"ShopCustomise", "OpenRims"}},
      {"patterns", owned, {"ShopCustomise", "OpenPatterns"}},
      {"video offer", owned, {"ShopCustomise", "OpenPatterns", "PatternLock2"}},
      {"upgrades", owned, {"ShopUpgrades"}},
      {"upgrade confirm", owned, {"ShopUpgrades", "UpgradeBuy3"}},
      {"upgrade cannot afford", broke, {"ShopUpgrades", "UpgradeBuy3"}},
      {"showroom", owned, {"OpenShowroom"}},
      {"matchmaking", owned, {"PlayRace"}},
      {"searching", owned, {"PlayRace", "Tier3"}},
      {"opponent found", owned, {"PlayRace", "Tier3", "wait 130"}},
      {"venue choice", owned, {"PlayRace", "Tier2", "wait 130", "Accept", "Venue3"}},
  };
}

}  // namespace menu_test
