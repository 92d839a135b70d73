#include "app/headless/state_dump.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/fixture_scenes.hpp"
#include "app/headless/mini_json.hpp"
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
    mini_json::Value v = mini_json::parse(j);
    if (c.out.find("\\ufffd") == std::string::npos) {
      EXPECT_EQ(v.str(), c.in);
    }
  }
}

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
  g.engine.activeScene()->findAny("NameField")->getComponent<engine::InputField>()->text = "Ada";
  g.frames(3, 0.25);

  mini_json::Value d = mini_json::parse(app::stateDump(g.engine));
  EXPECT_EQ(d["scene"].str(), "menu");
  EXPECT_EQ(d["buildIndex"].number(), 0);
  EXPECT_EQ(d["frame"].number(), 3);
  EXPECT_DOUBLE_EQ(d["time"].number(), 0.75);

  const auto& prefs = d["prefs"].arr();
  ASSERT_EQ(prefs.size(), 4u);  // sorted by key
  EXPECT_EQ(prefs[0]["key"].str(), "RandomName");
  EXPECT_EQ(prefs[0]["type"].str(), "string");
  EXPECT_EQ(prefs[0]["value"].str(), "Zeynep \"Z\"\n");
  EXPECT_EQ(prefs[1]["key"].str(), "scor");
  EXPECT_EQ(prefs[1]["type"].str(), "float");
  EXPECT_EQ(prefs[1]["value"].number(), 2.5);
  EXPECT_EQ(prefs[2]["key"].str(), "secili");
  EXPECT_EQ(prefs[2]["type"].str(), "int");
  EXPECT_EQ(prefs[2]["value"].number(), 3);
  EXPECT_EQ(prefs[3]["value"].str(), "Infinity");  // JSON has no infinity; kept as text

  const auto& objects = d["objects"].arr();
  ASSERT_EQ(objects.size(), g.scene().objects().size());
  auto named = [&](const std::string& name) -> const mini_json::Value& {
    for (const auto& o : objects)
      if (o["name"].str() == name) return o;
    throw std::runtime_error("no " + name);
  };
  const auto& title = named("Title");
  EXPECT_EQ(title["path"].str(), "Title");
  EXPECT_EQ(title["tag"].str(), "Finish");
  EXPECT_EQ(title["text"].str(), "Sprint Duel");
  EXPECT_TRUE(title["activeSelf"].boolean());
  EXPECT_TRUE(title["activeInHierarchy"].boolean());
  EXPECT_EQ(named("NameField")["text"].str(), "Ada");  // the field's text, not its placeholder
  EXPECT_EQ(named("Placeholder")["path"].str(), "NameField/Placeholder");
  const auto& greeting = named("Greeting");
  EXPECT_FALSE(greeting.has("text"));
  ASSERT_EQ(greeting["position"].arr().size(), 3u);
  EXPECT_EQ(greeting["position"].arr()[0].number(), 1.5);
  EXPECT_EQ(greeting["position"].arr()[1].number(), -2);
  EXPECT_EQ(greeting["position"].arr()[2].number(), 3);
  EXPECT_FALSE(named("Secret")["activeSelf"].boolean());
  EXPECT_FALSE(named("Secret")["activeInHierarchy"].boolean());
}

TEST(StateDump, AnEmptyStoreAndNoSceneAreStillJson) {
  engine::Engine e{engine::BuildList{}};
  mini_json::Value d = mini_json::parse(app::stateDump(e));
  EXPECT_EQ(d["scene"].str(), "");
  EXPECT_EQ(d["buildIndex"].number(), -1);
  EXPECT_TRUE(d["prefs"].arr().empty());
  EXPECT_TRUE(d["objects"].arr().empty());
}
