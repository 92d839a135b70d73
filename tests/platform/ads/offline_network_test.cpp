/*
 * Exercises the offline ad service through an engine with an empty scene. Requests and events do
 * not take effect inside the call that makes them: loads finish and handlers run while frames are
 * being advanced, on the thread that runs the frames. The tests therefore follow a pattern of act,
 * check that nothing has happened yet, advance, then check the result. Later tests cover
 * subscriptions, whose end must hold even with an event queued, a handler running or the service
 * already destroyed.
 */
#include "platform/ads/offline_network.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "support/test_game.hpp"

namespace {

using engine::ads::AdRequest;
using engine::ads::AdSettings;
using engine::ads::OfflineAdService;
using engine::ads::Overlay;
using testing_support::TestGame;

// Well formed: the lower-case prefix, sixteen digits, a slash and ten digits.
constexpr const char* kSample = "ca-app-pub-3940256099942544/5224354917";

// An engine with an empty scene and an offline network of the given settings.
struct AdGame {
  explicit AdGame(double loadDelay = 0, double videoLength = 15, bool ownThread = true)
      : g([](engine::Scene&) {}) {
    AdSettings s;
    s.ownThread = ownThread;
    s.loadDelay = loadDelay;
    s.videoLength = videoLength;
    // The raw pointer is taken before ownership moves to the engine, so it is usable for as long
    // as the game member lives.
    auto svc = std::make_unique<OfflineAdService>(g.engine, s);
    ads = svc.get();
    g.engine.setAds(std::move(svc));
  }
  TestGame g;
  OfflineAdService* ads;
};

TEST(OfflineAds, AdUnitIdForm) {
  struct Case {
    const char* id;
    bool ok;
  };
  // Only the form is judged, which is why the id made of zeros passes. The failing ones are a
  // digit short or long in either group, or have a wrong separator, a letter among the digits,
  // upper case or a leading space.
  for (Case c : {Case{kSample, true}, Case{"ca-app-pub-0000000000000000/0000000000", true},
                 Case{"", false}, Case{"ca-app-pub-394025609994254/5224354917", false},
                 Case{"ca-app-pub-39402560999425441/5224354917", false},
                 Case{"ca-app-pub-3940256099942544/522435491", false},
                 Case{"ca-app-pub-3940256099942544/52243549177", false},
                 Case{"ca-app-pub-3940256099942544-5224354917", false},
                 Case{"ca-app-pub-39402560999425a4/5224354917", false},
                 Case{"CA-APP-PUB-3940256099942544/5224354917", false},
                 Case{" ca-app-pub-3940256099942544/5224354917", false}}) {
    EXPECT_EQ(engine::ads::isValidAdUnitId(c.id), c.ok) << c.id;
  }
}

TEST(OfflineAds, ReleaseIdsComeFromTheEnvironment) {
  // The lookup is passed in, so the test needs no real environment variables. A null answer, as
  // for the interstitial here, becomes an empty id.
  auto s = AdSettings::fromEnvironment([](const char* name) -> const char* {
    std::string n = name;
    if (n == "SPRINTDUEL_AD_UNIT_BANNER") return "banner-id";
    if (n == "SPRINTDUEL_AD_UNIT_REWARDED") return "video-id";
    return nullptr;
  });
  EXPECT_EQ(s.adUnits.banner, "banner-id");
  EXPECT_EQ(s.adUnits.interstitial, "");
  EXPECT_EQ(s.adUnits.rewarded, "video-id");
  // Settings built directly do not consult the environment, so this service has no configured ids.
  AdGame a;
  EXPECT_EQ(a.ads->configuredAdUnits().banner, "");
}

TEST(OfflineAds, InterstitialLoadsAfterTheDelayShowsOnceAndCloses) {
  AdGame a(0.5);
  auto ad = a.ads->createInterstitial(kSample);
  EXPECT_FALSE(ad->isLoaded());
  ad->loadAd(AdRequest{});
  // At 60 frames a second the delay of 0.5 s is 30 frames. Checking after 29 and after 31 stays
  // clear of rounding on the exact frame.
  a.g.frames(29);
  EXPECT_FALSE(ad->isLoaded());
  a.g.frames(2);
  ASSERT_TRUE(ad->isLoaded());
  ad->show();
  EXPECT_EQ(a.ads->overlay().kind, Overlay::Kind::Interstitial);
  EXPECT_FALSE(ad->isLoaded()) << "spent once shown";
  a.ads->closeOverlay();
  EXPECT_EQ(a.ads->overlay().kind, Overlay::Kind::None);
  // The ad was used up by its first showing, so another show without a new load opens nothing.
  ad->show();
  EXPECT_EQ(a.ads->overlay().kind, Overlay::Kind::None);
}

TEST(OfflineAds, ZeroDelayCompletesOnTheNextFrame) {
  AdGame a(0);
  auto ad = a.ads->createInterstitial(kSample);
  ad->loadAd(AdRequest{});
  EXPECT_FALSE(ad->isLoaded()) << "a load never completes inside the call";
  a.g.frames(1);
  EXPECT_TRUE(ad->isLoaded());
}

TEST(OfflineAds, MalformedIdNeverLoadsAndIsLogged) {
  AdGame a(0);
  auto ad = a.ads->createInterstitial("ca-app-pub-123/456");
  auto banner =
      a.ads->createBanner("nope", engine::ads::BannerSize::Standard, engine::ads::AdPosition::Top);
  ad->loadAd(AdRequest{});
  banner->loadAd(AdRequest{});
  a.ads->rewardedVideo().loadAd(AdRequest{}, "");
  // With no delay a good id would be ready after one frame, so five leave no doubt that these
  // loads failed rather than being late.
  a.g.frames(5);
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_FALSE(banner->isShown());
  EXPECT_FALSE(a.ads->bannerShown());
  EXPECT_FALSE(a.ads->rewardedVideo().isLoaded());
  auto& log = a.g.engine.log();
  EXPECT_TRUE(
      log.contains("Interstitial failed to load: malformed ad unit id \"ca-app-pub-123/456\""));
  EXPECT_TRUE(log.contains("Banner failed to load: malformed ad unit id \"nope\""));
  EXPECT_TRUE(log.contains("Rewarded video failed to load: malformed ad unit id \"\""));
}

TEST(OfflineAds, BannerIsHiddenUntilLoadedAndGoesWithItsView) {
  AdGame a(0.2);
  auto banner =
      a.ads->createBanner(kSample, engine::ads::BannerSize::Standard, engine::ads::AdPosition::Top);
  // Creating the view does not start a load. Thirty frames are well beyond the 0.2 s delay, which
  // is 12 frames, so the banner would be up by now if it did.
  a.g.frames(30);
  EXPECT_FALSE(a.ads->bannerShown());
  banner->loadAd(AdRequest{});
  a.g.frames(30);
  EXPECT_TRUE(a.ads->bannerShown());
  EXPECT_EQ(a.ads->bannerPosition(), engine::ads::AdPosition::Top);
  banner->loadAd(AdRequest{});
  EXPECT_TRUE(a.ads->bannerShown()) << "the old banner stays up while a fresh one loads";
  // Destroying the view takes the banner down at once, without waiting for a frame.
  banner.reset();
  EXPECT_FALSE(a.ads->bannerShown());
}

// Records which events arrive, in what order and on which thread. The handlers capture this
// object's address, so it must stay where it was constructed while the subscriptions are live.
struct VideoEvents {
  explicit VideoEvents(engine::ads::RewardedVideo& v) {
    rewardSub = v.onRewarded([this](const engine::ads::Reward&) {
      order.push_back("reward");
      threads.push_back(std::this_thread::get_id());
    });
    closedSub = v.onClosed([this] {
      order.push_back("closed");
      threads.push_back(std::this_thread::get_id());
    });
  }
  std::vector<std::string> order;
  std::vector<std::thread::id> threads;
  // Declared last so that they are destroyed first: the handlers are detached before the lists
  // they write to go away.
  engine::ads::Subscription rewardSub, closedSub;
};

TEST(OfflineAds, VideoPaysOutAtTheEndOfItsCountdownOnTheMainThread) {
  AdGame a(0, 1.0);
  auto& v = a.ads->rewardedVideo();
  VideoEvents ev(v);
  v.loadAd(AdRequest{}, kSample);
  a.g.frames(1);
  ASSERT_TRUE(v.isLoaded());
  v.show();
  EXPECT_FALSE(v.isLoaded());
  Overlay o = a.ads->overlay();
  EXPECT_EQ(o.kind, Overlay::Kind::RewardedVideo);
  EXPECT_DOUBLE_EQ(o.remaining, 1.0);
  // Half of the one-second video; no event may come before the countdown ends.
  a.g.frames(30);
  EXPECT_NEAR(a.ads->overlay().remaining, 0.5, 1e-6);
  EXPECT_TRUE(ev.order.empty());
  // Makes 61 frames in total, one past the nominal end, so the result does not hang on rounding.
  // The reward has to come before the close, as a listener may settle the payout when the video
  // closes.
  a.g.frames(31);
  EXPECT_EQ(a.ads->overlay().kind, Overlay::Kind::None);
  EXPECT_EQ(ev.order, (std::vector<std::string>{"reward", "closed"}));
  for (auto id : ev.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// With or without the network's own thread (the browser build has none), the events wait for
// the next frame and come in the same order.
TEST(OfflineAds, FinishAndCloseFromTheFrontEnd) {
  struct Case {
    bool finish;
    bool ownThread;
    std::vector<std::string> events;
  };
  // Finishing early still pays and then closes, while closing early gives no reward. Both are run
  // with and without the service's own thread.
  for (const Case& c : {Case{true, true, {"reward", "closed"}}, Case{false, true, {"closed"}},
                        Case{true, false, {"reward", "closed"}}, Case{false, false, {"closed"}}}) {
    SCOPED_TRACE(std::string(c.finish ? "finish" : "close") +
                 (c.ownThread ? " thread" : " inline"));
    AdGame a(0, 15, c.ownThread);
    auto& v = a.ads->rewardedVideo();
    VideoEvents ev(v);
    v.loadAd(AdRequest{}, kSample);
    a.g.frames(1);
    v.show();
    a.g.frames(10);
    c.finish ? a.ads->finishOverlay() : a.ads->closeOverlay();
    EXPECT_TRUE(ev.order.empty()) << "handlers wait for the next frame";
    a.g.frames(1);
    EXPECT_EQ(ev.order, c.events);
    // Sixteen seconds outlast the 15-second video, so a countdown left running after the overlay
    // had gone would have fired a second set of events by now.
    a.g.frames(60 * 16);
    EXPECT_EQ(ev.order, c.events) << "nothing more once it has gone";
  }
}

TEST(OfflineAds, EventRaisedOnAnotherThreadRunsOnTheMainThreadAtTheNextFrame) {
  AdGame a;
  VideoEvents ev(a.ads->rewardedVideo());
  std::thread network([&] {
    a.ads->raiseRewarded({"coins", 10});
    a.ads->raiseClosed();
  });
  // Joining first proves that both events were raised, so the empty list below means they are
  // queued, not that they are still to come.
  network.join();
  EXPECT_TRUE(ev.order.empty());
  a.g.frames(1);
  EXPECT_EQ(ev.order, (std::vector<std::string>{"reward", "closed"}));
  for (auto id : ev.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(OfflineAds, EndedSubscriptionNeverRunsEvenWithItsEventQueued) {
  AdGame a;
  auto ev = std::make_unique<VideoEvents>(a.ads->rewardedVideo());
  std::vector<std::string> later;
  std::thread network([&] { a.ads->raiseRewarded({}); });
  network.join();
  ev.reset();  // its owner goes before the main thread drains
  // Added after the event was raised but before it is delivered, and it still hears it: listeners
  // are chosen at delivery, not when the event is queued.
  auto sub = a.ads->rewardedVideo().onRewarded(
      [&](const engine::ads::Reward&) { later.push_back("reward"); });
  a.g.frames(1);
  EXPECT_EQ(later, std::vector<std::string>{"reward"}) << "a live subscriber hears it once";
  sub.reset();
  // The subscription has ended, so this event must leave the count at one.
  a.ads->raiseRewarded({});
  a.g.frames(1);
  EXPECT_EQ(later.size(), 1u);
}

// Ending a subscription on another thread while its handler runs waits for the handler, so
// nothing of it runs once the subscription is gone.
TEST(OfflineAds, SubscriptionEndedOnAnotherThreadWaitsForItsRunningHandler) {
  AdGame a;
  std::atomic<bool> handlerDone{false};
  std::atomic<bool> doneWhenResetReturned{false};
  int calls = 0;
  engine::ads::Subscription sub;
  std::thread other;
  sub = a.ads->rewardedVideo().onRewarded([&](const engine::ads::Reward&) {
    ++calls;
    // The handler starts the thread that ends its own subscription, which guarantees that the
    // reset is attempted during the call.
    other = std::thread([&] {
      sub.reset();
      // Read after reset returns: true means that reset waited, false that it came back while the
      // handler was asleep.
      doneWhenResetReturned = handlerDone.load();
    });
    // Gives the other thread time to reach reset. Without the pause the handler could finish first
    // and the test would pass without testing the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    handlerDone = true;
  });
  a.ads->raiseRewarded({});
  a.g.frames(1);
  // Joined out here because a join inside the handler would deadlock: the thread waits for the
  // handler, and the handler would wait for the thread.
  other.join();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(doneWhenResetReturned) << "reset returned while the handler was still running";
  a.ads->raiseRewarded({});
  a.g.frames(1);
  EXPECT_EQ(calls, 1);
}

// A handler may end its own subscription and another's while it runs.
TEST(OfflineAds, HandlerEndingSubscriptionsDuringDeliveryGoesOnCleanly) {
  AdGame a;
  std::vector<std::string> heard;
  engine::ads::Subscription first, second;
  first = a.ads->rewardedVideo().onRewarded([&](const engine::ads::Reward&) {
    heard.push_back("first");
    // Here the reset comes from the thread running the handler, so it must return without waiting
    // for that handler, which could not finish otherwise.
    first.reset();
    second.reset();
  });
  second = a.ads->rewardedVideo().onRewarded(
      [&](const engine::ads::Reward&) { heard.push_back("second"); });
  a.ads->raiseRewarded({});
  a.g.frames(1);
  // The first event shows that the second listener is skipped within the same delivery, this one
  // that neither comes back.
  a.ads->raiseRewarded({});
  a.g.frames(1);
  EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

TEST(OfflineAds, ShowingWhileAnOverlayIsUpKeepsTheSecondAdLoaded) {
  AdGame a(0);
  auto ad = a.ads->createInterstitial(kSample);
  ad->loadAd(AdRequest{});
  a.ads->rewardedVideo().loadAd(AdRequest{}, kSample);
  a.g.frames(1);
  ad->show();
  // Refused because the interstitial is up. The video is not spent by the attempt and can be shown
  // later.
  a.ads->rewardedVideo().show();
  EXPECT_EQ(a.ads->overlay().kind, Overlay::Kind::Interstitial);
  EXPECT_TRUE(a.ads->rewardedVideo().isLoaded());
}

TEST(OfflineAds, EnginesSideBySideHaveTheirOwnVideo) {
  AdGame a(0), b(0);
  VideoEvents ea(a.ads->rewardedVideo()), eb(b.ads->rewardedVideo());
  a.ads->rewardedVideo().loadAd(AdRequest{}, kSample);
  a.g.frames(1);
  b.g.frames(1);
  EXPECT_TRUE(a.ads->rewardedVideo().isLoaded());
  EXPECT_FALSE(b.ads->rewardedVideo().isLoaded());
  a.ads->rewardedVideo().show();
  // Two events follow in the first engine, the reward and the close. The second engine runs a
  // frame as well, so an event queued there by mistake would be heard.
  a.ads->finishOverlay();
  a.g.frames(1);
  b.g.frames(1);
  EXPECT_EQ(ea.order.size(), 2u);
  EXPECT_TRUE(eb.order.empty());
}

TEST(OfflineAds, GoesCleanlyWithLoadsPendingAndSubscriptionsOutlivingIt) {
  engine::ads::Subscription survivor;
  std::unique_ptr<engine::ads::Interstitial> orphan;
  {
    // The load needs five seconds and no frame is run, so it is still pending when the service is
    // destroyed at the end of this block.
    AdGame a(5);
    orphan = a.ads->createInterstitial(kSample);
    orphan->loadAd(AdRequest{});
    survivor = a.ads->rewardedVideo().onClosed([] {});
    a.ads->raiseClosed();  // queued, never drained
  }
  // Both handles now outlive the service: a new load must do nothing, and ending the subscription
  // must not reach into the destroyed service.
  orphan->loadAd(AdRequest{});
  EXPECT_FALSE(orphan->isLoaded());
  survivor.reset();
}

}  // namespace
