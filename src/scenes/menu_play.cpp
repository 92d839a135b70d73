/*
 * Builds the screens that lead from the menu to a race and connects their buttons to the scripts
 * that do the work. A tier button starts the search in randomUser; accepting the opponent swaps
 * the matchmaking panel for the venue panel, where a card records the venue and a separate button
 * calls sahneAc on opeScenee. buildPlayScreens creates the scripts first, then the panels, then
 * their contents, because the button callbacks hold references to all of them.
 */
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

constexpr engine::Vec4 kScreen{0.06f, 0.07f, 0.10f, 1.0f};

// The callbacks keep references to scene objects and to `r`, not to locals of this function, so
// those objects must live as long as the buttons do.
void buildMatchmaking(Scene& scene, GameObject& match, GameObject& venues, game::randomUser& r) {
  // Wide enough for the longest name the form takes.
  ui::label(scene, match, "MatchYou", "You", ui::kTopLeft, {ui::kEdge + 230, -190}, {460, 34}, 22,
            engine::TextAlign::Left, ui::kDim);
  r.ismi = &ui::label(scene, match, "MatchPlayerName", "Player", ui::kTopLeft,
                      {ui::kEdge + 230, -226}, {460, 40}, 26, engine::TextAlign::Left);

  auto& searching =
      ui::label(scene, match, "Searching", "Searching for an opponent...", ui::kCenter, {0, -30},
                {700, 50}, 32, engine::TextAlign::Center, ui::kDim)
          .gameObject();
  searching.setActive(false);

  auto& tiers = ui::group(scene, match, "TierButtons", ui::kCenter, {0, 70}, {960, ui::kTouch});
  const char* captions[] = {"Rookie 100-600", "Pro 700-950", "Legend 1050-1300"};
  for (int tier = 1; tier <= 3; ++tier) {
    // Steps of 320 under buttons 300 wide leave gaps of 20: tiers 1 to 3 sit at x -320, 0 and 320.
    ui::button(
        scene, tiers, "Tier" + std::to_string(tier), captions[tier - 1], ui::kCenter,
        {static_cast<float>((tier - 2) * 320), 0}, {300, ui::kTouch},
        [&searching, &r, tier] {
          searching.setActive(true);
          // The script gets the tier as 1 to 3, while the captions are indexed from 0.
          r.PickRandomFromList(tier);
        },
        ui::Kind::Secondary);
  }

  auto& found =
      ui::panel(scene, match, "FoundPanel", ui::kCenter, {-180, -60}, {380, 150}, ui::kPanelLight);
  ui::label(scene, found, "FoundTitle", "Your opponent", ui::kTop, {0, -30}, {340, 40}, 24,
            engine::TextAlign::Center, ui::kDim);
  // Tall enough for the Arabic font's line, wide enough for every name of the pool.
  r.Useri = &ui::label(scene, found, "OpponentName", "", ui::kCenter, {0, -20}, {340, 80}, 36);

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
  // `idle` is a local, so the callbacks copy it; the references inside the copy still name the
  // panels.
  auto& accept = ui::button(
      scene, match, "Accept", "RACE", ui::kBottom, {-160, 164}, {280, ui::kTouch},
      [&r, idle, &match, &venues] {
        // Reset before leaving, so that the panel is idle the next time it is opened.
        r.yeniden();
        idle();
        match.setActive(false);
        venues.setActive(true);
      },
      ui::Kind::Primary);
  auto& decline = ui::button(
      scene, match, "Decline", "SOMEONE ELSE", ui::kBottom, {160, 164}, {280, ui::kTouch},
      [&r] { r.declines(); }, ui::Kind::Secondary, 24);
  // There is no opponent to accept or refuse yet; the script receives both objects below.
  accept.gameObject().setActive(false);
  decline.gameObject().setActive(false);

  ui::button(
      scene, match, "Again", "OTHER TIER", ui::kBottom, {0, ui::kEdge + 44}, {260, ui::kTouch},
      [&r, idle] {
        // The same reset as for closing, but the panel stays open for another tier.
        r.yeniden();
        idle();
      },
      ui::Kind::Secondary, 24);
  ui::button(
      scene, match, "MatchClose", "BACK", ui::kTopLeft, {ui::kEdge + 100, ui::kTopRowY},
      {200, ui::kTouch},
      [&r, idle, &match] {
        r.yeniden();
        idle();
        match.setActive(false);
      },
      ui::Kind::Back, 24);

  // Handed over once all the widgets exist. The callbacks above use `r` only when pressed, so
  // these fields have to be filled before the first press, not before the buttons are made.
  r.butonlar = &tiers;
  r.searchi = &searching;
  r.accept = &accept.gameObject();
  r.decline = &decline.gameObject();
  r.usersBack = &found;
  r.prce = &prize;
  r.ok = &ok.gameObject();
}

