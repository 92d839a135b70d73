#include "platform/ads/offline_network.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/engine.hpp"

namespace engine::ads {

bool isValidAdUnitId(std::string_view id) {
  constexpr std::string_view prefix = "ca-app-pub-";
  if (id.size() != prefix.size() + 16 + 1 + 10 || id.substr(0, prefix.size()) != prefix)
    return false;
  auto digits = [&](size_t from, size_t n) {
    return std::all_of(id.begin() + from, id.begin() + from + n,
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  return digits(prefix.size(), 16) && id[prefix.size() + 16] == '/' &&
         digits(prefix.size() + 17, 10);
}

AdSettings AdSettings::fromEnvironment(const std::function<const char*(const char*)>& lookup) {
  auto get = [&](const char* name) -> std::string {
    const char* v = lookup ? lookup(name) : std::getenv(name);
    return v ? std::string(v) : std::string();
  };
  AdSettings s;
  s.adUnits.banner = get("SPRINTDUEL_AD_UNIT_BANNER");
  s.adUnits.interstitial = get("SPRINTDUEL_AD_UNIT_INTERSTITIAL");
  s.adUnits.rewarded = get("SPRINTDUEL_AD_UNIT_REWARDED");
  return s;
}

namespace {

// The network's own thread, or none: without one a job runs as it is submitted, which is the
// same to the game since every job is waited for and only queues work for the main thread.
class Worker {
 public:
  explicit Worker(bool ownThread) {
    if (ownThread) thread_ = std::thread([this] { run(); });
  }
  ~Worker() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mu_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void submit(std::function<void()> job) {
    if (!thread_.joinable()) {
      job();
      return;
    }
    {
      std::lock_guard lock(mu_);
      jobs_.push_back(std::move(job));
      ++submitted_;
    }
    wake_.notify_all();
  }
  // Until every job submitted so far has run.
  void waitIdle() {
    std::unique_lock lock(mu_);
    idle_.wait(lock, [&] { return done_ == submitted_; });
  }

 private:
  void run() {
    std::unique_lock lock(mu_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing left to do
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
      ++done_;
      idle_.notify_all();
    }
  }

  std::mutex mu_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  uint64_t submitted_ = 0;
  uint64_t done_ = 0;
  bool stop_ = false;
  std::thread thread_;  // started in the body, once the rest is ready
};

// The handlers of one event. Subscribing and delivering happen on the main thread; a handler
// whose subscription has ended is skipped even if its event was queued before.
template <class Fn>
class Hub {
 public:
  Subscription add(std::function<Fn> fn) {
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(fn);
    {
      std::lock_guard lock(mu_);
      prune();
      slots_.push_back(slot);
    }
    return Subscription([slot] {
      // Waits for a call in progress on another thread, so once the subscription is gone its
      // handler is not running and never runs again. Recursive: a handler may end its own.
      std::lock_guard lock(slot->call);
      slot->alive.store(false);
    });
  }

  // Returns how many handlers ran.
  template <class... Args>
  size_t deliver(const Args&... args) {
    std::vector<std::shared_ptr<Slot>> now = snapshot();
    // A handler may end another's subscription; that one then stays silent.
    size_t ran = 0;
    for (auto& s : now) {
      std::lock_guard lock(s->call);
      if (s->alive.load()) {
        s->fn(args...);
        ++ran;
      }
    }
    return ran;
  }

 private:
  struct Slot;
  std::vector<std::shared_ptr<Slot>> snapshot() {
    std::lock_guard lock(mu_);
    prune();
    return slots_;
  }
  struct Slot {
    std::recursive_mutex call;  // held while the handler runs
    std::atomic<bool> alive{true};
    std::function<Fn> fn;
  };
  void prune() {
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(),
                                [](const std::shared_ptr<Slot>& s) { return !s->alive.load(); }),
                 slots_.end());
  }
  std::mutex mu_;
  std::vector<std::shared_ptr<Slot>> slots_;
};

// Whether one advertisement has loaded. Shared with the jobs that complete its loads, so an
// advertisement dropped by its owner mid-load is simply never marked.
struct LoadState {
  mutable std::mutex mu;
  uint64_t generation = 0;  // a newer load supersedes an older one
  bool loaded = false;
};

bool isLoaded(const LoadState& st) {
  std::lock_guard lock(st.mu);
  return st.loaded;
}

// Marks `st` unloaded and returns the generation its completion must match.
uint64_t beginLoad(LoadState& st, bool keepLoaded) {
  std::lock_guard lock(st.mu);
  if (!keepLoaded) st.loaded = false;
  return ++st.generation;
}

// Takes the loaded advertisement for showing; false if there was none.
bool spend(LoadState& st) {
  std::lock_guard lock(st.mu);
  if (!st.loaded) return false;
  st.loaded = false;
  return true;
}

// The reward event's handlers, and the rewards that found none: a video can end while no scene
// that pays rewards is up (a venue has loaded meanwhile). Such a reward is kept and paid once,
// to the next handler attached. Used on the main thread only (the hub keeps its own locks).
struct RewardChannel {
  Hub<void(const Reward&)> hub;
  std::vector<Reward> unpaid;

  void pay(const Reward& r) {
    if (hub.deliver(r) == 0) unpaid.push_back(r);
  }
  void payUnpaid() {
    std::vector<Reward> due;
    due.swap(unpaid);
    for (const Reward& r : due) pay(r);
  }
};

}  // namespace

struct OfflineAdService::Core {
  Core(Engine& e, AdSettings s) : engine(e), settings(std::move(s)) {}

