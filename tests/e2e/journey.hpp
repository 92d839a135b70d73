#pragma once
// A player's journey through the whole game, headless: the first start, purchases, paint, rims,
// rewards (one ending while a venue is up), two races, upgrades, patterns and scene changes.
// Driven frame by frame so that tests can watch the scene loads and stop it anywhere.
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "app/headless/script.hpp"
#include "platform/core/engine.hpp"
#include "scenes/build_list.hpp"

namespace journey {

inline constexpr double kDt = 0.1;  // big steps: the journey is about 130 s of game time
inline constexpr uint64_t kSeed = 3;

inline constexpr const char* kScript = R"(click NameField
type Deniz
click NameConfirm
frames 2
expect scene 1
click ShopBuy
click BuyConfirm
click ShopSelect
frames 12
click ShopFreeCoins
ad finish
frames 2
expect pref scor 250
click ShopCustomise
click OpenPaint
click PaintColor1_3
click WheelColor1_2
click PaintDone1
click OpenRims
click RimStyle1_3
click RimDone1
click CustomiseBack
click PlayRace
click Tier1
wait 2.5
click Accept
click Venue2
click OpenVenue
frames 2
expect scene v2
hold up 40
expect active finish
click BackToMenu
frames 2
expect scene 1
click ShopNext
click ShopBuy
click BuyConfirm
click ShopSelect
click PlayRace
click Tier2
wait 2.5
click Accept
click Venue5
click OpenVenue
frames 2
expect scene v5
hold up 40
expect active finish
click BackToMenu
frames 3
expect scene 1
click ShopUpgrades
click AddCoins
click UpgradeBuy2
expect active UpgradeCannotAfford
click UpgradeCannotAffordClose
click UpgradeBack
click ShopCustomise
click OpenPatterns
click PatternLock3
expect active WatchVideoOffer
frames 12
click WatchVideo
ad finish
frames 2
expect pref Ac3 5
click PatternOpen3
frames 1
expect pref sd.pattern.1 3
click PatternLock1
expect active WatchVideoOffer
click WatchVideoCancel
click PatternUnlock
frames 1
click PatternBack
click CustomiseBack
frames 12
# this video ends while a venue is up
click ShopFreeCoins
frames 2
scene v3
frames 5
ad finish
frames 5
scene 1
frames 5
)";

using Prefs = std::map<std::string, engine::PrefValue>;

inline Prefs prefsOf(const engine::PrefStore& s) {
  Prefs p;
  for (auto& [k, v] : s.entries()) p.emplace(k, v);
  return p;
}

// Runs the journey on the save in `dir`. After every frame `onFrame(frame, loaded)` is called:
// frame counts from 1, `loaded` says a scene load (which flushes the save) completed in it.
// Return false from it to stop. After the script's end, idle frames follow while `idle` is set.
inline void run(const std::filesystem::path& dir,
                const std::function<bool(int64_t frame, bool loaded, engine::Engine&)>& onFrame,
                bool idle = false) {
  engine::EngineOptions o;
  o.seed = kSeed;
  o.devTools = true;  // the upgrade screen's AddCoins and the patterns' PatternUnlock
  engine::Engine e(scenes::gameBuildList(), o);
  e.openSave(dir);
  e.loadSceneNow(0);
  app::headless::Program program;
  std::string error;
  if (!app::headless::parseScript(kScript, "journey", program, error, &e.scenes().buildList()))
    throw std::runtime_error(error);
  app::headless::ScriptRun script(e, program, kDt);
  for (int64_t frame = 1;; ++frame) {
    const auto st = script.beforeFrame();
    if (st == app::headless::ScriptRun::Status::Failed) throw std::runtime_error(script.error());
    if (st == app::headless::ScriptRun::Status::Finished && !idle) break;
    const bool loading = e.scenes().pendingLoad().has_value();
    e.frame(kDt);
    if (!onFrame(frame, loading, e)) break;
  }
  e.shutdown();
}

}  // namespace journey
