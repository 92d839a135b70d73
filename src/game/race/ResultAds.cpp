/*
 * Runs the caller's way out at once, or stores it while an interstitial is asked for and runs it
 * from update when no overlay is up.
 */
#include "game/race/ResultAds.hpp"

#include "game/ads/Reklam.hpp"
#include "game/race/race_keys.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/store/pref_store.hpp"

namespace game {

void ResultAds::leave(std::function<void()> then) {
  if (pending_) return;  // already on the way out
  const int races = store().getInt(race_keys::racesRun);
  if (reklam && every > 0 && races > 0 && races % every == 0 &&
      store().getInt(race_keys::adAskedAt) != races) {
    store().setInt(race_keys::adAskedAt, races);
    reklam->intersiaGoster();
    pending_ = std::move(then);  // once the advertisement (if any) has gone
    return;
  }
  then();
}

void ResultAds::update() {
  if (!pending_ || ads().overlay().kind != engine::ads::Overlay::Kind::None) return;
  // Moved out and cleared before the call, so the callback may itself call leave.
  auto then = std::move(pending_);
  pending_ = nullptr;
  then();
}

}  // namespace game
