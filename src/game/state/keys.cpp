/*
 * Builds the names of numbered preference keys and answers which type a given key holds. Two
 * constant tables drive the lookups: one of fixed names, one of prefixes with an index range. The
 * builders only join prefix and number, while typeOf reverses that by parsing the number back and
 * checking it against the table. A new family therefore needs both a builder and a table row, or
 * typeOf will not know its keys.
 */
#include "game/state/keys.hpp"

#include <charconv>

namespace game::keys {

using engine::PrefType;

namespace {
std::string numbered(std::string_view prefix, int i) {
  std::string s(prefix);
  s += std::to_string(i);
  return s;
}

struct Family {
  std::string_view prefix;
  PrefType type;
  int first;
  int last;  // -1: no upper bound
  std::string_view meaning;
};

// Row order does not affect matching: "Coloruimwell3" tested against "Coloruim" leaves "well3",
// which is no number.
constexpr Family kFamilies[] = {
    {"Moto", PrefType::Int, 0, 19, "vehicle owned when 1"},
    {"Coloruimwell", PrefType::Int, 0, 19, "wheel colour index"},
    {"Coloruim", PrefType::Int, 0, 19, "body colour index"},
    {"PatternActive", PrefType::Int, 0, 15, "pattern unlocked when 1"},
    {"Ac", PrefType::Int, 1, 16, "pattern unlocked by a reward when 5"},
    {"Uprages", PrefType::Int, 1, 5, "upgrade owned when 1"},
    {"User", PrefType::String, 0, -1, "user name"},
};

struct Single {
  std::string_view name;
  PrefType type;
  std::string_view meaning;
};

constexpr Single kSingles[] = {
    {scor, PrefType::Float, "coin balance"},
    {secili, PrefType::Int, "vehicle 0..19 chosen for racing"},
    {secildim, PrefType::Int, "car picker slot 1..20"},
    {jant, PrefType::Float, "rim style 0..4"},
    {gelendeger, PrefType::Int, "pattern 1..16 last chosen"},
    {Hangisi, PrefType::Int, "reward mode: 1 pattern, 0 coins"},
    {Sahnesecimi, PrefType::Int, "venue 1..8"},
    {UsersCount, PrefType::Int, "number of stored user names"},
    {RandomName, PrefType::String, "first name of the next opponent"},
    {Randomprcie, PrefType::Int, "prize of the next race in coins"},
};

// The decimal index after `prefix`, without leading zeros, or -1.
int indexAfter(std::string_view key, std::string_view prefix) {
  // A bare prefix such as "Moto" is refused here, so digits is never empty below.
  if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return -1;
  std::string_view digits = key.substr(prefix.size());
  // "Moto07" is refused because the builders write "Moto7"; a lone "0" stays valid.
  if (digits.size() > 1 && digits[0] == '0') return -1;
  int v = -1;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // Trailing characters ("Moto7x") and numbers too big for an int both fail.
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || v < 0) return -1;
  return v;
}
}  // namespace

// No builder checks its range: Moto(20) returns "Moto20", for which typeOf gives nullopt.
std::string Moto(int i) {
  return numbered("Moto", i);
}
std::string Coloruim(int i) {
  return numbered("Coloruim", i);
}
std::string Coloruimwell(int i) {
  return numbered("Coloruimwell", i);
}
std::string PatternActive(int p) {
  return numbered("PatternActive", p);
}
std::string Ac(int n) {
  return numbered("Ac", n);
}
std::string Uprages(int n) {
  return numbered("Uprages", n);
}
std::string User(int i) {
  return numbered("User", i);
}

const std::vector<KeyInfo>& registry() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<KeyInfo> all = [] {
    std::vector<KeyInfo> v;
    for (auto& s : kSingles) v.push_back({std::string(s.name), s.type, std::string(s.meaning)});
    for (auto& f : kFamilies) {
      std::string name = numbered(f.prefix, f.first) + "..";
      // An unbounded family ends in N, giving "User0..UserN".
      name += f.last < 0 ? std::string(f.prefix) + "N" : numbered(f.prefix, f.last);
      v.push_back({name, f.type, std::string(f.meaning)});
    }
    return v;
  }();
  return all;
}

std::optional<PrefType> typeOf(std::string_view key) {
  for (auto& s : kSingles)
    if (s.name == key) return s.type;
  for (auto& f : kFamilies) {
    int i = indexAfter(key, f.prefix);
    // Every first is at least 0, so the -1 of a failed parse is skipped here too; "Ac0" falls
    // below its first, 1.
    if (i < f.first || (f.last >= 0 && i > f.last)) continue;
    return f.type;
  }
  return std::nullopt;
}

}  // namespace game::keys
