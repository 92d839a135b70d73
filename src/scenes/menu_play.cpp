#include "scenes/menu_play.hpp"

#include <string>

#include "game/ads/Reklam.hpp"
#include "game/custom/odul.hpp"
#include "game/menu/opeScenee.hpp"
#include "game/menu/prefsIsim.hpp"
#include "game/menu/randomUser.hpp"
#include "platform/ads/ad_service.hpp"
#include "scenes/ui_kit.hpp"
#include "scenes/venue_card.hpp"
#include "scenes/venue_data.hpp"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;
namespace ui = scenes::ui;

void buildMatchmaking(Scene& scene, GameObject& match, GameObject& venues, game::randomUser& r) {
  ui::label(scene, match, "MatchTitle", "Find an opponent", ui::kTop, {0, -60}, {800, 70}, 48);
  ui::label(scene, match, "MatchYou", "You", ui::kTopLeft, {140, -140}, {200, 40}, 24,
            engine::TextAlign::Left, ui::kDim);
  r.ismi = &ui::label(scene, match, "MatchPlayerName", "Player", ui::kTopLeft, {140, -180},
                      {200, 44}, 30, engine::TextAlign::Left);

  auto& searching =
      ui::label(scene, match, "Searching", "Searching for an opponent...", ui::kCenter, {0, 40},
                {700, 50}, 32, engine::TextAlign::Center, ui::kDim)
          .gameObject();
  searching.setActive(false);

  auto& tiers = ui::group(scene, match, "TierButtons", ui::kCenter, {0, 150}, {900, 90});
  const char* captions[] = {"Rookie 100-600", "Pro 700-950", "Legend 1050-1300"};
  for (int tier = 1; tier <= 3; ++tier) {
    ui::button(scene, tiers, "Tier" + std::to_string(tier), captions[tier - 1], ui::kCenter,
               {static_cast<float>((tier - 2) * 300), 0}, {280, 80}, [&searching, &r, tier] {
                 searching.setActive(true);
                 r.PickRandomFromList(tier);
               });
  }

  auto& found =
      ui::panel(scene, match, "FoundPanel", ui::kCenter, {-180, -60}, {380, 150}, ui::kPanelLight);
  ui::label(scene, found, "FoundTitle", "Your opponent", ui::kTop, {0, -30}, {340, 40}, 24,
            engine::TextAlign::Center, ui::kDim);
  r.Useri = &ui::label(scene, found, "OpponentName", "", ui::kCenter, {0, -15}, {340, 60}, 40);

  auto& prize =
      ui::panel(scene, match, "PrizePanel", ui::kCenter, {220, -60}, {300, 150}, ui::kPanelLight);
  ui::label(scene, prize, "PrizeTitle", "Prize", ui::kTop, {0, -30}, {260, 40}, 24,
            engine::TextAlign::Center, ui::kDim);
  ui::icon(scene, prize, "PrizeCoin", "coin", ui::kCenter, {-90, -15}, {40, 40}, ui::kAccent);
  r.priceCount = &ui::label(scene, prize, "PrizeAmount", "", ui::kCenter, {20, -15}, {180, 60}, 40);

  auto& ok =
      ui::label(scene, match, "MatchOk", "Good luck!", ui::kCenter, {0, -170}, {400, 40}, 26);

  // Back to an idle screen; the script's own reset leaves these two as they are.
  auto idle = [&searching, &found] {
    searching.setActive(false);
    found.setActive(false);
  };
  auto& accept = ui::button(
      scene, match, "Accept", "Race him", ui::kBottom, {-160, 130}, {280, 76},
      [&r, idle, &match, &venues] {
        r.yeniden();
        idle();
        match.setActive(false);
        venues.setActive(true);
      },
      ui::kGood);
  auto& decline = ui::button(
      scene, match, "Decline", "Someone else", ui::kBottom, {160, 130}, {280, 76},
      [&r] { r.declines(); }, ui::kBad);
  accept.gameObject().setActive(false);
  decline.gameObject().setActive(false);

  ui::button(
      scene, match, "Again", "Other tier", ui::kBottom, {0, 40}, {240, 60},
      [&r, idle] {
        r.yeniden();
        idle();
      },
      ui::kPanelLight, 22);
  ui::button(
      scene, match, "MatchClose", "Back", ui::kTopLeft, {90, -50}, {140, 56},
      [&r, idle, &match] {
        r.yeniden();
        idle();
        match.setActive(false);
      },
      ui::kPanelLight, 22);

  r.butonlar = &tiers;
  r.searchi = &searching;
  r.accept = &accept.gameObject();
  r.decline = &decline.gameObject();
  r.usersBack = &found;
  r.prce = &prize;
  r.ok = &ok.gameObject();
}