  Engine& engine;
  const AdSettings settings;
  std::shared_ptr<RewardChannel> rewarded = std::make_shared<RewardChannel>();
  std::shared_ptr<Hub<void()>> closed = std::make_shared<Hub<void()>>();
  std::shared_ptr<LoadState> video = std::make_shared<LoadState>();

  // Main-thread state, guarded all the same.
  mutable std::mutex mu;
  struct Timer {
    double due;
    uint64_t seq;
    std::function<void()> job;  // runs on the worker
  };
  std::vector<Timer> timers;
  uint64_t nextSeq = 0;
  double clock = 0;
  Overlay overlay;
  struct Banner {
    std::weak_ptr<LoadState> state;
    AdPosition position;
  };
  std::vector<Banner> banners;

  // Last: joined first, while everything its jobs touch is still there.
  Worker worker{settings.ownThread};

  void schedule(double delay, std::function<void()> job) {
    std::lock_guard lock(mu);
    timers.push_back({clock + std::max(0.0, delay), nextSeq++, std::move(job)});
  }

  // Starts a load that the worker completes after the load delay; a malformed id fails there.
  void load(const std::shared_ptr<LoadState>& st, const std::string& adUnitId, std::string what,
            bool keepLoaded) {
    uint64_t gen = beginLoad(*st, keepLoaded);
    Log& log = engine.log();
    schedule(settings.loadDelay, [st, gen, adUnitId, what = std::move(what), &log] {
      if (!isValidAdUnitId(adUnitId)) {
        log.debug(what + " failed to load: malformed ad unit id \"" + adUnitId + "\"");
        return;
      }
      std::lock_guard lock(st->mu);
      if (st->generation == gen) st->loaded = true;
    });
  }

  // On the worker, as the network's thread would.
  void raiseRewarded(const Reward& r) {
    engine.mainThread().post([channel = std::weak_ptr(rewarded), r] {
      if (auto c = channel.lock()) c->pay(r);
    });
  }
  void raiseClosed() {
    engine.mainThread().post([hub = std::weak_ptr(closed)] {
      if (auto h = hub.lock()) h->deliver();
    });
  }

  // Puts up an overlay unless one is up already.
  bool present(Overlay o) {
    std::lock_guard lock(mu);
    if (overlay.kind != Overlay::Kind::None) return false;
    overlay = std::move(o);
    return true;
  }

