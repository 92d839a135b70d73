// Every screen of the entry and menu scenes against the interface rules, with the real fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/desktop/layout_fonts.hpp"
#include "game/menu/randomUser.hpp"
#include "scenes/menu_game.hpp"
#include "scenes/vehicles.hpp"
#include "support/layout_check.hpp"
#include "support/test_game.hpp"

namespace {

using menu_test::MenuGame;

using layout_check::Fonts;

// ADD_FAILURE doesn't end the test, so one run reports every problem of every screen, each with
// the screen's name.
void expectClean(MenuGame& m, const layout_check::Measure& measure, const std::string& screen) {
  for (const std::string& problem : layout_check::check(m.scene(), measure))
    ADD_FAILURE() << screen << ": " << problem;
}

TEST(Layout, EveryMenuScreenKeepsTheRules) {
  Fonts fonts;
  // Without fonts no text can be measured, so the test counts as skipped and not as passed.
  if (fonts.set.empty()) GTEST_SKIP() << "no fonts installed";
  for (const auto& path : menu_test::menuScreens()) {
    menu_test::Options o = menu_test::withPrefs(path.prefs);
    o.dev = true;  // the tester's control too
    // Each path gets a game of its own, so no open panel or changed save carries over to the next
    // screen.
    MenuGame m(o);
    menu_test::follow(m, path);
    expectClean(m, fonts.measure(), path.name);
  }
}

TEST(Layout, EveryVehiclesPanelsKeepTheRules) {
  Fonts fonts;
  if (fonts.set.empty()) GTEST_SKIP() << "no fonts installed";
  for (int v = 0; v < scenes::kVehicleCount; ++v)
    for (const auto& path : menu_test::menuScreens(v)) {
      // Only these four screens are checked again for each vehicle. The names must match those of
      // menuScreens exactly, or a screen is passed over without a failure.
      if (path.name != "info" && path.name != "paint" && path.name != "rims" &&
          path.name != "garage, owned")
        continue;
      MenuGame m(menu_test::withPrefs(path.prefs));
      menu_test::follow(m, path);
      expectClean(m, fonts.measure(), path.name + " of " + scenes::vehicleCatalogue()[v].label);
    }
}

TEST(Layout, TheEntryScreensKeepTheRules) {
  Fonts fonts;
  if (fonts.set.empty()) GTEST_SKIP() << "no fonts installed";
  menu_test::Options form;
  form.scene = "entry";
  MenuGame m(form);
  expectClean(m, fonts.measure(), "name form, empty");
  m.tap("NameField");
  m.engine.input().text("WWWWWWWWWWWWWWWWWWWW");  // wider than any name the field keeps
  // The typed text reaches the field when a frame runs, so the check has to wait for one.
  m.frames(1);
  expectClean(m, fonts.measure(), "name form, full");

  // With a player already stored, the same entry scene shows its loading screen in place of the
  // name form.
  menu_test::Options later = menu_test::withPrefs([](auto& st) {
    st.setInt("UsersCount", 1);
    st.setString("User0", "Ayşe");
  });
  later.scene = "entry";
  MenuGame loading(later);
  expectClean(loading, fonts.measure(), "loading");
}

TEST(Layout, TheVideoNotReadyNoteKeepsTheRules) {
  Fonts fonts;
  if (fonts.set.empty()) GTEST_SKIP() << "no fonts installed";
  menu_test::Options slow;
  // Delays the advertisement so that the click below comes before a video is ready.
  slow.adLoadDelay = 5;
  MenuGame m(slow);
  m.click("ShopFreeCoins");
  // Without this the check could pass on a menu that never showed the note.
  ASSERT_TRUE(m.visible("VideoNotReady"));
  expectClean(m, fonts.measure(), "video not ready");
}

// Texts that change: every opponent name, the longest names a player can give, every prize.
TEST(Layout, NamesAndPrizesFitWhereverTheyShow) {
  Fonts fonts;
  if (fonts.set.empty()) GTEST_SKIP() << "no fonts installed";
  // Wide letters of three scripts, because a name's width depends on its glyphs and not only on
  // its length.
  for (const char* longest :
       {"WWWWWWWWWWWWWWWW", "ШШШШШШШШШШШШШШШШ", "ゆゆゆゆゆゆゆゆゆゆゆゆゆゆゆゆ"}) {
    MenuGame m(menu_test::withPrefs([longest](auto& st) {
      menu_test::ownFirst(st);
      st.setInt("UsersCount", 1);
      st.setString("User0", longest);
    }));
    expectClean(m, fonts.measure(), std::string("garage with ") + longest);
    // The path's own prefs stay empty, as the save was filled when m was built; only the steps
    // count here.
    menu_test::follow(m, {"found", {}, {"PlayRace", "Tier3", "wait 130"}});
    expectClean(m, fonts.measure(), std::string("matchmaking with ") + longest);
  }
  MenuGame m(menu_test::withPrefs(menu_test::ownFirst));
  menu_test::follow(m, {"found", {}, {"PlayRace", "Tier3", "wait 130"}});
  // Measures a text at the label's size and weight without putting it there, so one matchmaking
  // screen serves for all names. One unit of slack is allowed: a label 200 wide takes a text of
  // 201.
  auto fits = [&](const char* label, const std::string& text) {
    auto& t = *m.object(label).getComponent<engine::Text>();
    const engine::CanvasRect r = t.gameObject().getComponent<engine::RectTransform>()->rect();
    const engine::Vec2 need = fonts.measure()(text, t.fontSize, t.bold);
    EXPECT_TRUE(need.x <= r.width + 1 && need.y <= r.height + 1)
        << text << " on " << label << " needs " << need.x << "x" << need.y;
  };
  for (std::string_view name : game::randomUser::names()) fits("OpponentName", std::string(name));
  fits("PrizeAmount", "1300");
}

// The checker itself: what it must catch.
TEST(Layout, TheCheckFindsOverlapsSmallTargetsAndTextThatDoesNotFit) {
  Fonts fonts;
  if (fonts.set.empty()) GTEST_SKIP() << "no fonts installed";
  // Each object but the dialog is there to break one rule. Positions are centres: a spans 250 to
  // 350 across and b 300 to 400, so they share a strip 50 wide, and edge starts at 30 - 50 = -20,
  // left of the screen.
  testing_support::TestGame g([](engine::Scene& s) {
    auto put = [&](const char* name, engine::Vec2 pos, engine::Vec2 size) -> engine::GameObject& {
      auto& o = s.createObject(name);
      o.addComponent<engine::RectTransform>().place({0, 0}, pos, size);
      return o;
    };
    put("a", {300, 300}, {100, 100}).addComponent<engine::Button>();
    put("b", {350, 300}, {100, 100}).addComponent<engine::Button>();
    put("tiny", {700, 300}, {60, 60}).addComponent<engine::Button>();
    put("edge", {30, 300}, {100, 100}).addComponent<engine::Button>();
    put("long", {900, 300}, {100, 40}).addComponent<engine::Text>().text = "Far too long a label";
    put("card", {300, 500}, {200, 100}).addComponent<engine::Image>();
    // Spans 470 to 570 down while the card ends at 550, so it sticks out by 20.
    put("onCard", {320, 520}, {100, 100}).addComponent<engine::Button>();
    auto& dialog = put("dialog", {640, 500}, {300, 200});
    dialog.addComponent<engine::Image>().modal = true;
    // Kept closed for the first check, which has to see the faults behind it.
    dialog.setActive(false);
  });
  auto problems = layout_check::check(g.scene(), fonts.measure());
  // Searches for a part of a message, so the checks don't depend on its full wording or on the
  // order of the problems.
  auto has = [&](const std::string& part) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(has("a (250,250 100x100) overlaps b"));
  EXPECT_TRUE(has("tiny (670,270 60x60) is smaller than a touch target"));
  EXPECT_TRUE(has("edge (-20,250 100x100) is outside the safe area"));
  EXPECT_TRUE(has("\"Far too long a label\" on long"));
  EXPECT_TRUE(has("onCard (270,470 100x100) reaches into the panel card"));
  // Behind an open dialog nothing is pressable, so nothing there can overlap.
  g.object("dialog").setActive(true);
  // From at least five problems one remains. The dialog spans 490 to 790 by 400 to 600 and covers
  // none of the buttons, so it is being modal that takes them out, not hiding them.
  EXPECT_EQ(layout_check::check(g.scene(), fonts.measure()).size(), 1u);
}

}  // namespace
