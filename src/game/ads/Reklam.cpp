/*
 * Sets up the ad formats at scene start and shows each on request. The rewarded video runs in a
 * cycle: load, show, reward passed on through odullu, then a fresh load once it closes.
 */
#include "game/ads/Reklam.hpp"

#include "game/custom/odul.hpp"
#include "platform/core/engine.hpp"

namespace game {

using engine::ads::AdRequest;

void Reklam::start() {
  // Looked up before the handlers are attached, because VideoRewarded calls through this pointer
  // unchecked; odulVerecek must be set by then.
  odullu = odulVerecek->getComponent<odul>();
  // The completion callback does nothing; it holds no state, so every start shares it.
  ads().initialize([] {});
  rad = &ads().rewardedVideo();
  rewardedSubscription =
      rad->onRewarded([this](const engine::ads::Reward& r) { VideoRewarded(r); });
  closedSubscription = rad->onClosed([this] { VideoClosed(); });
  RequestBanner();
  RequestInterstitial();
  RequestAds();
}

void Reklam::RequestBanner() {
  bannerView =
      ads().createBanner(adbanner, engine::ads::BannerSize::Standard, engine::ads::AdPosition::Top);
}

void Reklam::RequestInterstitial() {
  // Assigning here destroys the previous interstitial, so no pointer to it may be kept.
  interstitial = ads().createInterstitial(adintersia);
  interstitial->loadAd(AdRequest{});
}

void Reklam::RequestAds() {
  rad->loadAd(AdRequest{}, Rewid);
}

void Reklam::bannerGoster() {
  bannerView->loadAd(AdRequest{});
}

void Reklam::intersiaGoster() {
  if (interstitial->isLoaded()) {
    interstitial->show();
  } else {
    // Nothing is shown on this call; the new request serves a later one.
    log().debug("yüklenemedi ");
    RequestInterstitial();
  }
}

void Reklam::ShowAdsRew() {
  if (rad->isLoaded()) {
    rad->show();
  } else {
    RequestAds();
  }
}

void Reklam::VideoRewarded(const engine::ads::Reward&) {
  odullu->verAmk();
}

void Reklam::VideoClosed() {
  RequestAds();
}

}  // namespace game