  // Takes the overlay down; for a video, the events it raises (reward only if it paid out).
  std::vector<std::function<void()>> dismissLocked(bool paidOut) {
    std::vector<std::function<void()>> jobs;
    if (overlay.kind == Overlay::Kind::RewardedVideo) {
      if (paidOut) jobs.push_back([this] { raiseRewarded(Reward{"reward", 1}); });
      jobs.push_back([this] { raiseClosed(); });
    }
    overlay = Overlay{};
    return jobs;
  }

  // Hands jobs to the worker and waits, so that everything they raise is queued for the main
  // thread's next drain: the offline network stays deterministic from frame to frame.
  void runOnWorker(std::vector<std::function<void()>> jobs) {
    if (jobs.empty()) return;
    for (auto& j : jobs) worker.submit(std::move(j));
    worker.waitIdle();
  }
};

namespace {

class OfflineBanner final : public BannerView {
 public:
  OfflineBanner(std::weak_ptr<OfflineAdService::Core> core, std::shared_ptr<LoadState> st,
                std::string id)
      : core_(std::move(core)), state_(std::move(st)), id_(std::move(id)) {}
  // The banner goes with its view, and a load still in flight finds it superseded.
  ~OfflineBanner() override { beginLoad(*state_, false); }
  OfflineBanner(const OfflineBanner&) = delete;
  OfflineBanner& operator=(const OfflineBanner&) = delete;
  void loadAd(const AdRequest&) override {
    // A fresh banner replaces the one shown once it has loaded.
    if (auto c = core_.lock()) c->load(state_, id_, "Banner", true);
  }
  bool isShown() const override { return isLoaded(*state_); }

 private:
  std::weak_ptr<OfflineAdService::Core> core_;
  std::shared_ptr<LoadState> state_;
  std::string id_;
};

class OfflineInterstitial final : public Interstitial {
 public:
  OfflineInterstitial(std::weak_ptr<OfflineAdService::Core> core, std::string id)
      : core_(std::move(core)), state_(std::make_shared<LoadState>()), id_(std::move(id)) {}
  void loadAd(const AdRequest&) override {
    if (auto c = core_.lock()) c->load(state_, id_, "Interstitial", false);
  }
  bool isLoaded() const override { return ads::isLoaded(*state_); }
  void show() override {
    auto c = core_.lock();
    if (!c || !ads::isLoaded(*state_)) return;
    if (c->present(
            Overlay{Overlay::Kind::Interstitial, 0, 0, "Sprint Duel: fresh paint in the garage"}))
      spend(*state_);
  }

 private:
  std::weak_ptr<OfflineAdService::Core> core_;
  std::shared_ptr<LoadState> state_;
  std::string id_;
};

class OfflineRewardedVideo final : public RewardedVideo {
 public:
  explicit OfflineRewardedVideo(OfflineAdService::Core& core) : core_(core) {}
  Subscription onRewarded(std::function<void(const Reward&)> handler) override {
    Subscription s = core_.rewarded->hub.add(std::move(handler));
    // Paid at the frame's hand-over, after the new scene's scripts have started.
    if (!core_.rewarded->unpaid.empty()) {
      core_.engine.mainThread().post([channel = std::weak_ptr(core_.rewarded)] {
        if (auto c = channel.lock()) c->payUnpaid();
      });
    }
    return s;
  }
  Subscription onClosed(std::function<void()> handler) override {
    return core_.closed->add(std::move(handler));
  }
  void loadAd(const AdRequest&, const std::string& adUnitId) override {
    core_.load(core_.video, adUnitId, "Rewarded video", false);
  }
  bool isLoaded() const override { return ads::isLoaded(*core_.video); }
  void show() override {
    if (!ads::isLoaded(*core_.video)) return;
    double len = core_.settings.videoLength;
    if (core_.present(Overlay{Overlay::Kind::RewardedVideo, len, len,
                              "Sprint Duel: watch to the end for your reward"}))
      spend(*core_.video);
  }

