// UI costs per frame: laying out a list, laying out and meshing text, finding what a touch hits
// among many graphics, gathering the canvases' draw items, and the UI sandbox drawn offscreen.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderPipeline.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/UI.h"

using namespace Engine;

namespace {

Camera* MakeCamera() {
    auto* cam = GameObject::Create("UICamera")->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(360);
    return cam;
}

Canvas* MakeCanvas(Camera* cam) {
    auto* go = RectTransform::CreateUIObject("Canvas");
    go->SetLayer(5);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    go->AddComponent<GraphicRaycaster>();
    canvas->UpdatePlacement();
    return canvas;
}

/// A grid of n images (a shop or a level map), each with a label.
std::vector<Image*> FillGrid(Canvas* canvas, int n) {
    std::vector<Image*> out;
    auto* panel = RectTransform::Of(RectTransform::CreateUIObject("Grid", canvas->GetTransform()));
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({1, 1});
    panel->SetSizeDelta({0, 0});
    auto* grid = panel->GetGameObject()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({40, 30});
    grid->SetSpacing({2, 2});
    for (int i = 0; i < n; ++i) {
        auto* cell = RectTransform::CreateUIObject("Cell" + std::to_string(i), panel);
        out.push_back(cell->AddComponent<Image>());
    }
    Canvas::ForceUpdateCanvases();
    return out;
}

void BM_VerticalListLayout(benchmark::State& state) {
    Testing::HeadlessWorld world;
    auto* list = RectTransform::Of(RectTransform::CreateUIObject("List"));
    list->SetSizeDelta({400, 4000});
    auto* group = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetSpacing(4);
    for (int i = 0; i < state.range(0); ++i) {
        auto* row = RectTransform::CreateUIObject("Row", list);
        auto* le = row->AddComponent<LayoutElement>();
        le->SetPreferredHeight(30);
        row->AddComponent<Image>();
    }
    for (auto _ : state) LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VerticalListLayout)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_TextWrapLayout(benchmark::State& state) {
    Testing::HeadlessWorld world;
    Font* font = Font::Default();
    const std::string paragraph =
        "Hit every target on the radar before the projectile reaches a wall: people fall, statues break, and the "
        "last one wins the level and pays its stars.";
    for (auto _ : state) benchmark::DoNotOptimize(TextGenerator::Layout(*font, 24, paragraph, 300));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(paragraph.size()));
}
BENCHMARK(BM_TextWrapLayout)->Unit(benchmark::kMicrosecond);

void BM_TextMeshRebuild(benchmark::State& state) {
    Testing::HeadlessWorld world;
    Canvas* canvas = MakeCanvas(MakeCamera());
    auto* go = RectTransform::CreateUIObject("Label", canvas->GetTransform());
    RectTransform::Of(go)->SetSizeDelta({400, 300});
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(24);
    int n = 0;
    for (auto _ : state) {
        // A counter that changes every frame: one rebuild per frame.
        text->SetText("Stars collected in this level: " + std::to_string(n++));
        text->Rebuild();
    }
}
BENCHMARK(BM_TextMeshRebuild)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll(benchmark::State& state) {
    Testing::HeadlessWorld world;
    Canvas* canvas = MakeCanvas(MakeCamera());
    FillGrid(canvas, static_cast<int>(state.range(0)));
    auto* es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    PointerEventData data(es);
    data.SetPosition({300, 400});
    std::vector<RaycastResult> hits;
    for (auto _ : state) {
        es->RaycastAll(data, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_RaycastAll)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_CollectCanvasItems(benchmark::State& state) {
    Testing::HeadlessWorld world;
    Camera* cam = MakeCamera();
    Canvas* canvas = MakeCanvas(cam);
    FillGrid(canvas, static_cast<int>(state.range(0)));
    std::vector<DrawItem> items;
    for (auto _ : state) {
        items.clear();
        UIModule::CollectCanvasItems(*cam, items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_CollectCanvasItems)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_SandboxFrameHeadless(benchmark::State& state) {
    Testing::HeadlessWorld world;
    world.LoadScene("UISandbox", LoadSceneMode::Single);
    world.Step(3);
    for (auto _ : state) world.Step();
}
BENCHMARK(BM_SandboxFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_SandboxFrameOffscreen(benchmark::State& state) {
    RuntimeOptions o = Testing::HeadlessWorld::DefaultOptions();
    o.display = RuntimeOptions::Display::Offscreen;
    o.width = 1280;
    o.height = 720;
    Testing::HeadlessWorld world(o);
    RenderModule* render = RenderModule::Current();
    if (!render || !render->DrawsPixels()) {
        state.SkipWithError("no offscreen drawing context");
        return;
    }
    world.LoadScene("UISandbox", LoadSceneMode::Single);
    world.Step(3);
    glFinish();
    for (auto _ : state) {
        world.Step();
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = render->LastFrameStats().drawCalls;
}
BENCHMARK(BM_SandboxFrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
