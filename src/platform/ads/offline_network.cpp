// Placeholder until the offline network lands: nothing loads.
#include "platform/ads/ad_service.hpp"

namespace engine::ads {

namespace {
class NullRewarded : public RewardedVideo {
 public:
  Subscription onRewarded(std::function<void(const Reward&)>) override { return {}; }
  Subscription onClosed(std::function<void()>) override { return {}; }
  void loadAd(const AdRequest&, const std::string&) override {}
  bool isLoaded() const override { return false; }
  void show() override {}
};
class NullService : public AdService {
 public:
  void initialize(std::function<void()> cb) override {
    if (cb) cb();
  }
  std::unique_ptr<BannerView> createBanner(const std::string&, BannerSize, AdPosition) override {
    return nullptr;
  }
  std::unique_ptr<Interstitial> createInterstitial(const std::string&) override { return nullptr; }
  RewardedVideo& rewardedVideo() override { return video_; }
  Overlay overlay() const override { return {}; }
  bool bannerShown() const override { return false; }
  void finishOverlay() override {}
  void closeOverlay() override {}
  void update(double) override {}

 private:
  NullRewarded video_;
};
}  // namespace

std::unique_ptr<AdService> makeOfflineAdService(Engine&) { return std::make_unique<NullService>(); }

}  // namespace engine::ads
