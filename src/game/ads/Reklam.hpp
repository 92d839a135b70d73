#pragma once
// Banner, interstitial and rewarded video; a watched video hands its reward to odul.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/ad_service.hpp"
#include "platform/core/object.hpp"

namespace game {

class odul;

class Reklam : public engine::Script {
 public:
  void start() override;
  void bannerGoster();
  void intersiaGoster();
  void ShowAdsRew();
  // The rewarded video's handlers; the reward's type and amount are not used.
  void VideoRewarded(const engine::ads::Reward& args);
  void VideoClosed();

 private:
  std::unique_ptr<engine::ads::BannerView> bannerView;
  std::unique_ptr<engine::ads::Interstitial> interstitial;
  engine::ads::RewardedVideo* rad = nullptr;  // the engine's one shared instance
  odul* odullu = nullptr;

 public:
  engine::GameObject* odulVerecek = nullptr;
  // The network's sample ids; the scene puts the configured release ids in their place.
  std::string Rewid = "ca-app-pub-3940256099942544/5224354917";
  std::string adbanner = "ca-app-pub-3940256099942544/6300978111";
  std::string adintersia = "ca-app-pub-3940256099942544/1033173712";

 private:
  int32_t hangisi = 0;  // never used

  void RequestBanner();
  void RequestInterstitial();
  void RequestAds();

  // The shared video outlives this scene: the handlers stay attached only as long as this
  // script, so a video still playing when the scene goes pays nothing to it.
  engine::ads::Subscription rewardedSubscription;
  engine::ads::Subscription closedSubscription;
};

}  // namespace game
