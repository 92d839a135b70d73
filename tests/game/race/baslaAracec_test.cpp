/*
 * The race set-up is tested from its start through its per-frame checks. Start draws the two
 * explosion flags, the bonus and the opponent, switches on the car chosen by secili and takes that
 * car's heat threshold. From then on each frame compares the player's engine heat with the
 * threshold and blows up the side whose flag is 1. Keys must be stored before the first frame or a
 * reload, because start reads them. A reload replaces the cars, so a test first reloads until its
 * flags come up and only then holds the heat.
 */
#include "game/race/baslaAracec.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "game/state/keys.hpp"
#include "platform/core/number_text.hpp"
#include "race_venue.hpp"

namespace {

using race_fixture::kSpecialIndex;
using race_fixture::kVenueIndex;
using race_fixture::Options;
using race_fixture::Venue;
namespace keys = game::keys;

// The flags are drawn at start; reload until the wanted ones come up.
void reloadUntil(Venue& v, float playerFlag, float enemyFlag) {
  // A negative flag accepts any value. Two fixed flags come up together once in 16 reloads on
  // average, so 500 tries leave almost no chance of missing them.
  for (int i = 0; i < 500; ++i) {
    if ((playerFlag < 0 || v.setup().playerFlag() == playerFlag) &&
        (enemyFlag < 0 || v.setup().enemyFlag() == enemyFlag))
      return;
    // When this returns, the new scene's start and first update have already run; callers read the
    // draws without a further frame.
    v.reload();
  }
  FAIL() << "flags never drawn";
}

// Heat held where a test puts it: the cars stop stepping.
void holdHeat(engine::VehicleController* car, float heat) {
  car->setEnabled(false);
  car->setEngineHeat(heat);
}

// Notes every switch of its object, on or off, in one shared list.
class Switches : public engine::Script {
 public:
  // Null until watch() sets it, so a switch that comes as the component is added is not noted.
  std::vector<std::string>* seen = nullptr;
  void onEnable() override {
    if (seen) seen->push_back("+" + gameObject().name());
  }
  void onDisable() override {
    if (seen) seen->push_back("-" + gameObject().name());
  }
};

void watch(Venue& v, std::vector<std::string>& seen, std::initializer_list<const char*> names) {
  for (const char* n : names) v.g.object(n).addComponent<Switches>().seen = &seen;
  // Drops what earlier scenes left in a reused list, so only the switches from here on are
  // compared.
  seen.clear();
}

TEST(baslaAracec, ActivatesTheChosenCarAndOneOpponentWithTheThresholdOfTheTable) {
  // The whole table, row by row.
  const int table[20] = {100, 103, 105, 107, 109, 111, 113, 114, 115, 116,
                         118, 118, 118, 118, 119, 119, 119, 120, 120, 120};
  struct Case {
    int secili;
    int threshold;
  };
  // Row i stands for secili i: 4 must race P4 with threshold 109, 19 must race P19 with 120.
  for (int i = 0; i < 20; ++i) {
    const Case c{i, table[i]};
    Venue v({}, race_fixture::kVenueIndex, static_cast<uint64_t>(i + 1));
    v.store().setInt(keys::secili, c.secili);
    v.g.frames(1);
    EXPECT_EQ(v.setup().threshold(), c.threshold) << c.secili;
    EXPECT_EQ(v.player()->name(), "P" + std::to_string(c.secili));
    // One tagged car found on each side shows that start did not switch on several.
    EXPECT_EQ(v.scene().findAllWithTag("PlayerLog").size(), 1u);
    ASSERT_EQ(v.scene().findAllWithTag("Enemya").size(), 1u);
    EXPECT_EQ(v.opponent()->name(), "E" + std::to_string(v.setup().opponentIndex()));
    // Explosions hidden at start.
    for (const char* b : {"bomplayer", "bomalevp", "bompenemy", "bompelve", "bomSes", "bomSprit"})
      EXPECT_FALSE(v.active(b)) << b;
  }
}

TEST(baslaAracec, OutOfRangeSeciliRacesVehicleZero) {
  struct Case {
    int secili;
    int players;
  };
  // The last case is valid for the table but not for the list: with three cars, secili 5 falls
  // back to P0, and the threshold follows the car raced, 100 and not 111.
  for (Case c : {Case{-1, 20}, Case{20, 20}, Case{1000000, 20}, Case{5, 3}}) {
    Options o;
    o.players = c.players;
    Venue v(o);
    v.store().setInt(keys::secili, c.secili);
    v.g.frames(2);
    ASSERT_NE(v.player(), nullptr) << c.secili;
    EXPECT_EQ(v.player()->name(), "P0");
    EXPECT_EQ(v.setup().threshold(), 100);
    EXPECT_NE(v.opponent(), nullptr);
  }
}

TEST(baslaAracec, HeatAtTheThresholdBlowsThePlayerUpOnlyWithFlagOne) {
  Venue v;
  v.store().setInt(keys::secili, 4);  // threshold 109
  v.g.frames(1);
  reloadUntil(v, 1, 0);
  auto* car = v.playerCar();
  holdHeat(car, 108.99f);
  v.g.frames(3);
  EXPECT_FALSE(v.active("bomplayer"));
  // Heat equal to the threshold is enough, where 108.99 was not.
  holdHeat(car, 109);
  v.g.frames(1);
  for (const char* b : {"bomplayer", "bomSes", "bomalevp", "bomSprit"})
    EXPECT_TRUE(v.active(b)) << b;
  EXPECT_FALSE(v.active("bompenemy"));
  EXPECT_EQ(car->topSpeed, 180);
  EXPECT_EQ(car->brakeInput, 600);
  // Not latched: the values are set again while the heat stays up.
  car->topSpeed = 300;
  v.g.frames(1);
  EXPECT_EQ(car->topSpeed, 180);

  for (float flag : {0.0f, 2.0f, 3.0f}) {
    // The reload also brings back hidden explosions, so the checks below see only this flag's
    // result.
    reloadUntil(v, flag, flag);
    // Far above every threshold in the table, so only the flag can hold the explosion back.
    holdHeat(v.playerCar(), 500);
    v.g.frames(2);
    EXPECT_FALSE(v.active("bomplayer")) << flag;
    EXPECT_FALSE(v.active("bompenemy")) << flag;
  }
}

TEST(baslaAracec, OpponentBlowsUpOnThePlayersHeat) {
  Venue v;
  v.g.frames(1);
  reloadUntil(v, 0, 1);
  holdHeat(v.opponentCar(), 20);  // its own heat is never read
  // No secili is stored, so vehicle 0 races and its threshold of 100 applies to the opponent's
  // explosion too.
  holdHeat(v.playerCar(), 99.9f);
  v.g.frames(2);
  EXPECT_FALSE(v.active("bompenemy"));
  holdHeat(v.playerCar(), 100);
  v.g.frames(1);
  for (const char* b : {"bompenemy", "bomSes", "bompelve"}) EXPECT_TRUE(v.active(b)) << b;
  EXPECT_FALSE(v.active("bomplayer"));
  EXPECT_EQ(v.opponentCar()->topSpeed, 180);
  EXPECT_EQ(v.opponentCar()->brakeInput, 600);
  // The player reached the same heat, but with flag 0 its brake stays untouched.
  EXPECT_EQ(v.playerCar()->brakeInput, 0);
}

TEST(baslaAracec, FlagsAreOneInFourIndependentlyAndTheBonusGoesToTheOpponentTwoInThree) {
  Venue v({}, kVenueIndex, 12345);
  const float baseTop = engine::VehicleSpec{}.topSpeed;
  const float baseTorque = engine::VehicleSpec{}.engineTorque;
  int player = 0, enemy = 0, both = 0, playerBonus = 0;
  std::array<int, 20> rivals{};
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    v.reload();
    ++rivals[static_cast<size_t>(v.setup().opponentIndex())];
    bool p = v.setup().playerFlag() == 1, e = v.setup().enemyFlag() == 1;
    player += p;
    enemy += e;
    // Tells independent flags from a shared draw: a quarter of a quarter of 2000 is 125, while one
    // draw used for both would give 500.
    both += p && e;
    // The draw is 0, 1 or 2 and only 2 favours the player, which is 667 of 2000.
    bool mine = v.setup().bonusDraw() == 2;
    playerBonus += mine;
    // The bonus lands on exactly one side (the first frame's update adds no upgrade).
    auto* winner = mine ? v.playerCar() : v.opponentCar();
    auto* other = mine ? v.opponentCar() : v.playerCar();
    ASSERT_EQ(winner->topSpeed, baseTop + 10);
    ASSERT_EQ(winner->engineTorque, baseTorque + 20);
    ASSERT_EQ(other->topSpeed, baseTop);
  }
  // Expected 500, 500, 125 and 667; the bands are over four standard deviations wide.
  EXPECT_NEAR(player, 500, 80);
  EXPECT_NEAR(enemy, 500, 80);
  EXPECT_NEAR(both, 125, 45);
  EXPECT_NEAR(playerBonus, 667, 90);
  // Every opponent alike, expected 100 each.
  for (int r : rivals) EXPECT_NEAR(r, 100, 45);
}

