// A frame of an engine holding 200 scripts that each read three keys, against a plain loop
// calling the same 200 functions directly.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

namespace {

constexpr int kScripts = 200;

struct Reader {
  float sum = 0;
  void read(const engine::PrefStore& store) {
    sum += store.getFloat("scor");
    sum += static_cast<float>(store.getInt("Ac5"));
    sum += static_cast<float>(store.getInt("UsersCount"));
  }
};

struct ReaderScript : engine::Script {
  Reader reader;
  void update() override { reader.read(store()); }
};

void fillStore(engine::PrefStore& s) {
  s.setFloat("scor", 1350);
  s.setInt("Ac5", 5);
  s.setInt("UsersCount", 1);
  for (int i = 0; i < 60; ++i) s.setInt("Moto" + std::to_string(i), i);
}

void BM_EngineFrame(benchmark::State& state) {
  engine::BuildList list;
  list.add("bench", [](engine::Scene& s) {
    for (int i = 0; i < kScripts; ++i)
      s.createObject("o" + std::to_string(i)).addComponent<ReaderScript>();
  });
  engine::Engine e(std::move(list));
  fillStore(e.store());
  e.loadSceneNow(0);
  e.frame(1.0 / 60.0);
  for (auto _ : state) e.frame(1.0 / 60.0);
  auto scripts = e.activeScene()->componentsOf<ReaderScript>();
  benchmark::DoNotOptimize(scripts.front()->reader.sum);
}
BENCHMARK(BM_EngineFrame);

void BM_PlainLoop(benchmark::State& state) {
  // The same kind of engine's store, so both sides read from the same hash table layout.
  engine::Engine e{engine::BuildList{}};
  engine::PrefStore& store = e.store();
  fillStore(store);
  std::array<Reader, kScripts> readers{};
  for (auto _ : state) {
    for (auto& r : readers) r.read(store);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(readers[0].sum);
}
BENCHMARK(BM_PlainLoop);

}  // namespace

BENCHMARK_MAIN();