void buildVenueChoice(Scene& scene, GameObject& venues, game::opeScenee& flow) {
  auto& chosen = ui::label(scene, venues, "VenueChosen", "No venue chosen", ui::kCenter, {0, -210},
                           {600, 44}, 28, engine::TextAlign::Center, ui::kDim);
  for (int v = 1; v <= kVenueCount; ++v) {
    // Four cards to a row: v = 6 gives col 1, row 1 and lands at (-145, -76). Steps of 290 by 188
    // leave gaps of 14 and 12 between the cards.
    int col = (v - 1) % 4, row = (v - 1) / 4;
    buildVenueCard(scene, venues, v,
                   {static_cast<float>(-435 + col * 290), static_cast<float>(112 - row * 188)},
                   {276, 176}, [&flow, &chosen, v] {
                     // A card records the choice and shows its name without leaving the menu, so
                     // the player can still pick another before pressing OpenVenue.
                     flow.menukaydet(v);
                     chosen.text = venueData(v).name;
                   });
  }
  ui::button(
      scene, venues, "OpenVenue", "RACE!", ui::kBottom, {0, ui::kEdge + ui::kTouch / 2},
      {300, ui::kTouch}, [&flow] { flow.sahneAc(); }, ui::Kind::Primary, 30);
  // Accept has already hidden the matchmaking panel, so closing this one uncovers the menu.
  ui::button(
      scene, venues, "VenueClose", "BACK", ui::kTopLeft, {ui::kEdge + 100, ui::kTopRowY},
      {200, ui::kTouch}, [&venues] { venues.setActive(false); }, ui::Kind::Back, 24);
}

void buildAds(Scene& scene, GameObject& root) {
  GameObject* reward = scene.findAny("odul");
  // The name alone is not enough: if the object found lacks the component, a new one is made.
  if (!reward || !reward->getComponent<game::odul>()) {
    reward = &scene.createObject("odul");
    reward->addComponent<game::odul>().scoreText =
        &ui::label(scene, root, "RewardCoins", "", ui::kBottomLeft, {560, 50}, {200, 40}, 24);
  }
  auto& ads = scene.createObject("Ads").addComponent<game::Reklam>();
  ads.odulVerecek = reward;
  // Release ids are settings of the run; without them the network's sample ids stay.
  engine::ads::AdUnitIds ids = scene.ads().configuredAdUnits();
  // An empty setting leaves the id that Reklam already holds.
  if (!ids.rewarded.empty()) ads.Rewid = ids.rewarded;
  if (!ids.banner.empty()) ads.adbanner = ids.banner;
  if (!ids.interstitial.empty()) ads.adintersia = ids.interstitial;
}

}  // namespace

GameObject& buildPlayScreens(Scene& scene, GameObject& canvasRoot, GameObject* nameParent) {
  // Made outside both panels, so hiding a panel does not deactivate the scripts.
  auto& scripts = scene.createObject("PlayScripts");
  auto& flow = scripts.addComponent<game::opeScenee>();
  auto& match = scripts.addComponent<game::randomUser>();

  auto& name =
      ui::label(scene, nameParent ? *nameParent : canvasRoot, "PlayerName", "Player", ui::kTopLeft,
                {ui::kEdge + 220, ui::kTopRowY}, {440, 44}, 26, engine::TextAlign::Left);
  name.gameObject().addComponent<game::prefsIsim>().ismi = &name;
  buildAds(scene, canvasRoot);

  // Made last, the two screens lie over the menu; they take every press while they are up.
  auto& matchPanel = ui::screen(scene, canvasRoot, "MatchPanel", "FIND AN OPPONENT", kScreen, 560);
  auto& venuePanel = ui::screen(scene, canvasRoot, "VenuePanel", "CHOOSE A VENUE", kScreen, 560);
  // Needs both panels, since Accept switches from one to the other.
  buildMatchmaking(scene, matchPanel, venuePanel, match);
  buildVenueChoice(scene, venuePanel, flow);
  matchPanel.setActive(false);
  venuePanel.setActive(false);
  return matchPanel;
}

}  // namespace scenes
