// bench_raccoon: one raccoon's physics step (its character controller's sweep, the fall, the rig
// follow) on a location of 200 colliders.
#include <benchmark/benchmark.h>

#include "engine/physics/Physics.h"
#include "gameplay/Animal.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace Engine;
using namespace Glowshot;

namespace {

void BM_RaccoonStepOn200Colliders(benchmark::State& state) {
    Glowshot::Testing::GameplayWorld w;
    // 199 more colliders around the path: fences, crates and benches the sweep has to consider,
    // a few of them close to the raccoon.
    for (int i = 0; i < 199; ++i) {
        const float x = float((i % 20) - 10) * 1.9f;
        const float z = float(i / 20) * 6.0f + 2.0f;
        w.Box("Prop" + std::to_string(i), {x == 0 ? 1.5f : x, 0.4f, z}, {0.8f, 0.8f, 0.8f});
    }
    w.start->GetTransform()->SetPosition({0, 0, 0});
    auto* animal = dynamic_cast<Animal*>(w.Spawn(ProjectileType::Raccoon));
    if (!animal) {
        state.SkipWithError("no raccoon");
        return;
    }
    w.world.Step(5);
    int steps = 0;
    for (auto _ : state) {
        animal->FixedUpdate();
        if (++steps % 240 == 0) {
            // Back to the start so the raccoon keeps walking among the props, not into the far wall.
            state.PauseTiming();
            animal->Controller()->SetEnabled(false);
            animal->GetTransform()->SetPosition({0, 0, 0});
            animal->Controller()->SetEnabled(true);
            Physics::SyncTransforms();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RaccoonStepOn200Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
