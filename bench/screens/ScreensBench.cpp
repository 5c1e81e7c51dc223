// The game's screens at 720x1280, drawn offscreen: the main thread's CPU time (and the wall time)
// from Show to the first frame drawn with the screen, for each screen; and one frame of the result
// screen while its flying stars are in the air. The main thread's CPU time is what the game itself
// spends (updates, layout, mesh building, draw submission); the software rasteriser's own threads
// stand in for a phone's GPU and are left out of it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/testing/ImageComparison.h"
#include "engine/ui/UI.h"
#include "game/DebugScreen.h"
#include "game/GameSaveData.h"
#include "screens/MainMenuScreen.h"
#include "screens/RateAppScreen.h"
#include "screens/ResultScreen.h"
#include "screens/SettingsScreen.h"
#include "screens/TryScreen.h"
#include "ui/UIScreenLayout.h"

using namespace Engine;
using namespace Glowshot;
using Clock = std::chrono::steady_clock;

namespace {
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

template <class TScreen>
void Open(benchmark::State& state, typename TScreen::ParametersType parameters) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(720, 1280));
    world.Step();
    double open = 0, cpu = 0;
    for (auto _ : state) {
        TScreen* screen = nullptr;
        auto t0 = Clock::now();
        const double c0 = ThreadCpuMs();
        TScreen::Show(parameters);
        // Screens that run their own entrance skip the shown callback: look for the screen instead.
        for (int i = 0; i < 600 && !screen; ++i) {
            world.Step();
            screen = NimbusTools::UIScreenLayout::FindScreen<TScreen>();
        }
        if (!screen) {
            state.SkipWithError("the screen did not open");
            break;
        }
        world.Step();  // the first frame drawn with the screen in it
        open += Ms(Clock::now() - t0);
        cpu += ThreadCpuMs() - c0;
        state.PauseTiming();
        bool closed = false;
        screen->ScreenClosed().Subscribe([&](typename TScreen::ResultType) { closed = true; });
        screen->UIScreenBase::GetGameObject();
        static_cast<NimbusTools::UIScreen<TScreen, typename TScreen::ParametersType, typename TScreen::ResultType>*>(screen)->Close({});
        for (int i = 0; i < 600 && !closed; ++i) world.Step();
        state.ResumeTiming();
    }
    state.counters["open_ms"] = open / static_cast<double>(state.iterations());
    state.counters["open_cpu_ms"] = cpu / static_cast<double>(state.iterations());
}

void BM_OpenResultWin(benchmark::State& s) { Open<ResultScreen>(s, {.IsWin = true, .CollectedStars = 30}); }
void BM_OpenResultLoss(benchmark::State& s) { Open<ResultScreen>(s, {.IsWin = false}); }
void BM_OpenMainMenu(benchmark::State& s) { Open<MainMenuScreen>(s, 0); }
void BM_OpenSettings(benchmark::State& s) { Open<SettingsScreen>(s, 0); }
void BM_OpenRateApp(benchmark::State& s) { Open<RateAppScreen>(s, 0); }
void BM_OpenTry(benchmark::State& s) { Open<TryScreen>(s, {ProjectileType::Cake}); }
void BM_OpenDebug(benchmark::State& s) { Open<DebugScreen>(s, 0); }

/// A drawn frame while 30 stars fly to the counter.
void BM_ResultFrameWhilePuffsFly(benchmark::State& state) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(720, 1280));
    world.LoadScene("Main");  // the HUD with its stars counter
    world.Step();
    double frame = 0, cpu = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResultScreen* screen = nullptr;
        ResultScreen::Show({.IsWin = true, .CollectedStars = 300});
        for (int i = 0; i < 600 && !screen; ++i) {
            world.Step();
            screen = NimbusTools::UIScreenLayout::FindScreen<ResultScreen>();
        }
        if (!screen) {
            state.SkipWithError("the result screen did not open");
            break;
        }
        world.Advance(3.0f);
        if (screen->NoButton()) screen->NoButton()->OnClick().Invoke();
        world.Step(10);  // the icons are out
        state.ResumeTiming();
        for (int i = 0; i < 30; ++i) {
            auto t0 = Clock::now();
            const double c0 = ThreadCpuMs();
            world.Step();
            frame += Ms(Clock::now() - t0);
            cpu += ThreadCpuMs() - c0;
            ++frames;
        }
        state.PauseTiming();
        world.Advance(3.0f);
        state.ResumeTiming();
    }
    state.counters["frame_ms"] = frame / static_cast<double>(frames);
    state.counters["frame_cpu_ms"] = cpu / static_cast<double>(frames);
}
}  // namespace

BENCHMARK(BM_OpenResultWin)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenResultLoss)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenMainMenu)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenSettings)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenRateApp)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenTry)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenDebug)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ResultFrameWhilePuffsFly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
