#pragma once
// Every preference key the game uses, with its type, in one place. Scripts name keys through
// these constants and builders only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/pref_store.hpp"

namespace game::keys {

inline constexpr std::string_view scor = "scor";                // float, coin balance
inline constexpr std::string_view secili = "secili";            // int, vehicle 0..19 for racing
inline constexpr std::string_view secildim = "secildim";        // int, car picker slot 1..20
inline constexpr std::string_view jant = "jant";                // float, rim style 0..4
inline constexpr std::string_view gelendeger = "gelendeger";    // int, pattern 1..16 last chosen
inline constexpr std::string_view Hangisi = "Hangisi";          // int, reward mode 1 or 0
inline constexpr std::string_view Sahnesecimi = "Sahnesecimi";  // int, venue 1..8
inline constexpr std::string_view UsersCount = "UsersCount";    // int, stored user names
inline constexpr std::string_view RandomName = "RandomName";    // string, next opponent
inline constexpr std::string_view Randomprcie = "Randomprcie";  // int, prize of the next race

std::string Moto(int i);           // "Moto0".."Moto19": vehicle i owned when 1
std::string Coloruim(int i);       // "Coloruim0".."Coloruim19": body colour of "Body" i+1
std::string Coloruimwell(int i);   // "Coloruimwell0".."Coloruimwell19": wheel colour of "well" i+1
std::string PatternActive(int p);  // "PatternActive0".."PatternActive15"
std::string Ac(int n);             // "Ac1".."Ac16": pattern n-1 unlocked by a reward when 5
std::string Uprages(int n);        // "Uprages1".."Uprages5": upgrade n owned when 1
std::string User(int i);           // "User0", "User1", ...: user name i

struct KeyInfo {
  std::string name;  // a key, or a family written as "Moto0..Moto19"
  engine::PrefType type;
  std::string meaning;
};

// The registry, families folded, in a fixed order (for tools and docs).
const std::vector<KeyInfo>& registry();
// The type of a key of the registry; nullopt for a key the game does not use.
std::optional<engine::PrefType> typeOf(std::string_view key);

}  // namespace game::keys
