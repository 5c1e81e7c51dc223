// The cost of the store: a write is a committed transaction appended to the write-ahead log
// (synchronous NORMAL: no fsync per write, only at checkpoints); reads are plain indexed lookups.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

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
