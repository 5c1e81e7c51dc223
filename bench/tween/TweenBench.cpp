// Tween costs: the update of many running tweens, and what creating and finishing one allocates
// once the pool is warm. Allocations are counted by replacing the global operator new.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/tween/Tweens.h"


using namespace Engine;

namespace {
constexpr float Frame = 1.0f / 60.0f;

/// 10,000 transforms, each with an endless yoyo move, a scale or a rotation running; one update per
/// iteration, as one frame of the game would do.
void BM_UpdateRunningTransformTweens(benchmark::State& state) {
    Testing::HeadlessWorld world;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        Transform* t = GameObject::Create("Tweened")->GetTransform();
        switch (i % 3) {
            case 0: Tweens::LocalMove(t, {float(i % 17), 1, 2}, 1.0f + 0.001f * i).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine); break;
            case 1: Tweens::Scale(t, 1.5f, 0.7f).SetLoops(-1, LoopType::Yoyo).SetUpdate(true); break;
            default: Tweens::LocalRotate(t, Vector3(0, 0, 90), 0.5f).SetLoops(-1, LoopType::Restart).SetId(t); break;
        }
    }
    Tweens::Update(Frame, Frame);
    for (auto _ : state) Tweens::Update(Frame, Frame);
    state.counters["tweens"] = double(Tweens::ActiveCount());
    state.counters["ns/tween"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateRunningTransformTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// The same count of plain numbers through getters and setters (the extension point's cost).
void BM_UpdateRunningValueTweens(benchmark::State& state) {
    Testing::HeadlessWorld world;
    const int count = int(state.range(0));
    std::vector<float> values(count, 0.0f);
    for (int i = 0; i < count; ++i) {
        float* v = &values[i];
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    }
    Tweens::Update(Frame, Frame);
    for (auto _ : state) Tweens::Update(Frame, Frame);
    benchmark::DoNotOptimize(values.data());
    state.counters["ns/tween"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateRunningValueTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// Makes one tween of the kind `make` builds, then runs updates until it has finished; reports the
/// allocations per created-and-finished tween after a warm-up round.
template <class Make>
void CreateAndFinish(benchmark::State& state, Make make) {
    Testing::HeadlessWorld world;
    Transform* t = GameObject::Create("Target")->GetTransform();
    int finished = 0;
    for (int i = 0; i < 64; ++i) {  // warm the pool and the lists up
        make(t, finished);
        Tweens::Update(1, 1);
    }
    std::size_t before = Engine::AllocationCounter::Count();
    for (auto _ : state) {
        make(t, finished);
        Tweens::Update(1, 1);
    }
    state.counters["allocs/tween"] = double(Engine::AllocationCounter::Count() - before) / double(state.iterations());
    benchmark::DoNotOptimize(finished);
}

void BM_CreateAndFinishMove(benchmark::State& state) {
    CreateAndFinish(state, [](Transform* t, int& finished) {
        Tweens::LocalMove(t, {1, 2, 3}, 0.5f).SetEase(Ease::OutBack).SetId(t).OnComplete([&finished] { ++finished; });
    });
}
BENCHMARK(BM_CreateAndFinishMove);

void BM_CreateAndFinishDelayedCall(benchmark::State& state) {
    CreateAndFinish(state, [](Transform* t, int& finished) { Tweens::DelayedCall(t, 0.25f, [&finished] { ++finished; }); });
}
BENCHMARK(BM_CreateAndFinishDelayedCall);

void BM_CreateAndFinishSequence(benchmark::State& state) {
    CreateAndFinish(state, [](Transform* t, int& finished) {
        Tweens::CreateSequence()
            .Append(Tweens::Scale(t, 1.2f, 0.15f).SetEase(Ease::InQuad))
            .Append(Tweens::Scale(t, 1.0f, 0.1f).SetEase(Ease::OutBack))
            .AppendInterval(0.2f)
            .AppendCallback([&finished] { ++finished; })
            .SetId(t);
    });
}
BENCHMARK(BM_CreateAndFinishSequence);
}  // namespace

BENCHMARK_MAIN();
