// The stored player names as the readers go through them (startTimer does it every frame): a
// count of 2^31 - 1 with two names stored costs what two names cost, against a count of two.
// Both stores hold the game's usual keys besides the names.

#include "game/menu/user_names.hpp"

#include <benchmark/benchmark.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/store/pref_store.hpp"

namespace {

void fill(engine::PrefStore& st, int32_t count, int32_t last) {
  for (int i = 0; i < 20; ++i) st.setInt("Moto" + std::to_string(i), 1);
  for (int i = 1; i <= 16; ++i) st.setInt("Ac" + std::to_string(i), 5);
  for (int i = 1; i <= 5; ++i) st.setInt("Uprages" + std::to_string(i), 1);
  st.setFloat("scor", 1000);
  st.setInt("UsersCount", count);
  st.setString("User0", "Ayşe");
  st.setString("User" + std::to_string(last), "Deniz");
}

void run(benchmark::State& state, int32_t count, int32_t last) {
  engine::PrefStore st;
  fill(st, count, last);
  std::vector<std::string> names;
  for (auto _ : state) {
    std::string shown = game::readUserNames(st, st.getInt("UsersCount"), names);
    benchmark::DoNotOptimize(shown);
  }
}

void BM_TwoNamesCountTwo(benchmark::State& state) {
  run(state, 2, 1);
}
void BM_TwoNamesHugeCount(benchmark::State& state) {
  run(state, INT_MAX, INT_MAX - 1);
}

BENCHMARK(BM_TwoNamesCountTwo);
BENCHMARK(BM_TwoNamesHugeCount);

}  // namespace

BENCHMARK_MAIN();
