// The whole game on damaged saves and on saves holding out-of-range values of every key family:
// it starts, runs the menu and a race, and keeps every row it could read.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "app/cli_support.hpp"
#include "app/headless/script.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/damaged_saves.hpp"
#include "scenes/build_list.hpp"

namespace {

using damaged_saves::Rows;

constexpr const char* kNameForm = R"(click NameField
type Deniz
click NameConfirm
frames 2
)";

// The race control shows only for an owned vehicle: a save that lost the player's vehicles gets
// the free first one bought, as a new player would.
constexpr const char* kBuyTheVehicleOnShow = R"(click ShopBuy
click BuyConfirm
expect active PlayRace
)";

constexpr const char* kMenuAndRace = R"(expect scene 1
click ShopNext
click ShopPrev
click PlayRace
click Tier1
wait 2.5
click Accept
click Venue1
click OpenVenue
frames 2
expect scene v1
hold up 14
click RaceMenu
click PauseMenu
frames 2
expect scene 1
)";

// Runs a script to its end; returns its error, empty when it passed.
std::string play(engine::Engine& e, const char* text) {
  app::headless::Program p;
  std::string error;
  if (!app::headless::parseScript(text, "game", p, error, &e.scenes().buildList())) return error;
  app::headless::ScriptRun run(e, p, 1.0 / 30);
  for (;;) {
    const auto st = run.beforeFrame();
    if (st == app::headless::ScriptRun::Status::Failed) return run.error();
    if (st == app::headless::ScriptRun::Status::Finished) return {};
    e.frame(1.0 / 30);
  }
}

bool activeButton(engine::Engine& e, const std::string& name) {
  engine::Scene* scene = e.activeScene();
  if (!scene) return false;
  for (const auto& obj : scene->objects())
    if (obj->name() == name && obj->activeInHierarchy()) return true;
  return false;
}

// Starts the game on the save in `dir` and plays the menu and a race. Returns the log.
std::vector<std::string> playOn(const std::filesystem::path& dir) {
  engine::Engine e(scenes::gameBuildList());
  e.openSave(dir);
  e.loadSceneNow(0);
  e.frame(1.0 / 30);
  e.frame(1.0 / 30);
  if (e.scenes().activeSceneName() == "entry") {
    EXPECT_EQ(play(e, kNameForm), "");
  }
  if (!activeButton(e, "PlayRace")) {
    EXPECT_EQ(play(e, kBuyTheVehicleOnShow), "");
  }
  EXPECT_EQ(play(e, kMenuAndRace), "");
  e.shutdown();
  EXPECT_EQ(e.store().lastError(), "");
  return e.log().lines();
}

bool same(const engine::PrefValue& a, const engine::PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b)) ||
           (std::isnan(*f) && std::isnan(std::get<float>(b)));
  return a == b;
}

// Keys the menu and the race write themselves.
bool writtenByThePlay(const std::string& key) {
  for (const char* k : {"scor", "RandomName", "Randomprcie", "Sahnesecimi", "jant", "User0",
                        "UsersCount", "secildim", "Hangisi"})
    if (key == k) return true;
  return false;
}

}  // namespace

TEST(DamagedSaveGame, StartsRunsTheMenuAndARaceAndKeepsEveryReadableRow) {
  for (const auto& c : damaged_saves::cases()) {
    SCOPED_TRACE(c.name);
    cli_support::TempDir dir;
    damaged_saves::makeBase(dir.path());
    c.damage(dir.path() / "prefs.db");
    const auto log = playOn(dir.path());
    bool told = false;
    for (const auto& line : log)
      told = told || (line.find("prefs.db.broken-") != std::string::npos &&
                      line.find("the game goes on with ") != std::string::npos);
    EXPECT_TRUE(told);

    engine::PrefStore s;
    ASSERT_FALSE(s.open(dir.path()).movedAside);
    const Rows want = damaged_saves::expected(c);
    for (const auto& [k, v] : want) {
      if (writtenByThePlay(k)) continue;
      const auto got = s.find(k);
      if (c.exact)
        EXPECT_TRUE(got && same(*got, v)) << k;
      else
        EXPECT_TRUE(!got || same(*got, v)) << k;
    }
  }
}

TEST(DamagedSaveGame, OutOfRangeValuesOfEveryKeyFamilyAreRunWithAsStored) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::pair<std::string, engine::PrefValue>> values = {
      {"scor", -1e30f},
      {"secili", int32_t(999)},
      {"secildim", int32_t(-7)},
      {"Moto19", int32_t(7)},
      {"Moto3", int32_t(-1)},
      {"Moto0", int32_t(1)},  // in range: no balance buys a vehicle, and the race needs one owned
      {"Coloruim0", int32_t(-2147483647 - 1)},
      {"Coloruimwell0", int32_t(2147483647)},
      {"jant", inf},
      {"PatternActive0", int32_t(2)},
      {"Ac1", std::numeric_limits<float>::quiet_NaN()},
      {"Ac16", int32_t(6)},
      {"gelendeger", int32_t(99)},
      {"Hangisi", int32_t(-3)},
      {"Uprages1", int32_t(77)},
      {"Uprages4", int32_t(1)},
      {"Sahnesecimi", int32_t(42)},
      {"UsersCount", int32_t(3)},
      {"User0", std::string(64 * 1024, 'x')},
      {"User2", std::string("\n\t\x01")},
      {"RandomName", std::string("")},
      {"Randomprcie", int32_t(2147483647)},
  };
  cli_support::TempDir dir;
  {
    engine::PrefStore s;
    s.open(dir.path());
    for (const auto& [k, v] : values) {
      if (const auto* i = std::get_if<int32_t>(&v)) s.setInt(k, *i);
      if (const auto* f = std::get_if<float>(&v)) s.setFloat(k, *f);
      if (const auto* str = std::get_if<std::string>(&v)) s.setString(k, *str);
    }
  }
  playOn(dir.path());
  engine::PrefStore s;
  ASSERT_FALSE(s.open(dir.path()).movedAside);
  for (const auto& [k, v] : values) {
    if (writtenByThePlay(k)) continue;
    const auto got = s.find(k);
    EXPECT_TRUE(got && same(*got, v)) << k;
  }
}
