// bench_gameplay: one projectile's physics step with the rig and camera, and many effects at once.
#include <benchmark/benchmark.h>

#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/HeadlessWorld.h"
#include "gameplay/CustomVfx.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/GameplaySandbox.h"
#include "gameplay/Projectile.h"
#include "gameplay/ProjectileSpawnPointSet.h"

using namespace Engine;
using namespace Glowshot;

namespace {

RuntimeOptions Offscreen() {
    RuntimeOptions o = Testing::HeadlessWorld::DefaultOptions();
    o.display = RuntimeOptions::Display::Offscreen;
    o.width = 720;
    o.height = 1280;
    return o;
}

// The sandbox with a Glow in flight: each iteration is one frame of 1/60 s, which runs about one
// fixed step (projectile move, rig follow, camera glide, physics) plus the frame's updates.
void BM_ProjectileStepWithRig(benchmark::State& state) {
    Testing::HeadlessWorld world;
    GameplaySandbox::SetRequestedProjectile(ProjectileType::Glow);
    world.LoadScene("GameplaySandbox");
    world.Step(5);
    auto* projectile = dynamic_cast<Projectile*>(FindFirstObjectOfType<ProjectileSpawnPointSet>()->CurrentProjectile());
    auto* rig = GameplayCamera::Instance();
    const float dt = Time::FixedDeltaTime();
    for (auto _ : state) {
        // The gameplay part of a step alone: the projectile's move and the rig's follow and glide.
        projectile->FixedUpdate();
        rig->FixedUpdate();
        rig->Rotate({0.1f, 0});
        benchmark::DoNotOptimize(projectile->GetTransform()->Position());
        if (projectile->GetTransform()->Position().z > 40) projectile->GetTransform()->SetPosition({0, 1.5f, 0});
    }
    (void)dt;
}
BENCHMARK(BM_ProjectileStepWithRig);

// A whole headless frame of the sandbox with the projectile flying (physics world included).
void BM_SandboxFrame(benchmark::State& state) {
    Testing::HeadlessWorld world;
    GameplaySandbox::SetRequestedProjectile(ProjectileType::Glow);
    world.LoadScene("GameplaySandbox");
    world.Step(5);
    auto* projectile = FindFirstObjectOfType<ProjectileSpawnPointSet>()->CurrentProjectile();
    for (auto _ : state) {
        world.Step();
        if (projectile->GetTransform()->Position().z > 40) projectile->GetTransform()->SetPosition({0, 1.5f, 0});
    }
}
BENCHMARK(BM_SandboxFrame)->Unit(benchmark::kMicrosecond);

// 50 effects of one kind playing at once: the cost of a frame while they run.
void BM_FiftyEffects(benchmark::State& state) {
    const auto type = CustomVfxType(state.range(0));
    Testing::HeadlessWorld world;
    world.LoadScene("GameplaySandbox");
    world.Step(2);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 50; ++i) CustomVfx::Create(type, {float(i % 10) - 5, 1, float(i / 10) * 3 + 5});
        world.Step();
        state.ResumeTiming();
        for (int f = 0; f < 10; ++f) world.Step();
        state.PauseTiming();
        world.Step(60);
        state.ResumeTiming();
    }
    state.SetLabel(Enums::ToString(type) + ", per 10 frames");
}
BENCHMARK(BM_FiftyEffects)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same drawn offscreen at 720x1280 (software drawing here: the CPU side of building the
// particle quads is what carries over to a phone), per frame while 50 effects of a kind play.
void BM_FiftyEffectsDrawn(benchmark::State& state) {
    const auto type = CustomVfxType(state.range(0));
    Testing::HeadlessWorld world(Offscreen());
    world.LoadScene("GameplaySandbox");
    world.Step(2);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 50; ++i) CustomVfx::Create(type, {float(i % 10) - 5, 1, float(i / 10) * 3 + 5});
        world.Step();
        state.ResumeTiming();
        world.Step(10);
        state.PauseTiming();
        world.Step(60);
        state.ResumeTiming();
    }
    state.SetLabel(Enums::ToString(type) + ", per 10 frames");
}
BENCHMARK(BM_FiftyEffectsDrawn)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
