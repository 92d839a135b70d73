// The layout rule on every screen of every venue.
#include <gtest/gtest.h>

#include "layout_check.hpp"
#include "scenes/ui_kit.hpp"
#include "support/test_game.hpp"
#include "venue_support.hpp"

namespace {

TEST(VenueLayout, NoTwoActiveControlsOverlapOnAnyScreen) {
  for (int v = 1; v <= 8; ++v) {
    const std::string venue = "v" + std::to_string(v);
    int screens = 0;
    venue_support::eachScreen(venue, [&](venue_support::VenueGame& g, const char* screen) {
      ++screens;
      for (const std::string& pair : layout_check::overlappingControls(g.scene()))
        ADD_FAILURE() << venue << ", " << screen << ": " << pair;
    });
    EXPECT_EQ(screens, 4);
  }
}

TEST(VenueLayout, ControlsAreBigEnoughAndClearOfTheEdges) {
  venue_support::eachScreen("v1", [&](venue_support::VenueGame& g, const char* screen) {
    for (engine::GameObject* o : engine::UiSystem::drawOrder(g.scene())) {
      if (!layout_check::isControl(*o)) continue;
      engine::CanvasRect r = layout_check::rectOf(*o);
      EXPECT_GE(r.width, 88) << screen << ": " << o->name();
      EXPECT_GE(r.height, 88) << screen << ": " << o->name();
      EXPECT_GE(r.x, 24) << screen << ": " << o->name();
      EXPECT_GE(r.y, 24) << screen << ": " << o->name();
      EXPECT_LE(r.x + r.width, engine::kCanvasWidth - 24) << screen << ": " << o->name();
      // Nothing under the banner's strip at the top.
      EXPECT_LE(r.y + r.height, engine::kCanvasHeight - 56) << screen << ": " << o->name();
    }
  });
}

}  // namespace

namespace {

TEST(VenueLayout, TheRuleSeesOverlapsAndLetsModalPanelsCoverWhatIsBelow) {
  namespace ui = scenes::ui;
  auto pairs = [](bool modal, bool panelFirst) {
    testing_support::TestGame g([=](engine::Scene& s) {
      engine::GameObject& c = ui::canvas(s);
      engine::GameObject* panel = nullptr;
      if (panelFirst) panel = &ui::fullPanel(s, c, "Early");
      ui::button(s, c, "Under", "A", ui::kCenter, {0, 0}, {200, 100}, {});
      if (modal) panel = &ui::fullPanel(s, c, "Dialog");
      ui::button(s, panel ? *panel : c, "Over", "B", ui::kCenter, {50, 20}, {200, 100}, {});
    });
    return layout_check::overlappingControls(g.scene());
  };
  EXPECT_EQ(pairs(false, false), std::vector<std::string>{"Under and Over"});
  EXPECT_TRUE(pairs(true, false).empty());
  // A panel drawn before the other control covers nothing of it.
  EXPECT_EQ(pairs(false, true).size(), 1u);
}

}  // namespace
