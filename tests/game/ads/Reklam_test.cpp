/*
 * Tests game::Reklam against an offline ad service wrapped so that load requests can be counted.
 * AdScene builds the game, installs the counting service and runs the frame in which Reklam
 * starts; the tests then call the script's methods, advance frames, and read the overlay, the
 * counters and the "scor" value in the store. Ad events wait in a queue until a frame runs, so a
 * reward can be checked no sooner than one frame after it was raised. The last tests carry a
 * playing video across scene loads, where coins and load counts show which Reklam received the
 * events.
 */
#include "game/ads/Reklam.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "game/custom/odul.hpp"
#include "platform/ads/offline_network.hpp"
#include "platform/ui/ui.hpp"
#include "support/test_game.hpp"

namespace {

using engine::ads::AdRequest;
using engine::ads::Overlay;
using testing_support::TestGame;

// The offline network with the loads the scripts ask for counted.
class CountingAds : public engine::ads::AdService {
 public:
  // Passing *this this early works because Video's constructor only stores the reference; it
  // reaches inner later, at call time.
  CountingAds(engine::Engine& e, engine::ads::AdSettings s)
      : inner(std::make_unique<engine::ads::OfflineAdService>(e, s)), video(*this) {}

  void initialize(std::function<void()> cb) override {
    ++initializes;
    inner->initialize(std::move(cb));
  }
  std::unique_ptr<engine::ads::BannerView> createBanner(const std::string& id,
                                                        engine::ads::BannerSize size,
                                                        engine::ads::AdPosition pos) override {
    ++bannersCreated;
    return inner->createBanner(id, size, pos);
  }
  std::unique_ptr<engine::ads::Interstitial> createInterstitial(const std::string& id) override {
    // The count sits in loadAd rather than in createInterstitial, so repeated loads of one
    // interstitial are counted too. The counter is a reference into the service, so loadAd must
    // not be called once the CountingAds is gone.
    struct Counted : engine::ads::Interstitial {
      Counted(std::unique_ptr<Interstitial> i, int& n) : in(std::move(i)), loads(n) {}
      void loadAd(const AdRequest& r) override {
        ++loads;
        in->loadAd(r);
      }
      bool isLoaded() const override { return in->isLoaded(); }
      void show() override { in->show(); }
      std::unique_ptr<Interstitial> in;
      int& loads;
    };
    return std::make_unique<Counted>(inner->createInterstitial(id), interstitialLoads);
  }
  engine::ads::RewardedVideo& rewardedVideo() override { return video; }
  Overlay overlay() const override { return inner->overlay(); }
  bool bannerShown() const override { return inner->bannerShown(); }
  engine::ads::AdPosition bannerPosition() const override { return inner->bannerPosition(); }
  void finishOverlay() override { inner->finishOverlay(); }
  void closeOverlay() override { inner->closeOverlay(); }
  void update(double dt) override { inner->update(dt); }
  engine::ads::AdUnitIds configuredAdUnits() const override { return {}; }

  struct Video : engine::ads::RewardedVideo {
    explicit Video(CountingAds& o) : owner(o) {}
    engine::ads::RewardedVideo& in() { return owner.inner->rewardedVideo(); }
    // Handlers are subscribed on the inner video, so events raised by inner reach them without
    // passing through this wrapper.
    engine::ads::Subscription onRewarded(
        std::function<void(const engine::ads::Reward&)> h) override {
      return in().onRewarded(std::move(h));
    }
    engine::ads::Subscription onClosed(std::function<void()> h) override {
      return in().onClosed(std::move(h));
    }
    void loadAd(const AdRequest& r, const std::string& id) override {
      ++owner.videoLoads;
      in().loadAd(r, id);
    }
    // in() is not const, so this const method reaches the inner video through owner.
    bool isLoaded() const override { return owner.inner->rewardedVideo().isLoaded(); }
    void show() override { in().show(); }
    CountingAds& owner;
  };

