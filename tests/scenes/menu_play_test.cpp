/*
 * Exercises the menu's play screens: venue choice, matchmaking, player names and the rewarded
 * video. A Menu sets up a game whose first scene holds these screens and whose other scenes are
 * bare venues, installs an offline ad network and loads the menu again so that it uses that
 * network. Tests then click buttons or activate panels directly, run frames and read the labels
 * and the store. Choices pass between the screens through the store, which also outlives a scene
 * reload.
 */
#include "scenes/menu_play.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/ads/Reklam.hpp"
#include "game/custom/odul.hpp"
#include "game/menu/randomUser.hpp"
#include "platform/ads/offline_network.hpp"
#include "scenes/ui_kit.hpp"
#include "scenes/venue_data.hpp"
#include "support/test_game.hpp"

namespace {

using engine::ads::Overlay;
using testing_support::TestGame;

// Optionally places an odul object before the play screens are built, standing in for the
// garage's, so both cases can be tested: one already there, and none.
void buildMenu(engine::Scene& s, bool withGarageReward) {
  if (withGarageReward) s.createObject("odul").addComponent<game::odul>();
  scenes::buildPlayScreens(s, scenes::ui::canvas(s));
}

// The menu comes first, so index 0 loads it. The scenes v1 to v8 hold a single object, which is
// enough to check by name which venue was opened.
std::vector<std::pair<std::string, engine::SceneBuilder>> gameScenes(bool withGarageReward) {
  std::vector<std::pair<std::string, engine::SceneBuilder>> list = {
      {"1", [withGarageReward](engine::Scene& s) { buildMenu(s, withGarageReward); }}};
  for (int v = 1; v <= 8; ++v)
    list.push_back({"v" + std::to_string(v), [](engine::Scene& s) { s.createObject("venue"); }});
  return list;
}

struct Menu {
  explicit Menu(bool withGarageReward = true, engine::ads::AdUnitIds ids = {})
      : g(gameScenes(withGarageReward)) {
    engine::ads::AdSettings s;
    // Ads are ready without delay and videos are short, so the reward test needs few frames.
    s.loadDelay = 0;
    s.videoLength = 1;
    s.adUnits = std::move(ids);
    g.engine.setAds(std::make_unique<engine::ads::OfflineAdService>(g.engine, s));
    g.engine.loadSceneNow(0);  // again, with the network of this test
    g.frames(1);
  }
  void click(const char* name) {
    auto* b = g.object(name).getComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isActiveAndEnabled()) << name << " is not on screen";
    g.engine.ui().queueClick(*b);
    g.frames(1);
  }
  bool shown(const char* name) { return g.object(name).activeInHierarchy(); }
  std::string text(const char* name) { return g.object(name).getComponent<engine::Text>()->text; }
  TestGame g;
};

TEST(MenuPlayScreens, VenueButtonsStoreTheirNumberAndOpenOpensIt) {
  Menu m;
  EXPECT_FALSE(m.shown("VenuePanel"));
  // Opened by hand, since no click in this test leads to the panel.
  m.g.object("VenuePanel").setActive(true);
  m.click("Venue6");
  EXPECT_EQ(m.g.engine.store().getInt("Sahnesecimi"), 6);
  EXPECT_EQ(m.text("VenueChosen"), scenes::venueData(6).name);
  m.click("OpenVenue");
  // One more frame after the click's own lets the scene change take effect. Venue 6 has been
  // stored as 6 and must open the scene v6.
  m.g.frames(1);
  EXPECT_EQ(m.g.engine.scenes().activeSceneName(), "v6");
}

