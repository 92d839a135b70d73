/*
 * Saved player names are read here first straight from a preference store and then through the
 * label script. readUserNames goes through the stored indices below the count in rising order,
 * hands each name to both the list and the callback, and returns the one at count minus one, or an
 * empty string if that index has no name. The huge counts check that the work follows the names
 * stored and not the count.
 */
#include "game/menu/user_names.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "game/menu/prefsIsim.hpp"
#include "platform/ui/ui.hpp"
#include "support/test_game.hpp"

namespace {

struct Case {
  const char* what;
  int32_t count;
  std::map<int32_t, std::string> stored;
  std::vector<std::string> visited;
  // What the call returns. With count 5 and only indices 0 and 1 stored, both names are visited,
  // but index 4 is missing and the result is empty.
  std::string shown;
};

TEST(UserNames, EveryStoredIndexBelowTheCountOnceAndNothingPastTheHighest) {
  const std::vector<Case> cases = {
      {"none stored", 0, {}, {}, ""},
      {"count without names", 3, {}, {}, ""},
      {"one name", 1, {{0, "Ayşe"}}, {"Ayşe"}, "Ayşe"},
      {"two confirmations", 2, {{0, "a"}, {1, "b"}}, {"a", "b"}, "b"},
      {"count past the names", 5, {{0, "a"}, {1, "b"}}, {"a", "b"}, ""},
      {"names past the count", 1, {{0, "a"}, {1, "b"}}, {"a"}, "a"},
      {"sparse under a huge count", INT_MAX, {{3, "c"}, {7, "d"}}, {"c", "d"}, ""},
      {"the last of a huge count", INT_MAX, {{0, "a"}, {INT_MAX - 1, "z"}}, {"a", "z"}, "z"},
      {"negative count", -4, {{0, "a"}}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::PrefStore st;
    for (const auto& [i, name] : c.stored) st.setString("User" + std::to_string(i), name);
    // Keys that only look like names are not names.
    st.setString("User007", "leading zero");
    st.setString("Users", "no digits");
    st.setInt("UsersCount", c.count);
    std::vector<std::string> names, seen;
    EXPECT_EQ(
        game::readUserNames(st, c.count, names, [&](const std::string& n) { seen.push_back(n); }),
        c.shown);
    EXPECT_EQ(names, c.visited);
    EXPECT_EQ(seen, c.visited);
  }
}

TEST(UserNames, TheLabelsOfAHugeSparseCountEndWithTheNameAtCountMinusOne) {
  std::string debugName = "shown-name";
  testing_support::TestGame g([&](engine::Scene& s) {
    // The keys are written while the scene is being built, so they are in place before the label
    // script starts.
    s.store().setInt("UsersCount", INT_MAX);
    s.store().setString("User5", "gap before");
    s.store().setString("User" + std::to_string(INT_MAX - 1), debugName);
    auto& label = s.createObject("PlayerName").addComponent<engine::Text>();
    label.text = "scene text";
    s.createObject("label").addComponent<game::prefsIsim>().ismi = &label;
  });
  g.frames(1);
  EXPECT_EQ(g.object("PlayerName").getComponent<engine::Text>()->text, debugName);
  // One debug line per stored name read, none for the two billion indices without one.
  EXPECT_EQ(g.engine.log().count(debugName), 1u);
  EXPECT_EQ(g.engine.log().count("gap before"), 1u);
  EXPECT_EQ(g.engine.log().count(""), 0u);
}

}  // namespace