TEST(baslaAracec, SpecialVenueRacesTheFixedOpponentWithThresholdZero) {
  Options o;
  // The fixed opponent is element 20, so the list needs 21 entries.
  o.opponents = 21;
  Venue v(o, kSpecialIndex, 99);
  // In an ordinary venue this car would have threshold 120; here it must be 0.
  v.store().setInt(keys::secili, 19);
  v.store().setInt(keys::Uprages(3), 1);
  for (int i = 0; i < 40; ++i) {
    v.reload();
    ASSERT_EQ(v.opponent()->name(), "E20");
    ASSERT_EQ(v.setup().threshold(), 0);
    // No opponent is drawn here: the index stays at 0 although E20 races.
    ASSERT_EQ(v.setup().opponentIndex(), 0);
    if (v.setup().playerFlag() != 1) continue;
    // Any heat of 0 or more blows the player up on the first frame; the speed upgrade comes
    // after the explosion on that frame, so it ends at 220, then 180 again.
    EXPECT_TRUE(v.active("bomplayer"));
    EXPECT_EQ(v.playerCar()->topSpeed, 220);
    // The speed upgrade added its 40 to the 180 once. On this frame only the explosion acts, so
    // the speed falls back to 180.
    v.g.frames(1);
    EXPECT_EQ(v.playerCar()->topSpeed, 180);
  }
}