 private:
  OfflineAdService::Core& core_;
};

}  // namespace

OfflineAdService::OfflineAdService(Engine& engine, AdSettings settings)
    : core_(std::make_shared<Core>(engine, std::move(settings))),
      video_(std::make_unique<OfflineRewardedVideo>(*core_)) {}

OfflineAdService::~OfflineAdService() = default;

void OfflineAdService::initialize(std::function<void()> onComplete) {
  Core* c = core_.get();
  c->schedule(0, [c, cb = std::move(onComplete)] {
    if (cb) c->engine.mainThread().post(cb);
  });
}

std::unique_ptr<BannerView> OfflineAdService::createBanner(const std::string& adUnitId, BannerSize,
                                                           AdPosition position) {
  auto st = std::make_shared<LoadState>();
  {
    std::lock_guard lock(core_->mu);
    // Views dropped by their owners fall out of the list here.
    auto& b = core_->banners;
    b.erase(
        std::remove_if(b.begin(), b.end(), [](const Core::Banner& x) { return x.state.expired(); }),
        b.end());
    b.push_back({st, position});
  }
  return std::make_unique<OfflineBanner>(core_, st, adUnitId);
}

std::unique_ptr<Interstitial> OfflineAdService::createInterstitial(const std::string& adUnitId) {
  return std::make_unique<OfflineInterstitial>(core_, adUnitId);
}

RewardedVideo& OfflineAdService::rewardedVideo() {
  return *video_;
}

Overlay OfflineAdService::overlay() const {
  std::lock_guard lock(core_->mu);
  return core_->overlay;
}

bool OfflineAdService::bannerShown() const {
  std::lock_guard lock(core_->mu);
  for (auto& b : core_->banners)
    if (auto st = b.state.lock(); st && isLoaded(*st)) return true;
  return false;
}

AdPosition OfflineAdService::bannerPosition() const {
  std::lock_guard lock(core_->mu);
  for (auto& b : core_->banners)
    if (auto st = b.state.lock(); st && isLoaded(*st)) return b.position;
  return AdPosition::Top;
}

void OfflineAdService::finishOverlay() {
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard lock(core_->mu);
    jobs = core_->dismissLocked(true);
  }
  core_->runOnWorker(std::move(jobs));
}

void OfflineAdService::closeOverlay() {
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard lock(core_->mu);
    jobs = core_->dismissLocked(false);
  }
  core_->runOnWorker(std::move(jobs));
}

void OfflineAdService::update(double dt) {
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard lock(core_->mu);
    Core& c = *core_;
    c.clock += std::max(0.0, dt);
    // Loads that are due, in the order they were asked for.
    std::vector<Core::Timer> due;
    auto split = std::stable_partition(c.timers.begin(), c.timers.end(), [&](const Core::Timer& t) {
      return t.due > c.clock + 1e-9;
    });
    std::move(split, c.timers.end(), std::back_inserter(due));
    c.timers.erase(split, c.timers.end());
    std::sort(due.begin(), due.end(), [](const Core::Timer& a, const Core::Timer& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& t : due) jobs.push_back(std::move(t.job));
    if (c.overlay.kind == Overlay::Kind::RewardedVideo) {
      c.overlay.remaining -= std::max(0.0, dt);
      if (c.overlay.remaining <= 0) {
        auto end = c.dismissLocked(true);
        for (auto& j : end) jobs.push_back(std::move(j));
      }
    }
  }
  core_->runOnWorker(std::move(jobs));
}

AdUnitIds OfflineAdService::configuredAdUnits() const {
  return core_->settings.adUnits;
}

const AdSettings& OfflineAdService::settings() const {
  return core_->settings;
}

void OfflineAdService::raiseRewarded(const Reward& reward) {
  core_->raiseRewarded(reward);
}
void OfflineAdService::raiseClosed() {
  core_->raiseClosed();
}

std::unique_ptr<AdService> makeOfflineAdService(Engine& engine) {
  return makeOfflineAdService(engine, AdSettings::fromEnvironment());
}

std::unique_ptr<AdService> makeOfflineAdService(Engine& engine, AdSettings settings) {
  return std::make_unique<OfflineAdService>(engine, std::move(settings));
}

}  // namespace engine::ads
