// Every screen of the venues against the interface rules with the real fonts: every label fits
// its rectangle on the countdown, the race, the pause and the result, and every name does.
#include <gtest/gtest.h>

#include "game/menu/randomUser.hpp"
#include "layout_fonts.hpp"
#include "scenes/venue_support.hpp"

namespace {

TEST(VenueTextFit, EveryScreenKeepsTheRulesWithTheRealFonts) {
  layout_check::Fonts fonts;
  if (fonts.set.empty()) GTEST_SKIP() << "no fonts installed";
  for (const char* venue : {"v1", "v8"}) {
    venue_support::eachScreen(venue, [&](venue_support::VenueGame& g, const char* screen) {
      for (const std::string& problem : layout_check::check(g.scene(), fonts.measure()))
        ADD_FAILURE() << venue << ", " << screen << ": " << problem;
    });
  }
}

TEST(VenueTextFit, LabelsNotShownYetAndEveryNameFit) {
  layout_check::Fonts fonts;
  if (fonts.set.empty()) GTEST_SKIP() << "no fonts installed";
  venue_support::VenueGame g;
  g.open("v1");
  // Shown now and then: each with the longest thing it says.
  const std::vector<std::pair<const char*, const char*>> shown{
      {"GearboxToggleText", "Gearbox: manual (E/Q)"},
      {"HudLaunch", "Perfect launch!"},
      {"HudShiftRating", "Perfect shift!"},
      {"HudBlown", "Engine blown!"},
      {"HudRivalBlown", "Opponent's engine blown!"},
      {"NoContest", "Both engines blown: no winner"},
      {"ResultBest", "New best! 123.456 s (was 123.456 s)"},
      {"ResultLaunch", "bogged down (49%)"},
      {"ResultPlayerTime", "did not finish"},
      {"ResultDistanceTitle", "Quarter mile"},
      {"ResultTrapSpeed", "1000 km/h"},
      {"ResultPrize", "+100000"},
      {"scoreText", "1000000"},
      {"HudRpm", "8500 rpm"},
      {"HudSpeed", "400"},
      {"HudHeat", "Heat 188"}};
  const auto measure = fonts.measure();
  auto fits = [&](const std::string& name, const std::string& text) {
    engine::GameObject& o = g.object(name);
    const engine::Text& t = *o.getComponent<engine::Text>();
    const engine::CanvasRect r = o.getComponent<engine::RectTransform>()->rect();
    const engine::Vec2 need = measure(text, t.fontSize, t.bold);
    return need.x <= r.width + 1 && need.y <= r.height + 1;
  };
  for (const auto& [name, text] : shown) EXPECT_TRUE(fits(name, text)) << name << ": " << text;
  for (std::string_view name : game::randomUser::names())
    EXPECT_TRUE(fits("enemyText", std::string(name))) << name;
  for (const char* name : {"Alexandros Pappa", "Gökhan Çağlayan", "Святослав Петро"})
    EXPECT_TRUE(fits("playerText", name)) << name;
  EXPECT_FALSE(fits("enemyText", std::string(30, 'W')));  // the measure is the font's
}

}  // namespace