TEST(baslaAracec, ShortListsAndMissingPartsSkipTheirSteps) {
  Options noSpecial;  // the special venue without element 20
  Venue special(noSpecial, kSpecialIndex);
  special.g.frames(3);
  EXPECT_EQ(special.opponent(), nullptr);
  EXPECT_NE(special.player(), nullptr);

  Options few;
  // Draws run from 0 to 19, so only 0, 1 and 2 find a car and 17 in 20 leave the race without a
  // rival.
  few.opponents = 3;  // most draws point past the list
  Venue shortList(few, kVenueIndex, 5);
  int without = 0;
  for (int i = 0; i < 30; ++i) {
    shortList.reload();
    const int d = shortList.setup().opponentIndex();
    if (d < 3) {
      ASSERT_NE(shortList.opponent(), nullptr);
      EXPECT_EQ(shortList.opponent()->name(), "E" + std::to_string(d));
    } else {
      EXPECT_EQ(shortList.opponent(), nullptr) << d;
      ++without;
    }
    EXPECT_EQ(shortList.setup().threshold(), 100);  // vehicle 0's, with or without a rival
  }
  EXPECT_GT(without, 0);

  Options bare;
  bare.controllers = false;
  bare.explosions = false;
  Venue empty(bare);
  // The upgrades are bought so that the steps that would change a car are reached with no
  // controller to change.
  empty.store().setInt(keys::Uprages(1), 1);
  empty.store().setInt(keys::Uprages(3), 1);
  empty.g.frames(5);
  EXPECT_NE(empty.player(), nullptr);
  EXPECT_TRUE(
      empty.g.engine.log().contains("durmu" + engine::formatFloat(empty.setup().playerFlag())));
}

