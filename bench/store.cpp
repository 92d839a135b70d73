// The preference store against a plain hash map, on the keys the game touches every frame.
// Reads: store getInt/getFloat vs map find. Writes: store setInt/setFloat on a persistent store
// (the writer thread running) vs a map update. Both maps use the same heterogeneous
// string_view lookup as the store, so the difference is the store's own overhead; the naive
// map update with a std::string key is there too for reference.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/store/pref_store.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> gameKeys() {
  std::vector<std::string> k = {"scor",       "secili",     "secildim",    "jant",
                                "gelendeger", "Hangisi",    "Sahnesecimi", "UsersCount",
                                "User0",      "RandomName", "Randomprcie"};
  for (int i = 0; i < 20; ++i) k.push_back("Moto" + std::to_string(i));
  for (int i = 1; i <= 16; ++i) k.push_back("Ac" + std::to_string(i));
  for (int i = 1; i <= 5; ++i) k.push_back("Uprages" + std::to_string(i));
  for (int i = 0; i < 8; ++i) k.push_back("PatternActive" + std::to_string(i));
  return k;  // 60 keys
}

// The scripts pass literals, so the benchmarks do too: const char* turned into string_view.
const std::vector<const char*>& keys() {
  static const std::vector<std::string> owned = gameKeys();
  static const std::vector<const char*> ptrs = [] {
    std::vector<const char*> p;
    for (const auto& s : owned) p.push_back(s.c_str());
    return p;
  }();
  return ptrs;
}

struct Hash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using Map = std::unordered_map<std::string, int, Hash, std::equal_to<>>;

Map filledMap() {
  Map m;
  int i = 0;
  for (const char* k : keys()) m.emplace(k, i++);
  return m;
}

class TempDir {
 public:
  TempDir() {
    std::string t = (fs::temp_directory_path() / "sd-bench-store-XXXXXX").string();
    path_ = mkdtemp(t.data()) ? t : throw std::runtime_error("mkdtemp failed");
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void BM_MapGet(benchmark::State& state) {
  const Map m = filledMap();
  for (auto _ : state) {
    for (const char* k : keys()) {
      auto it = m.find(std::string_view(k));
      benchmark::DoNotOptimize(it == m.end() ? 0 : it->second);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations() * keys().size()));
}

void BM_StoreGetInt(benchmark::State& state) {
  TempDir dir;
  engine::PrefStore s;
  s.open(dir.path());
  int i = 0;
  for (const char* k : keys()) s.setInt(k, i++);
  s.flush();
  for (auto _ : state) {
    for (const char* k : keys()) benchmark::DoNotOptimize(s.getInt(k));
  }
  state.SetItemsProcessed(int64_t(state.iterations() * keys().size()));
}

void BM_StoreGetFloat(benchmark::State& state) {
  TempDir dir;
  engine::PrefStore s;
  s.open(dir.path());
  int i = 0;
  for (const char* k : keys()) s.setFloat(k, float(i++));
  s.flush();
  for (auto _ : state) {
    for (const char* k : keys()) benchmark::DoNotOptimize(s.getFloat(k));
  }
  state.SetItemsProcessed(int64_t(state.iterations() * keys().size()));
}

// Update in place through the same lookup as the store's setters; insert when missing.
void BM_MapSet(benchmark::State& state) {
  Map m = filledMap();
  int v = 0;
  for (auto _ : state) {
    for (const char* k : keys()) {
      auto it = m.find(std::string_view(k));
      if (it != m.end()) {
        it->second = ++v;
      } else {
        m.emplace(k, ++v);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * keys().size()));
}

// What one writes without heterogeneous lookup: a std::string key for every update.
void BM_MapInsertOrAssignStringKey(benchmark::State& state) {
  Map m = filledMap();
  int v = 0;
  for (auto _ : state) {
    for (const char* k : keys()) m.insert_or_assign(std::string(k), ++v);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * keys().size()));
}

void BM_StoreSetInt(benchmark::State& state) {
  TempDir dir;
  engine::PrefStore s;
  s.open(dir.path());
  int32_t v = 0;
  for (auto _ : state) {
    for (const char* k : keys()) s.setInt(k, ++v);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * keys().size()));
  state.counters["batches"] = double(s.writerStats().batches);
}

void BM_StoreSetFloat(benchmark::State& state) {
  TempDir dir;
  engine::PrefStore s;
  s.open(dir.path());
  float v = 0;
  for (auto _ : state) {
    for (const char* k : keys()) s.setFloat(k, v += 1.0f);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * keys().size()));
  state.counters["batches"] = double(s.writerStats().batches);
}

BENCHMARK(BM_MapGet);
BENCHMARK(BM_StoreGetInt);
BENCHMARK(BM_StoreGetFloat);
BENCHMARK(BM_MapSet);
BENCHMARK(BM_MapInsertOrAssignStringKey);
BENCHMARK(BM_StoreSetInt);
BENCHMARK(BM_StoreSetFloat);

}  // namespace

BENCHMARK_MAIN();
