// Drawing speed: the sandbox as shipped and grown to 300 mesh renderers, drawn offscreen at
// 720x1280 portrait (software rendering where there is no GPU; run with LP_NUM_THREADS=2 and
// taskset -c 0,1 for the 2-core figure), each with the scene's shadows, sky and fog on and with
// them off, and the pipeline's culling and sorting alone. GLOWSHOT_BENCH_SCREENSHOT=file.png
// writes the last frame.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>

#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Sandbox.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {

double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

RuntimeOptions Options(RuntimeOptions::Display display) {
    RuntimeOptions o = Testing::HeadlessWorld::DefaultOptions();
    o.display = display;
    o.width = 720;
    o.height = 1280;
    return o;
}

void BM_SandboxFrameOffscreen(benchmark::State& state) {
    Testing::HeadlessWorld world(Options(RuntimeOptions::Display::Offscreen));
    RenderModule* render = RenderModule::Current();
    if (!render || !render->DrawsPixels()) {
        state.SkipWithError("no offscreen drawing context");
        return;
    }
    Sandbox::Build(static_cast<int>(state.range(0)));
    // 0: as built (shadows, sky gradient, fog); 1: shadows off; 2: the low-end path; 3: that and no fog.
    const auto mode = state.range(1);
    if (mode == 1) RenderSettings::SetShadows(false);
    if (mode >= 2) RenderSettings::SetLowEnd(true);
    if (mode == 3) RenderSettings::SetFog(false);
    state.SetLabel(mode == 0 ? "shadows+sky+fog" : mode == 1 ? "no shadows" : mode == 2 ? "low-end" : "low-end, no fog");
    world.Step(5);
    glFinish();
    // Process CPU time (the game thread and the software rasteriser's threads): steadier than
    // wall time on a shared machine.
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        world.Step();
        // Software rendering runs behind the calls; count the frame once it is really drawn.
        glFinish();
    }
    state.counters["cpu_ms"] = (ProcessCpuMs() - cpuStart) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    const RenderStats& stats = render->LastFrameStats();
    state.counters["instanced"] = stats.instancedBatches;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["visible"] = stats.visibleRenderers;
    state.counters["casters"] = stats.shadowCasters;
    if (const char* shot = std::getenv("GLOWSHOT_BENCH_SCREENSHOT")) render->Screenshot(shot);
}
BENCHMARK(BM_SandboxFrameOffscreen)->ArgsProduct({{0, 300}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CollectAndSort(benchmark::State& state) {
    Testing::HeadlessWorld world(Options(RuntimeOptions::Display::Headless));
    Sandbox::Build(static_cast<int>(state.range(0)));
    world.Step();
    Camera* camera = Camera::Main();
    std::vector<DrawItem> items;
    for (auto _ : state) {
        items.clear();
        RenderPipeline::Collect(*camera, items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_CollectAndSort)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
