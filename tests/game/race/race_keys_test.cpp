// The race screens' keys of their own stay apart from the game's registry and are documented.
#include "game/race/race_keys.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace race_keys = game::race_keys;

TEST(RaceKeys, StayOutOfTheGamesRegistryAndAreAllDocumented) {
  // The per-venue keys are built from a name and a number, so a sample from each end stands in for
  // the whole set.
  for (std::string key :
       {std::string(race_keys::gearbox), std::string(race_keys::racesRun),
        std::string(race_keys::adAskedAt), race_keys::best("v1", 0), race_keys::best("v8", 19)})
    EXPECT_FALSE(game::keys::typeOf(key)) << key;
  EXPECT_EQ(race_keys::best("v3", 12), "sd.race.best.v3.12");

  // The path starts from this source file, so the test does not depend on the working directory.
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "../../../docs/race.md");
  ASSERT_TRUE(in) << "docs/race.md";
  std::stringstream doc;
  doc << in.rdbuf();
  for (const auto& info : race_keys::registry()) {
    // A range entry is cut at its "..", leaving its first key; a name without one is kept whole,
    // because substr accepts npos as a length.
    std::string first = info.name.substr(0, info.name.find(".."));
    EXPECT_NE(doc.str().find("`" + first + "`"), std::string::npos) << info.name;
  }
}

}  // namespace
