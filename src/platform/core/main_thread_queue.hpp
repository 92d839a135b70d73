#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed over from other threads, run on the main thread at a fixed point of the frame.
class MainThreadQueue {
 public:
  void post(std::function<void()> fn) {
    std::lock_guard lock(mu_);
    pending_.push_back(std::move(fn));
  }
  // Runs what was posted before the call; work posted meanwhile waits for the next drain.
  size_t drain() {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard lock(mu_);
      work.swap(pending_);
    }
    for (auto& fn : work) fn();
    return work.size();
  }
  size_t pending() const {
    std::lock_guard lock(mu_);
    return pending_.size();
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine
