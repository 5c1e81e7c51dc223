// Overheads of tasks: a coroutine that ends at once, a chain of awaits, and the per-frame cost of
// the pump with many tasks waiting on the next frame.
#include <benchmark/benchmark.h>

#include "engine/async/MainThread.h"
#include "engine/async/Task.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {
Task<int> Leaf(int v) { co_return v; }
Task<int> Chain(int depth) {
    if (depth == 0) co_return co_await Leaf(1);
    co_return 1 + co_await Chain(depth - 1);
}
Task<void> WaitFrames(int frames) {
    for (int i = 0; i < frames; ++i) co_await Tasks::NextFrame();
}
}  // namespace

static void BM_TaskCompletesAtOnce(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Leaf(1).Result());
}
BENCHMARK(BM_TaskCompletesAtOnce);

static void BM_AwaitChain(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Chain(static_cast<int>(state.range(0))).Result());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AwaitChain)->Arg(10);

// One frame's pump with N tasks each resuming and waiting again for the next frame.
static void BM_PumpNextFrameWaiters(benchmark::State& state) {
    MainThread::Reset();
    Time::Reset();
    std::vector<Task<void>> tasks;
    for (int i = 0; i < state.range(0); ++i) tasks.push_back(WaitFrames(1 << 30));
    for (auto _ : state) {
        Time::BeginFrame(1.0f / 60.0f);
        MainThread::Pump();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    MainThread::Reset();
}
BENCHMARK(BM_PumpNextFrameWaiters)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