TEST(baslaAracec, UpgradesApplyOnceAndSwitchesEveryFrame) {
  Venue v({}, kVenueIndex, 3);
  for (int n = 1; n <= 4; ++n) v.store().setInt(keys::Uprages(n), 1);
  // A fifth key with a value other than 1; none of the figures checked below may move because of
  // it.
  v.store().setInt(keys::Uprages(5), 7);
  v.g.frames(1);
  auto* car = v.playerCar();
  float bonus = v.setup().bonusDraw() == 2 ? 1 : 0;
  EXPECT_EQ(car->topSpeed, engine::VehicleSpec{}.topSpeed + 40 + 10 * bonus);
  EXPECT_EQ(car->engineTorque, engine::VehicleSpec{}.engineTorque + 100 + 20 * bonus);
  EXPECT_TRUE(car->turbo);
  EXPECT_TRUE(car->nitrous);
  // Cleared by hand to tell the two kinds apart: the switches must come back on, while the added
  // figures must stay. Adding on each of the six frames would give 240 more speed instead of 40.
  car->turbo = car->nitrous = false;
  v.g.frames(5);
  EXPECT_EQ(car->topSpeed, engine::VehicleSpec{}.topSpeed + 40 + 10 * bonus);
  EXPECT_EQ(car->engineTorque, engine::VehicleSpec{}.engineTorque + 100 + 20 * bonus);
  EXPECT_TRUE(car->turbo);
  EXPECT_TRUE(car->nitrous);

  // The same seed with nothing bought, so only the bonus may change the car.
  Venue none({}, kVenueIndex, 3);
  none.g.frames(5);
  EXPECT_FALSE(none.playerCar()->turbo);
  EXPECT_FALSE(none.playerCar()->nitrous);
  float noneBonus = none.setup().bonusDraw() == 2 ? 10 : 0;
  EXPECT_EQ(none.playerCar()->topSpeed, engine::VehicleSpec{}.topSpeed + noneBonus);
}

TEST(baslaAracec, StartDrawsAndSwitchesInItsOrder) {
  std::vector<std::string> seen;  // outlives the scenes that write to it
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    Venue v({}, race_fixture::kVenueIndex, seed);
    v.store().setInt(keys::secili, 6);
    // The set-up's start is the first to draw: the flags, the bonus, then the opponent.
    engine::Random replay = v.g.engine.random();
    const float playerFlag = static_cast<float>(replay.range(4));
    const float enemyFlag = static_cast<float>(replay.range(4));
    const int bonus = replay.range(3);
    const int opponent = replay.range(20);
    const std::string rival = "E" + std::to_string(opponent);
    // Watching needs the rival's name before start runs, which is why the draws are replayed
    // first.
    watch(v, seen,
          {"bomSes", "bomSprit", "P6", rival.c_str(), "bomplayer", "bomalevp", "bompenemy",
           "bompelve"});
    v.g.frames(1);
    EXPECT_EQ(v.setup().playerFlag(), playerFlag) << seed;
    EXPECT_EQ(v.setup().enemyFlag(), enemyFlag) << seed;
    EXPECT_EQ(v.setup().bonusDraw(), bonus) << seed;
    EXPECT_EQ(v.setup().opponentIndex(), opponent) << seed;
    // Cars are built switched off and explosion objects switched on, so each of the eight names
    // appears once, with the sign of its only change.
    const std::vector<std::string> want{"-bomSes",    "-bomSprit", "+P6",        "+" + rival,
                                        "-bomplayer", "-bomalevp", "-bompenemy", "-bompelve"};
    EXPECT_EQ(seen, want) << seed;
  }
}

