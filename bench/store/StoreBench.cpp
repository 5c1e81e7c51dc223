// The cost of the store: a write is a committed transaction appended to the write-ahead log
// (synchronous NORMAL: no fsync per write, only at checkpoints); reads are plain indexed lookups.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/store/SqliteKeyValueStore.h"

using namespace Engine;

namespace {
struct TempStore {
    std::filesystem::path dir;
    std::unique_ptr<KeyValueStore> store;
    TempStore() {
        char dirTemplate[] = "/tmp/glowshot-store-bench-XXXXXX";
        dir = mkdtemp(dirTemplate);
        std::string error;
        store = SqliteKeyValueStore::Open((dir / "store.db").string(), &error);
        if (!store) throw std::runtime_error(error);
    }
    ~TempStore() {
        store.reset();
        std::filesystem::remove_all(dir);
    }
};
}  // namespace

// A save of the size the game writes (one JSON text of a few kilobytes).
static void BM_SetStringDurable(benchmark::State& state) {
    TempStore t;
    std::string value(static_cast<std::size_t>(state.range(0)), 'x');
    std::uint32_t n = 0;
    const std::uint64_t allocations = AllocationCounter::ThreadCount();
    for (auto _ : state) {
        // A new text each time: SQLite skips rewriting a byte-identical value, and so the sync.
        std::memcpy(value.data(), &++n, sizeof n);
        benchmark::DoNotOptimize(t.store->SetString("GameSaveData", value));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.counters["allocs_per_save"] = double(AllocationCounter::ThreadCount() - allocations) / double(state.iterations());
}
BENCHMARK(BM_SetStringDurable)->Arg(64)->Arg(4096)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The slowest saves of a long session: 1,000 saves of 4 KB 4 ms apart (the game saves at
// most once a frame), during which the log fills and is folded into the file twice or so.
// Reports the 99th percentile and the worst save seen by the game thread; the folding (a disk
// sync) runs on the store's own thread.
static void BM_SaveSessionWorstCase(benchmark::State& state) {
    TempStore t;
    std::string value(4096, 'x');
    std::vector<double> us;
    us.reserve(1000);
    std::uint32_t n = 0;
    for (auto _ : state) {
        us.clear();
        for (int i = 0; i < 1000; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            std::memcpy(value.data(), &++n, sizeof n);
            auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(t.store->SetString("GameSaveData", value));
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    double total = 0;
    int slow = 0;
    for (double u : us) total += u, slow += u > 1000;
    std::sort(us.begin(), us.end());
    state.counters["total_ms"] = total / 1000;
    state.counters["saves_over_1ms"] = slow;
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["worst_us"] = us.back();
}
BENCHMARK(BM_SaveSessionWorstCase)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

static void BM_GetString(benchmark::State& state) {
    TempStore t;
    for (int i = 0; i < 100; ++i) t.store->SetString("key" + std::to_string(i), std::string(4096, 'v'));
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(t.store->GetString("key" + std::to_string(i++ % 100)));
}
BENCHMARK(BM_GetString)->Unit(benchmark::kMicrosecond);

static void BM_Open(benchmark::State& state) {
    TempStore t;
    for (int i = 0; i < 100; ++i) t.store->SetString("key" + std::to_string(i), std::string(4096, 'v'));
    std::string path = t.store->Location();
    t.store.reset();
    for (auto _ : state) {
        std::string error;
        auto store = SqliteKeyValueStore::Open(path, &error);
        benchmark::DoNotOptimize(store.get());
    }
}
BENCHMARK(BM_Open)->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
