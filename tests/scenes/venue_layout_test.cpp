// The interface rules on every screen of every venue, without the fonts (the text measure is
// tests/app/desktop/venue_text_fit_test.cpp's): no two reachable controls overlap or reach into a
// panel they are not on, touch targets, the safe area under the banner's strip.
#include <gtest/gtest.h>

#include "support/layout_check.hpp"
#include "venue_support.hpp"

namespace {

TEST(VenueLayout, EveryScreenOfEveryVenueKeepsTheRules) {
  const layout_check::Measure noText = [](const std::string&, float, bool) {
    return engine::Vec2(0, 0);
  };
  for (int v = 1; v <= 8; ++v) {
    const std::string venue = "v" + std::to_string(v);
    int screens = 0;
    venue_support::eachScreen(venue, [&](venue_support::VenueGame& g, const char* screen) {
      ++screens;
      for (const std::string& problem : layout_check::check(g.scene(), noText))
        ADD_FAILURE() << venue << ", " << screen << ": " << problem;
    });
    EXPECT_EQ(screens, 4);
  }
}

TEST(VenueLayout, PedalsLieClearOfEachOtherAndOfTheControls) {
  venue_support::eachScreen("v1", [&](venue_support::VenueGame& g, const char* screen) {
    if (std::string(screen) != "race") return;
    std::vector<engine::GameObject*> pedals;
    for (const char* name : {"BrakePedal", "GasPedal", "NitrousPedal"})
      pedals.push_back(&g.object(name));
    for (size_t i = 0; i < pedals.size(); ++i) {
      const auto r = pedals[i]->getComponent<engine::RectTransform>()->rect();
      EXPECT_GE(std::min(r.width, r.height), 88) << pedals[i]->name();
      for (size_t j = i + 1; j < pedals.size(); ++j)
        EXPECT_FALSE(
            layout_check::overlap(r, pedals[j]->getComponent<engine::RectTransform>()->rect()))
            << pedals[i]->name() << " and " << pedals[j]->name();
    }
  });
}

}  // namespace
