#pragma once
// The advertising SDK as the game sees it. The built-in network is offline; a real network's
// SDK can stand behind the same interface.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace engine::ads {

struct AdRequest {};  // the game always sends an empty request

enum class BannerSize { Standard };
enum class AdPosition { Top, Bottom };

struct Reward {
  std::string type;
  double amount = 0;
};

// Detaches its handler when it goes; the owner keeps it as a field.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> detach) : detach_(std::move(detach)) {}
  Subscription(Subscription&& o) noexcept : detach_(std::move(o.detach_)) { o.detach_ = nullptr; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      reset();
      detach_ = std::move(o.detach_);
      o.detach_ = nullptr;
    }
    return *this;
  }
  ~Subscription() { reset(); }
  void reset() {
    if (detach_) detach_();
    detach_ = nullptr;
  }
  bool active() const { return static_cast<bool>(detach_); }

 private:
  std::function<void()> detach_;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isShown() const = 0;
};

class Interstitial {
 public:
  virtual ~Interstitial() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
};

class RewardedVideo {
 public:
  virtual ~RewardedVideo() = default;
  // Handlers run on the main thread, never after their subscription has gone. A reward raised
  // while no reward handler is attached is kept, and paid once to the next one attached (at the
  // next hand-over to the main thread): a reward earned is a reward paid.
  virtual Subscription onRewarded(std::function<void(const Reward&)> handler) = 0;
  virtual Subscription onClosed(std::function<void()> handler) = 0;
  virtual void loadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
};

// What the front ends draw over the game while an advertisement is up: a full-screen house ad
// with a close button (closeOverlay). A rewarded video also shows its countdown; closing it early
// forfeits the reward, and it pays out and goes by itself when the countdown ends.
struct Overlay {
  enum class Kind { None, Interstitial, RewardedVideo };
  Kind kind = Kind::None;
  double remaining = 0;  // seconds left of a rewarded video
  double length = 0;     // its whole length, for a progress bar
  std::string title;
};

// Ad unit ids chosen at release time; an empty one leaves the script's own default in place.
struct AdUnitIds {
  std::string banner;
  std::string interstitial;
  std::string rewarded;
};

struct AdSettings {
  // Seconds of frame time until a load completes; 0 completes it on the next frame.
  double loadDelay = 1.0;
  // Seconds of frame time a rewarded video plays before it pays out.
  double videoLength = 15.0;
  AdUnitIds adUnits;
  // Whether the network raises its events from a thread of its own, as a real SDK does. Builds
  // without threads (the browser's, SD_NO_THREADS) raise them on the main thread instead.
#ifdef SD_NO_THREADS
  bool ownThread = false;
#else
  bool ownThread = true;
#endif

  // The release ad unit ids from SPRINTDUEL_AD_UNIT_BANNER, SPRINTDUEL_AD_UNIT_INTERSTITIAL and
  // SPRINTDUEL_AD_UNIT_REWARDED; `lookup` stands in for getenv.
  static AdSettings fromEnvironment(const std::function<const char*(const char*)>& lookup = {});
};

// "ca-app-pub-", 16 digits, "/", 10 digits.
bool isValidAdUnitId(std::string_view id);

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void initialize(std::function<void()> onComplete) = 0;
  virtual std::unique_ptr<BannerView> createBanner(const std::string& adUnitId, BannerSize size,
                                                   AdPosition position) = 0;
  virtual std::unique_ptr<Interstitial> createInterstitial(const std::string& adUnitId) = 0;
  // One instance per engine, surviving scene changes.
  virtual RewardedVideo& rewardedVideo() = 0;

  // Front ends and headless scripts.
  virtual Overlay overlay() const = 0;
  virtual bool bannerShown() const = 0;
  // The video played to its end (or the interstitial closed); its events reach the handlers at
  // the next frame.
  virtual void finishOverlay() = 0;
  virtual void closeOverlay() = 0;  // the close button
  virtual AdPosition bannerPosition() const = 0;
  // Called once a frame on the main thread.
  virtual void update(double dt) = 0;

  // The release ad unit ids configured for this run (empty: keep the defaults).
  virtual AdUnitIds configuredAdUnits() const = 0;
};

// The offline network that the game uses unless told otherwise, with the settings of the
// environment (AdSettings::fromEnvironment).
std::unique_ptr<AdService> makeOfflineAdService(Engine& engine);
std::unique_ptr<AdService> makeOfflineAdService(Engine& engine, AdSettings settings);

}  // namespace engine::ads
