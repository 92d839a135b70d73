// Every label of every venue screen fits its rectangle with the fonts the game draws with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "app/desktop/text.hpp"
#include "game/menu/randomUser.hpp"
#include "platform/core/log.hpp"
#include "scenes/venue_support.hpp"

namespace {

// Why `t` does not fit its rect at the canvas's own scale, or "" when it does.
std::string misfit(app::desktop::FontSet& fonts, const engine::Text& t) {
  if (t.text.empty()) return "";
  auto* rt = t.gameObject().getComponent<engine::RectTransform>();
  if (!rt) return "";
  const engine::CanvasRect r = rt->rect();
  const int px = std::max(4, static_cast<int>(std::lround(t.fontSize)));
  app::desktop::TextBitmap b = fonts.render(t.text, px, t.bold);
  std::string why;
  if (static_cast<float>(b.width) > r.width + 1)
    why += "width " + std::to_string(b.width) + " > " + std::to_string(static_cast<int>(r.width));
  if (static_cast<float>(b.height) > r.height + 1)
    why +=
        " height " + std::to_string(b.height) + " > " + std::to_string(static_cast<int>(r.height));
  return why;
}

TEST(VenueTextFit, EveryLabelFitsItsRectOnEveryScreen) {
  engine::Log log;
  app::desktop::FontSet fonts(log);
  if (fonts.empty()) GTEST_SKIP() << "no fonts installed";
  for (const char* venue : {"v1", "v8"}) {
    std::set<std::string> reported;
    venue_support::eachScreen(venue, [&](venue_support::VenueGame& g, const char* screen) {
      // The gearbox's other caption too, and labels not shown yet with what they will say.
      g.object("GearboxToggleText").getComponent<engine::Text>()->text = "Gearbox: manual (E/Q)";
      for (const auto& o : g.scene().objects()) {
        auto* t = o->getComponent<engine::Text>();
        if (!t) continue;
        std::string why = misfit(fonts, *t);
        if (!why.empty() && reported.insert(o->name()).second)
          ADD_FAILURE() << venue << ", " << screen << ": " << o->name() << " \"" << t->text
                        << "\": " << why;
      }
    });
  }
}

TEST(VenueTextFit, EveryOpponentNameAndALongPlayerNameFit) {
  engine::Log log;
  app::desktop::FontSet fonts(log);
  if (fonts.empty()) GTEST_SKIP() << "no fonts installed";
  venue_support::VenueGame g;
  g.open("v1");
  engine::Text& enemy = *g.object("enemyText").getComponent<engine::Text>();
  for (std::string_view name : game::randomUser::names()) {
    enemy.text = std::string(name);
    EXPECT_EQ(misfit(fonts, enemy), "") << name;
  }
  enemy.text = std::string(30, 'W');  // the measure is the font's: this one cannot fit
  EXPECT_NE(misfit(fonts, enemy), "");
  engine::Text& player = *g.object("playerText").getComponent<engine::Text>();
  for (const char* name : {"Alexandros Pappa", "Gökhan Çağlayan", "Святослав Петро"}) {
    player.text = name;
    EXPECT_EQ(misfit(fonts, player), "") << name;
  }
}

}  // namespace
