/*
 * Prepares both cars at start, then applies heat and upgrades every frame. Start makes the random
 * draws, activates one car per side and only then looks the cars up by tag, keeping their
 * controllers for update. Update compares the player's engine heat with limits and with the flags
 * drawn at start to set off the explosions.
 */
#include "game/race/baslaAracec.hpp"

#include "game/state/keys.hpp"
#include "platform/core/log.hpp"
#include "platform/core/number_text.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_manager.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace game {

namespace {

constexpr int kSpecialVenueBuildIndex = 9;
constexpr int kSpecialOpponent = 20;

// Indexed by vehicle: vehicle 0 gets 100 and vehicle 19 gets 120.
constexpr std::array<int, 20> kThresholds{100, 103, 105, 107, 109, 111, 113, 114, 115, 116,
                                          118, 118, 118, 118, 119, 119, 119, 120, 120, 120};

// The element at i, or nothing when the list is too short.
engine::GameObject* at(const std::vector<engine::GameObject*>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

int baslaAracec::thresholdOf(int vehicle) {
  // An index outside the table gives 0 instead of reading past its end.
  return vehicle >= 0 && vehicle < 20 ? kThresholds[static_cast<size_t>(vehicle)] : 0;
}

void baslaAracec::start() {
  // Drawn once per start; update lets a side's engine blow only if its flag came out as 1.
  playerYan = static_cast<float>(random().range(4));
  EnemyYan = static_cast<float>(random().range(4));

  setActive(bomSes, false);
  setActive(bomSprit, false);

  secildi = store().getInt(keys::secili);
  // A vehicle the scene doesn't have races as vehicle 0, as the shop treats it.
  if (secildi < 0 || secildi > 19 || secildi >= static_cast<int>(motoGp.size())) secildi = 0;
  setActive(at(motoGp, secildi), true);

  randomRancer = random().range(3);
  sSpeed = true;
  sTorque = true;

  for (int n = 1; n <= 5; ++n)
    uprages[static_cast<size_t>(n - 1)] = store().getInt(keys::Uprages(n));

  if (sceneManager().activeSceneBuildIndex() == kSpecialVenueBuildIndex) {
    setActive(at(motoGpAI, kSpecialOpponent), true);
  } else if (secildi >= 0 && secildi <= 19) {
    int d = random().range(20);
    randomRanc = d;
    setActive(at(motoGpAI, d), true);
    coopisi = thresholdOf(secildi);
  }

  carsLoenemys = findWithTag("Enemya");
  carsLo = findWithTag("PlayerLog");
  uprageCars = engine::componentOf<engine::VehicleController>(carsLo);
  Enemys = engine::componentOf<engine::VehicleController>(carsLoenemys);

  // A draw of 2 favours the player and any other the opponent, by 10 of top speed and 20 of
  // torque.
  engine::VehicleController* bonus = randomRancer == 2 ? uprageCars : Enemys;
  if (bonus) {
    bonus->topSpeed += 10;
    bonus->engineTorque += 20;
  }

  // The explosions are looked up before they are hidden, and the pointers are kept so that update
  // can show them again.
  bomPlayer = findWithTag("bomplayer");
  bomAlev = findWithTag("bomalevp");
  bomEnemy = findWithTag("bompenemy");
  bomAlevE = findWithTag("bompelve");
  setActive(bomPlayer, false);
  setActive(bomAlev, false);
  setActive(bomEnemy, false);
  setActive(bomAlevE, false);
}

void baslaAracec::update() {
  log().debug("durmu" + engine::formatFloat(playerYan));
  if (uprageCars) {
    const float h = uprageCars->engineHeat();
    log().debug("ısınma" + engine::formatFloat(h));

    // Vehicle 3, for example, blows from a heat of 107 on. The speed and brake values are plain
    // assignments, so repeating them in later frames does not add up.
    if (h >= static_cast<float>(coopisi) && playerYan == 1.0f) {
      setActive(bomPlayer, true);
      setActive(bomSes, true);
      setActive(bomAlev, true);
      setActive(bomSprit, true);
      uprageCars->topSpeed = 180;
      uprageCars->brakeInput = 600;
    }
    if (h >= 100.0f && EnemyYan == 1.0f) {
      setActive(bomEnemy, true);
      setActive(bomSes, true);
      setActive(bomAlevE, true);
      if (Enemys) {
        Enemys->topSpeed = 180;
        Enemys->brakeInput = 600;
      }
    }

    if (uprages[0] == 1) uprageCars->turbo = true;
    if (uprages[1] == 1) uprageCars->nitrous = true;
    // This is an addition, unlike the turbo and nitrous switches above, so sSpeed lets it happen
    // once: 200 becomes 240 and does not climb by 40 every frame. sTorque does the same for the
    // torque below.
    if (uprages[2] == 1 && sSpeed) {
      uprageCars->topSpeed += 40;
      sSpeed = false;
    }
    if (uprages[3] == 1 && sTorque) {
      uprageCars->engineTorque += 100;
      sTorque = false;
    }
  }
}

}  // namespace game
