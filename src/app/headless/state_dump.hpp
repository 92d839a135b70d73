#pragma once
// What the headless runner and `prefs` show of a running game: preference values as the game
// prints them, and the JSON state dump.
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/pref_store.hpp"

namespace engine {
class Engine;
}

namespace app {

// A value as the game shows it: ints in decimal, floats by engine::formatFloat, strings raw.
std::string prefText(const engine::PrefValue& v);

// The text of `key` as `prefs get` prints it: the stored value, or for a key of the registry
// that is not stored, its type's default. nullopt for any other key.
std::optional<std::string> prefDisplay(const engine::PrefStore& store, std::string_view key);

// `s` as a JSON string literal, quotes included. Valid UTF-8 passes through; control
// characters are escaped and bytes that are not UTF-8 become U+FFFD, so the result is valid
// JSON whatever the input.
std::string jsonString(std::string_view s);

// The state of the engine as one JSON object:
// {"scene", "buildIndex", "frame", "time", "prefs": [{"key","type","value"}...],
//  "objects": [{"path","name","tag","activeSelf","activeInHierarchy","position":[x,y,z],
//               "text"?}...]}
std::string stateDump(engine::Engine& engine);

}  // namespace app
