// Cost of the frame loop per behaviour, and of component lookups.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
class Spinner : public Behaviour {
public:
    // Update does one addition, so nearly all the time measured is the loop reaching each
    // behaviour.
    float angle = 0;
    void Update() override { angle += Time::DeltaTime(); }
};
class Marker : public Component {};
class Other : public Component {};

void FrameWithBehaviours(benchmark::State& state) {
    Testing::HeadlessWorld world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) GameObject::Create("Spinner")->AddComponent<Spinner>();
    // The first frame runs untimed, which keeps one-off work for newly added behaviours out of the
    // result.
    world.Step();
    for (auto _ : state) world.Step();
    // The library multiplies count by the iterations, divides by the elapsed time and inverts,
    // giving seconds per behaviour: 10000 behaviours at 500 us a frame come to 5e-8, printed as
    // 50n.
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameWithBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

void GetComponentAmongFive(benchmark::State& state) {
    Testing::HeadlessWorld world;
    auto* go = GameObject::Create("Host");
    for (int i = 0; i < 3; ++i) go->AddComponent<Other>();
    // Marker goes on last, so a search in the order of adding passes the three Others first.
    go->AddComponent<Marker>();
    for (auto _ : state) benchmark::DoNotOptimize(go->GetComponent<Marker>());
}
BENCHMARK(GetComponentAmongFive);

void GetComponentInParentDepth5(benchmark::State& state) {
    Testing::HeadlessWorld world;
    auto* root = GameObject::Create("Root");
    root->AddComponent<Marker>();
    Transform* t = root->GetTransform();
    // Each object becomes the parent of the next, so the lookup from the leaf must climb five
    // levels to Root, the sole holder of a Marker.
    for (int i = 0; i < 5; ++i) t = GameObject::Create("Level", t)->GetTransform();
    GameObject* leaf = t->GetGameObject();
    for (auto _ : state) benchmark::DoNotOptimize(leaf->GetComponentInParent<Marker>());
}
BENCHMARK(GetComponentInParentDepth5);
}  // namespace

BENCHMARK_MAIN();