void buildVenueChoice(Scene& scene, GameObject& venues, game::opeScenee& flow) {
  ui::label(scene, venues, "VenueTitle", "Choose a venue", ui::kTop, {0, -60}, {800, 70}, 48);
  auto& chosen = ui::label(scene, venues, "VenueChosen", "No venue chosen", ui::kCenter, {0, -140},
                           {600, 44}, 28, engine::TextAlign::Center, ui::kDim);
  for (int v = 1; v <= kVenueCount; ++v) {
    int col = (v - 1) % 4, row = (v - 1) / 4;
    buildVenueCard(scene, venues, v,
                   {static_cast<float>(-435 + col * 290), static_cast<float>(160 - row * 190)},
                   {276, 176}, [&flow, &chosen, v] {
                     flow.menukaydet(v);
                     chosen.text = venueData(v).name;
                   });
  }
  ui::button(scene, venues, "OpenVenue", "Race!", ui::kBottom, {0, 110}, {300, 84},
             [&flow] { flow.sahneAc(); });
  ui::button(
      scene, venues, "VenueClose", "Back", ui::kTopLeft, {90, -50}, {140, 56},
      [&venues] { venues.setActive(false); }, ui::kPanelLight, 22);
}

void buildAds(Scene& scene, GameObject& root) {
  GameObject* reward = scene.findAny("odul");
  if (!reward || !reward->getComponent<game::odul>()) {
    reward = &scene.createObject("odul");
    reward->addComponent<game::odul>().scoreText =
        &ui::label(scene, root, "RewardCoins", "", ui::kBottomLeft, {560, 50}, {200, 40}, 24);
  }
  auto& ads = scene.createObject("Ads").addComponent<game::Reklam>();
  ads.odulVerecek = reward;
  // Release ids are settings of the run; without them the network's sample ids stay.
  engine::ads::AdUnitIds ids = scene.ads().configuredAdUnits();
  if (!ids.rewarded.empty()) ads.Rewid = ids.rewarded;
  if (!ids.banner.empty()) ads.adbanner = ids.banner;
  if (!ids.interstitial.empty()) ads.adintersia = ids.interstitial;

  auto& bar = ui::group(scene, root, "AdButtons", ui::kBottomLeft, {240, 50}, {460, 60});
  ui::button(
      scene, bar, "ShowBanner", "Banner", ui::kLeft, {70, 0}, {140, 56},
      [&ads] { ads.bannerGoster(); }, ui::kPanelLight, 22);
  ui::button(
      scene, bar, "ShowInterstitial", "Ad", ui::kCenter, {0, 0}, {140, 56},
      [&ads] { ads.intersiaGoster(); }, ui::kPanelLight, 22);
  ui::button(
      scene, bar, "AdWatchVideo", "Watch video", ui::kRight, {-70, 0}, {140, 56},
      [&ads] { ads.ShowAdsRew(); }, ui::kAccentDark, 20);
}

}  // namespace

void buildPlayScreens(Scene& scene, GameObject& canvasRoot) {
  auto& scripts = scene.createObject("PlayScripts");
  auto& flow = scripts.addComponent<game::opeScenee>();
  auto& match = scripts.addComponent<game::randomUser>();

  auto& name = ui::label(scene, canvasRoot, "PlayerName", "Player", ui::kTopLeft, {170, -30},
                         {300, 40}, 26, engine::TextAlign::Left);
  name.gameObject().addComponent<game::prefsIsim>().ismi = &name;

  // The two screens are modal: made last, they lie over the menu and its buttons.
  auto& race = ui::button(scene, canvasRoot, "PlayRace", "Race", ui::kBottomRight, {-150, 60},
                          {240, 76}, {});
  buildAds(scene, canvasRoot);

  auto& matchPanel = ui::fullPanel(scene, canvasRoot, "MatchPanel");
  auto& venuePanel = ui::fullPanel(scene, canvasRoot, "VenuePanel");
  buildMatchmaking(scene, matchPanel, venuePanel, match);
  buildVenueChoice(scene, venuePanel, flow);
  matchPanel.setActive(false);
  venuePanel.setActive(false);
  race.addListener([&matchPanel] { matchPanel.setActive(true); });
}

}  // namespace scenes
