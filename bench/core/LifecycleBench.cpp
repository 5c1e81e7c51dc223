// Bulk lifecycle costs: destroying many objects with behaviours in one frame, switching many off,
// and the per-frame cost of many running routines. Allocation counts per iteration come from a
// counting operator new in this program.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessWorld.h"

namespace {
std::atomic<std::uint64_t> allocations{0};
}
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace Engine;

namespace {
class Idle : public Behaviour {
public:
    void Update() override {}
};

class Looper : public Behaviour {
public:
    Routine Loop() {
        for (;;) co_await NextFrame{};
    }
    void Start() override { StartRoutine(Loop()); }
};

std::vector<GameObject*> MakeObjects(int count) {
    std::vector<GameObject*> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto* go = GameObject::Create("Thing");
        go->AddComponent<Idle>();
        out.push_back(go);
    }
    return out;
}

// Destroy(object) on every object, then the frame that carries the destruction out.
void DestroyManyInOneFrame(benchmark::State& state) {
    Testing::HeadlessWorld world;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto objects = MakeObjects(count);
        world.Step();
        state.ResumeTiming();
        for (auto* go : objects) Object::Destroy(go);
        world.Step();
    }
}
BENCHMARK(DestroyManyInOneFrame)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(5);

// SetActive(false) on every object outside any walk, as a screen closing does.
void DeactivateMany(benchmark::State& state) {
    Testing::HeadlessWorld world;
    const int count = static_cast<int>(state.range(0));
    auto objects = MakeObjects(count);
    world.Step();
    for (auto _ : state) {
        for (auto* go : objects) go->SetActive(false);
        state.PauseTiming();
        for (auto* go : objects) go->SetActive(true);
        world.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(DeactivateMany)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame with N routines each waiting for the next frame.
void FrameWithRoutines(benchmark::State& state) {
    Testing::HeadlessWorld world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) GameObject::Create("Looper")->AddComponent<Looper>();
    world.Step(3);
    std::uint64_t before = allocations.load();
    for (auto _ : state) world.Step();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(FrameWithRoutines)->Arg(4000)->Unit(benchmark::kMicrosecond);
}  // namespace
