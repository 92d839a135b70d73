#pragma once
// The built-in offline ad network: house ads, loads that complete after a short delay of frame
// time, and events raised from a thread of its own, as a real network's SDK does. Handlers still
// run on the main thread: every event goes through the engine's hand-over queue.
#include <memory>

#include "platform/ads/ad_service.hpp"

namespace engine::ads {

class OfflineAdService final : public AdService {
 public:
  OfflineAdService(Engine& engine, AdSettings settings);
  ~OfflineAdService() override;
  OfflineAdService(const OfflineAdService&) = delete;
  OfflineAdService& operator=(const OfflineAdService&) = delete;

  void initialize(std::function<void()> onComplete) override;
  std::unique_ptr<BannerView> createBanner(const std::string& adUnitId, BannerSize size,
                                           AdPosition position) override;
  std::unique_ptr<Interstitial> createInterstitial(const std::string& adUnitId) override;
  RewardedVideo& rewardedVideo() override;

  Overlay overlay() const override;
  bool bannerShown() const override;
  AdPosition bannerPosition() const override;
  void finishOverlay() override;
  void closeOverlay() override;
  void update(double dt) override;
  AdUnitIds configuredAdUnits() const override;

  const AdSettings& settings() const;

  // What the network's thread does when a video pays out and when it goes. Safe from any thread;
  // the handlers run at the main thread's next drain of the hand-over queue.
  void raiseRewarded(const Reward& reward);
  void raiseClosed();

  struct Core;

 private:
  std::shared_ptr<Core> core_;
  std::unique_ptr<RewardedVideo> video_;  // the one shared instance
};

}  // namespace engine::ads
