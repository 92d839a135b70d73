/*
 * Builds the save key of a personal best and lists the race screens' own keys with their types and
 * meanings.
 */
#include "game/race/race_keys.hpp"

namespace game::race_keys {

std::string best(std::string_view venue, int vehicle) {
  // Stored times are found by this exact form; changing it would leave existing bests unread.
  std::string k = "sd.race.best.";
  k += venue;
  k += '.';
  k += std::to_string(vehicle);
  return k;
}

const std::vector<keys::KeyInfo>& registry() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<keys::KeyInfo> list{
      {std::string(gearbox), engine::PrefType::Int,
       "gearbox of the race: 1 manual, else automatic"},
      {std::string(racesRun), engine::PrefType::Int, "races that reached a result"},
      {std::string(adAskedAt), engine::PrefType::Int,
       "race count at which the result screen last asked for an interstitial"},
      {"sd.race.best.v1.0..sd.race.best.v8.19", engine::PrefType::Float,
       "best time, green light to finish, in seconds, per venue and vehicle"},
  };
  return list;
}

}  // namespace game::race_keys