  std::unique_ptr<engine::ads::OfflineAdService> inner;
  Video video;
  int initializes = 0, bannersCreated = 0, interstitialLoads = 0, videoLoads = 0;
};

// A scene with the rewards script and the advertising script pointed at it.
void buildAdScene(engine::Scene& s) {
  // The links between the scripts are set while the scene is built, before the frame that starts
  // them. Reklam is given the object that carries odul, not the component itself.
  auto& o = s.createObject("odul");
  o.addComponent<game::odul>().scoreText = &s.createObject("Score").addComponent<engine::Text>();
  s.createObject("ads").addComponent<game::Reklam>().odulVerecek = &o;
}

struct AdScene {
  explicit AdScene(
      double loadDelay = 0, double videoLength = 15,
      std::vector<std::pair<std::string, engine::SceneBuilder>> scenes = {{"a", buildAdScene}})
      : g(std::move(scenes)) {
    // The service has to be installed before the first frame, because Reklam's start already asks
    // for ads and those requests must be counted. The engine owns the service after setAds; the
    // raw pointer kept here is only for reading counters and driving the overlay.
    engine::ads::AdSettings s;
    s.loadDelay = loadDelay;
    s.videoLength = videoLength;
    auto svc = std::make_unique<CountingAds>(g.engine, s);
    ads = svc.get();
    g.engine.setAds(std::move(svc));
    g.frames(1);  // Reklam's start
  }
  // Looked up by name on each call, so after a scene load it finds the new scene's Reklam instead
  // of a stale one. The active scene must have an "ads" object.
  game::Reklam& reklam() { return *g.object("ads").getComponent<game::Reklam>(); }
  float coins() { return g.engine.store().getFloat("scor"); }
  TestGame g;
  CountingAds* ads;
};

TEST(Reklam, StartPreparesAllThreeButShowsNoBanner) {
  AdScene a;
  EXPECT_EQ(a.ads->initializes, 1);
  EXPECT_EQ(a.ads->bannersCreated, 1);
  EXPECT_EQ(a.ads->interstitialLoads, 1);
  EXPECT_EQ(a.ads->videoLoads, 1);
  // Two seconds' worth of frames with no load delay, so the banner is absent because nobody asked
  // for it, not because it is still loading.
  a.g.frames(120);
  EXPECT_FALSE(a.ads->bannerShown()) << "no banner without bannerGoster";
  a.reklam().bannerGoster();
  a.g.frames(1);
  EXPECT_TRUE(a.ads->bannerShown());
  EXPECT_EQ(a.ads->bannerPosition(), engine::ads::AdPosition::Top);
}

TEST(Reklam, DefaultsAreTheNetworksSampleIds) {
  // Built without a scene or engine, so the fields hold their initial values.
  game::Reklam r;
  EXPECT_EQ(r.Rewid, "ca-app-pub-3940256099942544/5224354917");
  EXPECT_EQ(r.adbanner, "ca-app-pub-3940256099942544/6300978111");
  EXPECT_EQ(r.adintersia, "ca-app-pub-3940256099942544/1033173712");
  for (const std::string* id : {&r.Rewid, &r.adbanner, &r.adintersia})
    EXPECT_TRUE(engine::ads::isValidAdUnitId(*id)) << *id;
}

TEST(Reklam, InterstitialPressedTwiceBeforeLoadingLogsTwiceAndLoadsTwice) {
  AdScene a(1.0);
  // With a one second load delay, both presses come before the start's load has finished; each
  // logs a line and requests another load, giving 1 + 2 = 3.
  a.reklam().intersiaGoster();
  a.reklam().intersiaGoster();
  EXPECT_EQ(a.g.engine.log().count("yüklenemedi "), 2u);
  EXPECT_EQ(a.ads->interstitialLoads, 3);  // the start's and one per press
  EXPECT_EQ(a.ads->overlay().kind, Overlay::Kind::None);
  // 61 frames outlast the one second delay, so the next press shows the ad and adds no log line.
  a.g.frames(61);
  a.reklam().intersiaGoster();
  EXPECT_EQ(a.ads->overlay().kind, Overlay::Kind::Interstitial);
  EXPECT_EQ(a.g.engine.log().count("yüklenemedi "), 2u);
  a.ads->closeOverlay();
  a.reklam().intersiaGoster();  // spent: nothing is reloaded after showing
  EXPECT_EQ(a.ads->overlay().kind, Overlay::Kind::None);
  EXPECT_EQ(a.g.engine.log().count("yüklenemedi "), 3u);
  EXPECT_EQ(a.ads->interstitialLoads, 4);
}

TEST(Reklam, VideoNotLoadedYetIsRequestedAgainSilently) {
  AdScene a(1.0);
  // Compared with the count after the press, because the start may have logged lines of its own.
  size_t lines = a.g.engine.log().lines().size();
  a.reklam().ShowAdsRew();
  EXPECT_EQ(a.ads->videoLoads, 2);
  EXPECT_EQ(a.ads->overlay().kind, Overlay::Kind::None);
  EXPECT_EQ(a.g.engine.log().lines().size(), lines);
}

TEST(Reklam, VideoClosedEarlyGrantsNothingAndLoadsANewOne) {
  AdScene a;
  a.reklam().ShowAdsRew();
  ASSERT_EQ(a.ads->overlay().kind, Overlay::Kind::RewardedVideo);
  // 60 frames stop well short of the 15 second video, so this counts as closing early.
  a.g.frames(60);
  a.ads->closeOverlay();
  // The closed handler runs in this frame and requests the second load; with a zero delay it is
  // ready one frame later.
  a.g.frames(1);
  EXPECT_EQ(a.coins(), 0.0f);
  EXPECT_EQ(a.ads->videoLoads, 2);
  a.g.frames(1);
  EXPECT_TRUE(a.ads->rewardedVideo().isLoaded());
}

TEST(Reklam, VideoWatchedToTheEndGrantsOnceAndLoadsANewOne) {
  AdScene a(0, 2.0);
  // A balance other than zero shows that the reward is added, 100 + 250 = 350, and does not
  // replace what was there.
  a.g.engine.store().setFloat("scor", 100);
  a.reklam().ShowAdsRew();
  // 120 frames cover the 2 second video, and one more lets its queued events be delivered.
  a.g.frames(60 * 2 + 1);
  EXPECT_EQ(a.ads->overlay().kind, Overlay::Kind::None);
  EXPECT_EQ(a.coins(), 350.0f);
  EXPECT_EQ(a.g.object("Score").getComponent<engine::Text>()->text, "350");
  EXPECT_EQ(a.ads->videoLoads, 2);
  // Long enough for a second payment, or one from the newly loaded video, to show up.
  a.g.frames(600);
  EXPECT_EQ(a.coins(), 350.0f);
}

TEST(Reklam, RewardRaisedOnAnotherThreadIsGrantedOnTheMainThread) {
  AdScene a;
  // Joining first makes the zero check below deterministic: the event has been raised but no frame
  // has delivered it. It carries 10 coins, yet 250 are paid, so the amount does not come from the
  // event.
  std::thread network([&] { a.ads->inner->raiseRewarded({"coins", 10}); });
  network.join();
  EXPECT_EQ(a.coins(), 0.0f) << "nothing runs on the network's thread";
  a.g.frames(1);
  EXPECT_EQ(a.coins(), 250.0f);
}

void buildPlainScene(engine::Scene& s) {
  s.createObject("plain");
}

// The video ends either after the next scene is up, or just before the load, its events still
// queued when the old scene is torn down.
enum class End { AfterTheLoad, QueuedAcrossTheLoad };

// Leaves scene "b" active with the video over. A failed ASSERT_EQ in here returns from this helper
// only; the calling test carries on.
void replaceSceneWhilePlaying(AdScene& a, End end) {
  a.reklam().ShowAdsRew();
  a.g.frames(30);
  // No frame runs between this and loadScene, which is what keeps the events queued across the
  // load.
  if (end == End::QueuedAcrossTheLoad) a.ads->finishOverlay();
  a.g.engine.scenes().loadScene("b");
  a.g.frames(1);
  ASSERT_EQ(a.g.engine.scenes().activeSceneName(), "b");
  if (end == End::AfterTheLoad) a.ads->finishOverlay();
  // 16 seconds outlast the 15 second video, so anything that would still play or pay has had its
  // chance before the caller checks.
  a.g.frames(60 * 16);
  EXPECT_EQ(a.ads->overlay().kind, Overlay::Kind::None);
}

// A video that ends while no scene can pay it pays nothing to the script that has gone, and
// pays once on the next scene that can.
TEST(Reklam, VideoEndingWhileNoSceneCanPayPaysOnceOnTheNextThatCan) {
  for (End end : {End::AfterTheLoad, End::QueuedAcrossTheLoad}) {
    SCOPED_TRACE(static_cast<int>(end));
    AdScene a(0, 15, {{"a", buildAdScene}, {"b", buildPlainScene}});
    replaceSceneWhilePlaying(a, end);
    EXPECT_EQ(a.coins(), 0.0f);
    EXPECT_EQ(a.ads->videoLoads, 1) << "nobody is left to ask for another";
    a.g.engine.scenes().loadScene("b");  // still nobody to pay
    a.g.frames(2);
    EXPECT_EQ(a.coins(), 0.0f);
    a.g.engine.store().setInt("Hangisi", 0);
    // The new Reklam in "a" collects the reward left over from the earlier video. Loading "a" once
    // more below must not collect it again.
    a.g.engine.scenes().loadScene("a");
    a.g.frames(1);
    EXPECT_EQ(a.coins(), 250.0f);
    EXPECT_EQ(a.g.object("Score").getComponent<engine::Text>()->text, "250");
    a.g.engine.scenes().loadScene("a");
    a.g.frames(2);
    EXPECT_EQ(a.coins(), 250.0f) << "paid once";
  }
}

// One watched video grants exactly one reward: to the Reklam of the scene that is up when the
// event arrives, never to one that has gone.
TEST(Reklam, OneWatchedVideoGrantsOneRewardWhicheverScenesCameAndWent) {
  for (End end : {End::AfterTheLoad, End::QueuedAcrossTheLoad}) {
    SCOPED_TRACE(static_cast<int>(end));
    // Both scenes have a Reklam that could claim the reward, so a total of 500 would mean both
    // were paid.
    AdScene a(0, 15, {{"a", buildAdScene}, {"b", buildAdScene}});
    replaceSceneWhilePlaying(a, end);
    EXPECT_EQ(a.coins(), 250.0f);
    EXPECT_EQ(a.ads->videoLoads, 3) << "a's start, b's start, b's closed handler";
  }
}

}  // namespace
