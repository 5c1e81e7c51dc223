// The UI framework's costs: opening and closing a screen scene (load, first layout, unload), a
// currency counter counting (per frame, with the heap allocations it makes), and laying out a
// 200-character text mesh.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/UI.h"
#include "ui/CurrencyControl.h"
#include "ui/SandboxScreens.h"
#include "util/Velk/TextMesh.h"

using namespace Engine;
using Clock = std::chrono::steady_clock;

namespace {
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

/// The sandbox's panel screen: 61 UI objects (buttons with modules, toggles, tabs, generated
/// images, texts). Each iteration opens it, lays it out and draws its meshes once, and closes it.
/// Opening asks the engine to drop unused assets, so with nothing else loaded (argument 0) every
/// opening reads the font and the sprites again; in the game the first scene keeps them (argument
/// 1: a copy of the screen's scene stays loaded and holds them).
void BM_OpenAndCloseScreen(benchmark::State& state) {
    Testing::HeadlessWorld world;
    Screen::SetSize(1080, 1920);
    if (state.range(0) == 1) SceneManager::LoadScene("SandboxPanelScreen", LoadSceneMode::Additive);
    world.Step();
    double load = 0, layout = 0, unload = 0;
    int objects = 0;
    for (auto _ : state) {
        NimbusTools::SandboxPanelScreen* screen = nullptr;
        auto t0 = Clock::now();
        // Opening includes the first frame's layout and meshes, which the frame that loads it runs.
        NimbusTools::SandboxPanelScreen::Show({}, {}, false, {}, [&](NimbusTools::SandboxPanelScreen* s) { screen = s; });
        while (!screen) world.Step();
        auto t1 = Clock::now();
        Canvas::ForceUpdateCanvases();
        auto t2 = Clock::now();
        if (!objects) screen->GetGameObject()->ForEachInHierarchy([&](GameObject*) { return ++objects, true; });
        bool closed = false;
        screen->ScreenClosed().Subscribe([&](std::any) { closed = true; });
        screen->Close();
        while (!closed) world.Step();
        auto t3 = Clock::now();
        load += Ms(t1 - t0), layout += Ms(t2 - t1), unload += Ms(t3 - t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = load / n;
    state.counters["relayout_ms"] = layout / n;
    state.counters["unload_ms"] = unload / n;
    state.counters["objects"] = objects;
}
BENCHMARK(BM_OpenAndCloseScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// A HUD counter (the CurrencyCounter prefab on a scaled canvas) counting to a new value for one
/// second; each iteration is that second, 60 frames. Compared with the same frames standing still.
void CounterFrames(benchmark::State& state, bool counting) {
    Testing::HeadlessWorld world;
    auto* go = RectTransform::CreateUIObject("HUD");
    go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    auto* counter = Instantiate(Resources::Load<GameObject>("UI/CurrencyCounter"), go->GetTransform());
    auto* control = counter->GetComponent<NimbusTools::CurrencyControl>();
    world.Step(5);
    int target = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        target = target == 0 ? 99999 : 0;
        if (counting) control->SetValueTo(target, 1.0f);
        world.Step();  // the count starts with the next tween update
        state.ResumeTiming();
        const std::uint64_t before = AllocationCounter::ThreadCount();
        world.Step(59);
        allocations += AllocationCounter::ThreadCount() - before;
    }
    const double frames = 59.0 * static_cast<double>(state.iterations());
    state.counters["frame_us"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["final_value"] = control->Value();
}
void BM_CounterCountingFrames(benchmark::State& state) { CounterFrames(state, true); }
void BM_CounterIdleFrames(benchmark::State& state) { CounterFrames(state, false); }
BENCHMARK(BM_CounterCountingFrames)->Unit(benchmark::kMillisecond);

/// Where a counting frame's allocations come from: writing the number into the text, and the
/// text's rebuild when the canvases update.
void BM_CounterTextWriteAndRebuild(benchmark::State& state) {
    Testing::HeadlessWorld world;
    auto* go = RectTransform::CreateUIObject("HUD");
    go->AddComponent<Canvas>();
    auto* counter = Instantiate(Resources::Load<GameObject>("UI/CurrencyCounter"), go->GetTransform());
    auto* value = counter->GetComponent<NimbusTools::CurrencyControl>()->ValueText();
    world.Step(2);
    int v = 0;
    std::uint64_t write = 0, rebuild = 0;
    for (auto _ : state) {
        const auto a = AllocationCounter::ThreadCount();
        value->SetValue(++v);
        const auto b = AllocationCounter::ThreadCount();
        Canvas::ForceUpdateCanvases();
        rebuild += AllocationCounter::ThreadCount() - b;
        write += b - a;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_write"] = static_cast<double>(write) / n;
    state.counters["allocs_rebuild"] = static_cast<double>(rebuild) / n;
}
BENCHMARK(BM_CounterTextWriteAndRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CounterIdleFrames)->Unit(benchmark::kMillisecond);

const char* Text200[2] = {
    "Hit every target of the quest before the projectile reaches a wall. Stars pay for speed and power; "
    "a rewarded video triples the prize. 1 000 stars unlock the next skin, so keep shooting, champion! Go!",
    "Hit every target of the quest before the projectile reaches a wall. Stars pay for speed and power; "
    "a rewarded video triples the prize. 2 000 stars unlock the next skin, so keep shooting, champion! Go!"};

/// A 200-character text mesh wrapped at 600 glyph units, with outline and shadow (ten quads per
/// glyph): wrapping and building the mesh, as a text change costs.
void BM_TextMeshLayout200(benchmark::State& state) {
    Testing::HeadlessWorld world;
    auto* go = GameObject::Create("Text");
    go->AddComponent<MeshFilter>();
    go->AddComponent<MeshRenderer>();
    auto* text = go->AddComponent<Velk::TextMesh>();
    text->SetFont(Font::Default());
    text->SetMaxWidth(600);
    text->SetEffect(static_cast<Velk::TextMesh::TextEffect>(state.range(0)));
    text->SetOutlineSize(2);
    text->SetText(Text200[1]);
    text->UpdateView();
    int i = 0;
    for (auto _ : state) {
        text->SetText(Text200[i++ & 1]);
        text->UpdateView();
        benchmark::DoNotOptimize(text->GeneratedMesh());
    }
    state.counters["chars"] = static_cast<double>(std::string(Text200[0]).size());
    state.counters["vertices"] = text->GeneratedMesh()->VertexCount();
}
BENCHMARK(BM_TextMeshLayout200)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

/// Wrapping alone (what Size() costs when nothing is cached).
void BM_TextMeshWrap200(benchmark::State& state) {
    Testing::HeadlessWorld world;
    auto* text = GameObject::Create("Text")->AddComponent<Velk::TextMesh>();
    text->SetFont(Font::Default());
    text->SetMaxWidth(600);
    text->SetText(Text200[0]);
    Velk::TextMeshInfo info;
    for (auto _ : state) {
        text->GetWrappedText(info);
        benchmark::DoNotOptimize(info.TotalCount);
    }
    state.counters["lines"] = static_cast<double>(info.String.size());
}
BENCHMARK(BM_TextMeshWrap200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
