// The journey killed outright at many seeded moments: after each kill the save opens as it is,
// and every write that a completed scene load had flushed is there (or a newer value of it).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "app/cli_support.hpp"
#include "e2e/journey.hpp"

namespace {

bool same(const engine::PrefValue& a, const engine::PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

}  // namespace

TEST(CrashHarness, EveryFlushedWriteSurvivesSigkillAtSeededMoments) {
  const int kills = envInt("SD_CRASH_KILLS", 200);
  cli_support::TempDir dir;

  // The uninterrupted journey: the prefs after every frame, and the frames that loaded a scene.
  std::vector<journey::Prefs> after{{}};  // after[f]: once f frames have run
  std::vector<int64_t> loads;
  journey::run(dir.path() / "reference", [&](int64_t f, bool loaded, engine::Engine& e) {
    after.push_back(journey::prefsOf(e.store()));
    if (loaded) loads.push_back(f);
    return true;
  });
  const int64_t frames = int64_t(after.size()) - 1;
  ASSERT_GT(loads.size(), 5u);

  std::mt19937_64 rng(uint64_t(envInt("SD_CRASH_SEED", 20261224)));
  int losses = 0, withLoad = 0;
  for (int k = 0; k < kills; ++k) {
    const int64_t stopAt = std::uniform_int_distribution<int64_t>(1, frames)(rng);
    const int delayUs = std::uniform_int_distribution<int>(0, 3000)(rng);
    const auto data = dir.path() / ("kill" + std::to_string(k));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      try {
        journey::run(
            data,
            [&](int64_t f, bool loaded, engine::Engine&) {
              // 'L' goes out only once the load, and so its flush, has completed.
              if (loaded && write(fds[1], "L", 1) != 1) _exit(2);
              if (f == stopAt && write(fds[1], "S", 1) != 1) _exit(2);
              return true;
            },
            true);
      } catch (...) {
        _exit(3);
      }
      _exit(4);
    }
    close(fds[1]);
    // Up to the stop mark, then on for a moment, then the kill.
    int flushedLoads = 0;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != 'S') flushedLoads += c == 'L';
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the journey ended by itself, status " << status;
    while (read(fds[0], &c, 1) == 1) flushedLoads += c == 'L';
    close(fds[0]);
    ASSERT_LE(size_t(flushedLoads), loads.size());

    engine::PrefStore store;
    const auto report = store.open(data);
    bool lost = bool(report.movedAside);
    if (flushedLoads > 0) {
      ++withLoad;
      // The load flushed what the frames before it had written.
      const int64_t flushedAt = loads[size_t(flushedLoads) - 1] - 1;
      for (const auto& [key, value] : after[size_t(flushedAt)]) {
        const auto got = store.find(key);
        bool ok = false;
        for (size_t f = size_t(flushedAt); got && !ok && f < after.size(); ++f) {
          auto it = after[f].find(key);
          ok = it != after[f].end() && same(it->second, *got);
        }
        if (!ok) {
          ADD_FAILURE() << "kill " << k << " at frame " << stopAt << ": " << key
                        << (got ? " holds a value it never had after the load" : " is missing");
          lost = true;
        }
      }
    }
    losses += lost;
    store.close();
    std::filesystem::remove_all(data);
  }
  std::printf("crash harness: %d frames, %zu scene loads, %d kills (%d after a load), %d losses\n",
              int(frames), loads.size(), kills, withLoad, losses);
  EXPECT_EQ(losses, 0);
}
