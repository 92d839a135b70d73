#pragma once
#include "platform/core/scene.hpp"

namespace scenes {

// The menu's way to a race and its advertising, under `canvasRoot`:
// - "PlayerName": the player's stored name (prefsIsim), top left of `nameParent` (default the
//   canvas root);
// - "MatchPanel", the matchmaking screen (randomUser), returned for the caller to open: prize
//   tiers "Tier1".."Tier3", "Searching", the found opponent "FoundPanel" with "PrizePanel",
//   "Accept" (on to the venue choice), "Decline", "Again" and "MatchClose";
// - "VenuePanel", the venue choice (opeScenee): "Venue1".."Venue8", "OpenVenue", "VenueClose";
// - "Ads", the advertising (Reklam); the controls that ask it for something are the menu's.
// The video's reward goes to the object named "odul" if the scene already has one (the garage
// builds it; build it first), otherwise to an odul object made here.
engine::GameObject& buildPlayScreens(engine::Scene& scene, engine::GameObject& canvasRoot,
                                     engine::GameObject* nameParent = nullptr);

}  // namespace scenes
