#pragma once
// Keys the race screens keep in the save for themselves, apart from the game's registry
// (game/state/keys.hpp), which lists the scripts' keys only. See docs/race.md.
#include <string>
#include <string_view>
#include <vector>

#include "game/state/keys.hpp"

namespace game::race_keys {

inline constexpr std::string_view gearbox = "sd.race.gearbox";  // int: 1 manual, else automatic
inline constexpr std::string_view racesRun = "sd.race.count";   // int: races that reached a result
// int: the race count at which the result screen last asked for an interstitial.
inline constexpr std::string_view adAskedAt = "sd.race.adAt";

// float: the best time in seconds from the green light to the finish of vehicle 0..19 at the
// venue scene "v1".."v8": "sd.race.best.v3.12".
std::string best(std::string_view venue, int vehicle);

// These keys, families folded, for tools and docs.
const std::vector<keys::KeyInfo>& registry();

}  // namespace game::race_keys
