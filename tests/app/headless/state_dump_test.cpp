/*
 * Checks the JSON text the app writes about a game's state, from single strings and pref values up
 * to a whole dump. The dump tests build an engine, put it into a known state, and read the output
 * back with nlohmann::json, so output that isn't valid JSON fails as a parse exception. Numbers
 * are read as double, and the values were picked to be exact in binary, which lets most of them be
 * compared with plain equality.
 */
#include "app/headless/state_dump.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/fixture_scenes.hpp"
#include "support/test_game.hpp"

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsUtf8) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"line\nnext\ttab\r", "\"line\\nnext\\ttab\\r\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
      {"ısınma Ğüşöç", "\"ısınma Ğüşöç\""},
      {"日本 مرحبا 🏁", "\"日本 مرحبا 🏁\""},
      {"bad \xff byte", "\"bad \\ufffd byte\""},
      {"cut \xc3", "\"cut \\ufffd\""},
      {"overlong \xc0\xaf", "\"overlong \\ufffd\\ufffd\""},
      {"surrogate \xed\xa0\x80", "\"surrogate \\ufffd\\ufffd\\ufffd\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string j = app::jsonString(c.in);
    EXPECT_EQ(j, c.out);
    // And it reads back: the same text where the input was valid UTF-8.
    nlohmann::json v = nlohmann::json::parse(j);
    // A replaced byte can't be recovered, so those cases only have to parse.
    if (c.out.find("\\ufffd") == std::string::npos) {
      EXPECT_EQ(v.get<std::string>(), c.in);
    }
  }
}

// prefDisplay has three outcomes: a stored value, the default of a key the game knows, or nullopt
// for a key that is neither. RandomName's default is an empty string, which must not be confused
// with nullopt.
TEST(PrefText, FormatsAsTheGameShows) {
  EXPECT_EQ(app::prefText(int32_t{-42}), "-42");
  EXPECT_EQ(app::prefText(1350.0f), "1350");
  EXPECT_EQ(app::prefText(2.5f), "2.5");
  EXPECT_EQ(app::prefText(std::string("Ali")), "Ali");
  engine::PrefStore store;
  EXPECT_EQ(app::prefDisplay(store, "scor"), "0");
  EXPECT_EQ(app::prefDisplay(store, "RandomName"), "");
  EXPECT_EQ(app::prefDisplay(store, "nokey"), std::nullopt);
  store.setString("nokey", "x");  // stored keys show whatever they are
  EXPECT_EQ(app::prefDisplay(store, "nokey"), "x");
}

TEST(StateDump, HoldsSceneFrameTimePrefsAndEveryObject) {
  testing_support::TestGame g({{"menu", cli_fixture::buildMenu}, {"race", cli_fixture::buildRace}});
  auto& store = g.engine.store();
  store.setInt("secili", 3);
  store.setFloat("scor", 2.5f);
  store.setString("RandomName", "Zeynep \"Z\"\n");
  store.setFloat("weird", std::numeric_limits<float>::infinity());
  // Set on the component directly, as no typing is simulated here.
  g.engine.activeScene()->findAny("NameField")->getComponent<engine::InputField>()->text = "Ada";
  // Three frames of 0.25 s give the frame count 3 and the time 0.75 expected below.
  g.frames(3, 0.25);

  nlohmann::json d = nlohmann::json::parse(app::stateDump(g.engine));
  EXPECT_EQ(d.at("scene").get<std::string>(), "menu");
  EXPECT_EQ(d.at("buildIndex").get<double>(), 0);
  EXPECT_EQ(d.at("frame").get<double>(), 3);
  EXPECT_DOUBLE_EQ(d.at("time").get<double>(), 0.75);

  const auto& prefs = d.at("prefs");
  // The order is by character code, so the capital R of RandomName comes before the lower-case
  // keys, and weird comes last.
  ASSERT_EQ(prefs.size(), 4u);  // sorted by key
  EXPECT_EQ(prefs[0].at("key").get<std::string>(), "RandomName");
  EXPECT_EQ(prefs[0].at("type").get<std::string>(), "string");
  EXPECT_EQ(prefs[0].at("value").get<std::string>(), "Zeynep \"Z\"\n");
  EXPECT_EQ(prefs[1].at("key").get<std::string>(), "scor");
  EXPECT_EQ(prefs[1].at("type").get<std::string>(), "float");
  EXPECT_EQ(prefs[1].at("value").get<double>(), 2.5);
  EXPECT_EQ(prefs[2].at("key").get<std::string>(), "secili");
  EXPECT_EQ(prefs[2].at("type").get<std::string>(), "int");
  EXPECT_EQ(prefs[2].at("value").get<double>(), 3);
  EXPECT_EQ(prefs[3].at("value").get<std::string>(),
            "Infinity");  // JSON has no infinity; kept as text

  const auto& objects = d.at("objects");
  // Inactive objects are listed too, as the lookup of Secret below relies on.
  ASSERT_EQ(objects.size(), g.scene().objects().size());
  auto named = [&](const std::string& name) -> const nlohmann::json& {
    for (const auto& o : objects)
      if (o.at("name").get<std::string>() == name) return o;
    // Throwing names the missing object, and it leaves no path without a reference to return.
    throw std::runtime_error("no " + name);
  };
  const auto& title = named("Title");
  EXPECT_EQ(title.at("path").get<std::string>(), "Title");
  EXPECT_EQ(title.at("tag").get<std::string>(), "Finish");
  EXPECT_EQ(title.at("text").get<std::string>(), "Sprint Duel");
  EXPECT_TRUE(title.at("activeSelf").get<bool>());
  EXPECT_TRUE(title.at("activeInHierarchy").get<bool>());
  EXPECT_EQ(named("NameField").at("text").get<std::string>(),
            "Ada");  // the field's text, not its placeholder
  EXPECT_EQ(named("Placeholder").at("path").get<std::string>(), "NameField/Placeholder");
  const auto& greeting = named("Greeting");
  // The text belongs to the child GreetingText, and the dump doesn't lift it to the parent.
  EXPECT_FALSE(greeting.contains("text"));
  ASSERT_EQ(greeting.at("position").size(), 3u);
  EXPECT_EQ(greeting.at("position")[0].get<double>(), 1.5);
  EXPECT_EQ(greeting.at("position")[1].get<double>(), -2);
  EXPECT_EQ(greeting.at("position")[2].get<double>(), 3);
  EXPECT_FALSE(named("Secret").at("activeSelf").get<bool>());
  EXPECT_FALSE(named("Secret").at("activeInHierarchy").get<bool>());
}

// An engine with an empty build list has no active scene: the name is empty and the index -1. at
// throws on a missing key, so prefs and objects must be present even with nothing in them.
TEST(StateDump, AnEmptyStoreAndNoSceneAreStillJson) {
  engine::Engine e{engine::BuildList{}};
  nlohmann::json d = nlohmann::json::parse(app::stateDump(e));
  EXPECT_EQ(d.at("scene").get<std::string>(), "");
  EXPECT_EQ(d.at("buildIndex").get<double>(), -1);
  EXPECT_TRUE(d.at("prefs").empty());
  EXPECT_TRUE(d.at("objects").empty());
}