TEST(MenuPlayScreens, MatchmakingFromTierToVenueChoice) {
  Menu m;
  m.g.object("MatchPanel").setActive(true);  // the garage's race control does this
  ASSERT_TRUE(m.shown("MatchPanel"));
  for (const char* hidden : {"Searching", "FoundPanel", "PrizePanel", "Accept", "Decline"})
    EXPECT_FALSE(m.shown(hidden)) << hidden;
  m.click("Tier3");
  EXPECT_TRUE(m.shown("Searching"));
  // The prize is fixed when the tier is chosen and remembered here, to be compared with the label
  // and again after declining.
  int prize = m.g.engine.store().getInt("Randomprcie");
  EXPECT_GE(prize, 1050);
  // Enough frames for the search to end and an opponent to appear.
  m.g.frames(125);
  for (const char* on : {"FoundPanel", "PrizePanel", "Accept", "Decline"})
    EXPECT_TRUE(m.shown(on)) << on;
  EXPECT_FALSE(m.shown("Searching"));
  EXPECT_EQ(m.text("PrizeAmount"), std::to_string(prize));
  EXPECT_EQ(m.text("OpponentName"), m.g.engine.store().getString("RandomName"));

  // Declining goes back to searching for another opponent, and the buttons must hide again until
  // one is found.
  m.click("Decline");
  EXPECT_TRUE(m.shown("Searching"));
  EXPECT_FALSE(m.shown("Accept"));
  m.g.frames(125);
  m.click("Accept");
  EXPECT_FALSE(m.shown("MatchPanel"));
  EXPECT_TRUE(m.shown("VenuePanel"));
  EXPECT_EQ(m.g.engine.store().getInt("Randomprcie"), prize) << "declining kept the prize";
  m.click("VenueClose");
  // Opens the panel a second time after a finished match; nothing from the earlier opponent may
  // still be showing.
  m.g.object("MatchPanel").setActive(true);
  EXPECT_FALSE(m.shown("FoundPanel")) << "the screen comes back idle";
  EXPECT_FALSE(m.shown("Searching"));
}

TEST(MenuPlayScreens, PlayerNameLabelsShowTheStoredName) {
  Menu m;
  // The names are stored as a count and entries numbered from 0, so a count of 1 goes with User0.
  // The scene is then loaded again so that the labels are set from them.
  m.g.engine.store().setInt("UsersCount", 1);
  m.g.engine.store().setString("User0", "Deniz");
  m.g.engine.loadSceneNow(0);
  m.g.frames(1);
  EXPECT_EQ(m.text("PlayerName"), "Deniz");
  EXPECT_EQ(m.text("MatchPlayerName"), "Deniz");
}

TEST(MenuPlayScreens, TheVideosRewardGoesToTheGaragesOdul) {
  for (bool garage : {true, false}) {
    SCOPED_TRACE(garage);
    Menu m(garage);
    // Exactly one odul must exist either way: the builder uses the one it finds and creates one
    // only when there is none.
    auto odulObjects = std::count_if(m.g.scene().objects().begin(), m.g.scene().objects().end(),
                                     [](auto& o) { return o->name() == "odul"; });
    EXPECT_EQ(odulObjects, 1);
    EXPECT_EQ(m.g.object("Ads").getComponent<game::Reklam>()->odulVerecek, &m.g.object("odul"));
    EXPECT_EQ(m.g.scene().findAny("AdButtons"), nullptr) << "no control named for the plumbing";
    m.g.frames(1);
    m.g.object("Ads").getComponent<game::Reklam>()->ShowAdsRew();
    m.g.frames(1);
    EXPECT_EQ(m.g.engine.ads().overlay().kind, Overlay::Kind::RewardedVideo);
    // Runs past the end of the video, after which the reward of 250 coins must be in the store.
    m.g.frames(70);
    EXPECT_EQ(m.g.engine.store().getFloat("scor"), 250.0f);
  }
}

TEST(MenuPlayScreens, ConfiguredReleaseIdsReplaceTheSampleIds) {
  // Each id is replaced on its own: the banner takes the configured one while the other two keep
  // the sample ids.
  Menu m(true, {"ca-app-pub-1111111111111111/2222222222", "", ""});
  auto* r = m.g.object("Ads").getComponent<game::Reklam>();
  EXPECT_EQ(r->adbanner, "ca-app-pub-1111111111111111/2222222222");
  EXPECT_EQ(r->adintersia, "ca-app-pub-3940256099942544/1033173712");
  EXPECT_EQ(r->Rewid, "ca-app-pub-3940256099942544/5224354917");
}

}  // namespace