TEST(baslaAracec, ExplosionsSwitchTheirObjectsOnInOrder) {
  std::vector<std::string> seen;  // outlives the scenes that write to it
  Venue v;
  v.g.frames(1);
  reloadUntil(v, 1, 0);
  watch(v, seen, {"bomplayer", "bomSes", "bomalevp", "bomSprit", "bompenemy", "bompelve"});
  holdHeat(v.playerCar(), 150);
  // The explosion is applied on both frames, but an object already on reports no second switch, so
  // each name is listed once.
  v.g.frames(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"+bomplayer", "+bomSes", "+bomalevp", "+bomSprit"}));

  reloadUntil(v, 0, 1);
  // The reload replaced the watched objects, so the watchers have to be added again.
  watch(v, seen, {"bomplayer", "bomSes", "bomalevp", "bomSprit", "bompenemy", "bompelve"});
  holdHeat(v.playerCar(), 150);
  v.g.frames(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"+bompenemy", "+bomSes", "+bompelve"}));
}

TEST(baslaAracec, WritesTheFlagAndTheHeatToTheLogEveryFrame) {
  Venue v;
  v.g.frames(1);
  reloadUntil(v, 3, -1);
  holdHeat(v.playerCar(), 101.5f);
  // Cleared after the reloads, so the log holds the lines of the next two frames only.
  v.g.engine.log().clear();
  v.g.frames(2);
  std::vector<std::string> ours;
  for (const std::string& l : v.g.engine.log().lines())
    if (l.rfind("durmu", 0) == 0 || l.rfind("ısınma", 0) == 0) ours.push_back(l);
  EXPECT_EQ(ours, (std::vector<std::string>{"durmu3", "ısınma101.5", "durmu3", "ısınma101.5"}));
}

TEST(baslaAracec, NanHeatBlowsNothingUp) {
  Venue v;
  v.g.frames(1);
  reloadUntil(v, 1, 1);
  const float top = v.playerCar()->topSpeed;
  // Every ordered comparison with NaN is false, so a heat-at-or-above-threshold test stays false.
  // Written the other way round, as not below the threshold, it would blow up both cars.
  holdHeat(v.playerCar(), std::numeric_limits<float>::quiet_NaN());
  v.g.frames(3);
  EXPECT_FALSE(v.active("bomplayer"));
  EXPECT_FALSE(v.active("bompenemy"));
  EXPECT_EQ(v.playerCar()->topSpeed, top);
  EXPECT_EQ(v.playerCar()->brakeInput, 0);
}

TEST(baslaAracec, SpecialVenueBlowsAFlaggedPlayerUpAtHeatZeroWhateverTheCar) {
  Options o;
  o.opponents = 21;
  int flagged = 0;
  // About one seed in four flags the player, so four hits usually take some 16 of the 199 seeds.
  for (uint64_t seed = 1; seed < 200 && flagged < 4; ++seed) {
    Venue v(o, kSpecialIndex, seed);
    const int secili = static_cast<int>(seed % 20);
    v.store().setInt(keys::secili, secili);
    // Every player car cold at 0 and held there.
    for (int i = 0; i < 20; ++i)
      holdHeat(race_fixture::controller(v.scene().findAny("P" + std::to_string(i))), 0);
    // The heat was set on all the cars before this frame, because the explosion check already runs
    // on it.
    v.g.frames(1);
    ASSERT_EQ(v.opponent()->name(), "E20");
    ASSERT_EQ(v.player()->name(), "P" + std::to_string(secili));
    if (v.setup().playerFlag() != 1) {
      EXPECT_FALSE(v.active("bomplayer"));
      continue;
    }
    ++flagged;
    EXPECT_TRUE(v.active("bomplayer")) << secili;
    EXPECT_EQ(v.playerCar()->brakeInput, 600);
  }
  // Without this the test would pass even if no seed had ever flagged the player.
  EXPECT_EQ(flagged, 4);
}

}  // namespace
