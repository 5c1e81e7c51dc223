// UI costs per frame: laying out a list, laying out and meshing text, finding what a touch hits
// among many graphics, gathering the canvases' draw items, and the UI sandbox drawn offscreen.
// Each reports the heap allocations it makes (allocs: per iteration, or per frame for frames).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <GLES3/gl3.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderPipeline.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/UI.h"

using namespace Engine;

namespace {

/// Counts the heap allocations made on this thread while the benchmark's timed loop runs.
class AllocationTally {
public:
    // Takes a snapshot that Stop subtracts from the counter. Pairs of Start and Stop add up in
    // _total, which is not reset, so each run needs its own tally.
    void Start() { _start = AllocationCounter::ThreadCount(); }
    void Stop() { _total += AllocationCounter::ThreadCount() - _start; }
    /// Allocations per unit over the run (units: iterations, or frames).
    void Report(benchmark::State& state, double units, const char* name = "allocs") const {
        // A run with no units reports 0 instead of dividing by zero.
        state.counters[name] = units > 0 ? static_cast<double>(_total) / units : 0.0;
    }

private:
    std::uint64_t _start = 0, _total = 0;
};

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
    // Gives the event system something to ask for this canvas's graphics; BM_RaycastAll depends on
    // it.
    go->AddComponent<GraphicRaycaster>();
    // Placed at once, because several benchmarks use the canvas without ever stepping the world.
    canvas->UpdatePlacement();
    return canvas;
}

/// A grid of n images (a shop or a level map), each with a label.
std::vector<Image*> FillGrid(Canvas* canvas, int n) {
    std::vector<Image*> out;
    auto* panel = RectTransform::Of(RectTransform::CreateUIObject("Grid", canvas->GetTransform()));
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({1, 1});
    // Anchors on the parent's corners and no extra size make the grid exactly as large as the
    // canvas.
    panel->SetSizeDelta({0, 0});
    auto* grid = panel->GetGameObject()->AddComponent<GridLayoutGroup>();
    // With the spacing below, cells repeat every 42 units across and 32 down; ten in a row take 10
    // * 40 + 9 * 2 = 418.
    grid->SetCellSize({40, 30});
    grid->SetSpacing({2, 2});
    for (int i = 0; i < n; ++i) {
        auto* cell = RectTransform::CreateUIObject("Cell" + std::to_string(i), panel);
        out.push_back(cell->AddComponent<Image>());
    }
    // Lays the grid out now, since the callers do not step the world; otherwise the first timed
    // iteration could meet cells without their places.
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
        // With the spacing of 4, 50 rows ask for 50 * 30 + 49 * 4 = 1696 units and 200 rows for
        // 6796, which is more than the list's 4000.
        le->SetPreferredHeight(30);
        row->AddComponent<Image>();
    }
    AllocationTally tally;
    tally.Start();
    // Forces the layout although nothing has changed since the last iteration, so each one pays
    // for the full list.
    for (auto _ : state) LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    tally.Stop();
    tally.Report(state, static_cast<double>(state.iterations()));
    // Counts rows, so the rates for 50 and 200 rows can be compared directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VerticalListLayout)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_TextWrapLayout(benchmark::State& state) {
    Testing::HeadlessWorld world;
    Font* font = Font::Default();
    const std::string paragraph =
        "Hit every target on the radar before the projectile reaches a wall: people fall, statues break, and the "
        "last one wins the level and pays its stars.";
    // Into a kept layout, as the texts do.
    TextLayout layout;
    AllocationTally tally;
    tally.Start();
    for (auto _ : state) {
        // There is no warm-up, so whatever the layout allocates on its first use is in the tally
        // too, spread over all iterations.
        TextGenerator::Layout(layout, *font, 24, paragraph, 300);
        benchmark::DoNotOptimize(layout.lines.data());
    }
    tally.Stop();
    tally.Report(state, static_cast<double>(state.iterations()));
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
    // Kept outside the loop so its buffer is reused; a new string each time would add its own
    // allocations to the text's.
    std::string value;
    AllocationTally tally;
    tally.Start();
    for (auto _ : state) {
        // A counter that changes every frame: one rebuild per frame.
        value.assign("Stars collected in this level: ");
        // Runs from 0 to 999 and starts again, so two iterations in a row never set the same text.
        value.append(std::to_string(n++ % 1000));
        text->SetText(value);
        // Called directly instead of through a canvas update, which keeps the canvas's other work
        // out of the figure.
        text->Rebuild();
    }
    tally.Stop();
    tally.Report(state, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TextMeshRebuild)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll(benchmark::State& state) {
    Testing::HeadlessWorld world;
    Canvas* canvas = MakeCanvas(MakeCamera());
    FillGrid(canvas, static_cast<int>(state.range(0)));
    auto* es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    PointerEventData data(es);
    data.SetPosition({300, 400});
    // Handed to every call, so the list's storage can be kept from one raycast to the next.
    std::vector<RaycastResult> hits;
    AllocationTally tally;
    tally.Start();
    for (auto _ : state) {
        es->RaycastAll(data, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    tally.Stop();
    tally.Report(state, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RaycastAll)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_CollectCanvasItems(benchmark::State& state) {
    Testing::HeadlessWorld world;
    Camera* cam = MakeCamera();
    Canvas* canvas = MakeCanvas(cam);
    FillGrid(canvas, static_cast<int>(state.range(0)));
    std::vector<DrawItem> items;
    AllocationTally tally;
    tally.Start();
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so after the first iteration its own growth no
        // longer shows in the tally.
        items.clear();
        UIModule::CollectCanvasItems(*cam, items);
        benchmark::DoNotOptimize(items.data());
    }
    tally.Stop();
    tally.Report(state, static_cast<double>(state.iterations()));
    // Holds the size from the last iteration alone, because the list is emptied before each
    // collection.
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_CollectCanvasItems)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_SandboxFrameHeadless(benchmark::State& state) {
    Testing::HeadlessWorld world;
    world.LoadScene("UISandbox", LoadSceneMode::Single);
    // Gives the scene a few frames to finish its first-time work before allocations are counted.
    world.Step(3);
    AllocationTally tally;
    tally.Start();
    for (auto _ : state) world.Step();
    tally.Stop();
    tally.Report(state, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SandboxFrameHeadless)->Unit(benchmark::kMicrosecond);

/// A HUD row (icon and value, fitted to its content) whose text changes every frame, with a
/// shadow and an outline: text layout, mesh, effects, the row's layout and the drawing list, one
/// whole frame each iteration.
void BM_TextChangingEveryFrame(benchmark::State& state) {
    Testing::HeadlessWorld world;
    Camera* cam = MakeCamera();
    Canvas* canvas = MakeCanvas(cam);
    auto* row = RectTransform::CreateUIObject("Row", canvas->GetTransform());
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->SetSpacing(8);
    layout->SetChildControlWidth(true);
    layout->SetChildControlHeight(true);
    // The row takes its width from its children's preferred widths, so a new value in the text can
    // reach the row's own size as well.
    row->AddComponent<ContentSizeFitter>()->SetHorizontalFit(FitMode::PreferredSize);
    auto* icon = RectTransform::CreateUIObject("Icon", RectTransform::Of(row));
    icon->AddComponent<Image>();
    icon->AddComponent<LayoutElement>()->SetPreferredWidth(40);
    auto* label = RectTransform::CreateUIObject("Value", RectTransform::Of(row));
    auto* text = label->AddComponent<Text>();
    text->SetFontSize(32);
    // Lets the value run past its rect instead of wrapping, so it stays on one line whatever width
    // the row gives it.
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    // Argument 0 measures the plain text and argument 1 the same text with both effects; the
    // difference is what the effects cost.
    if (state.range(0)) {
        label->AddComponent<Shadow>();
        label->AddComponent<Outline>();
    }
    std::vector<DrawItem> items;
    std::string value;
    int n = 0;
    auto frame = [&] {
        value.assign("Stars collected: ");
        // The large stride changes several digits at once while the offset keeps the number at
        // six: the first frames show 100000, 107919 and 115838.
        value.append(std::to_string(100000 + (n++ * 7919) % 900000));
        text->SetText(value);
        world.Step();
        items.clear();
        // Gathered after the step, so the items come from the row as laid out with this frame's
        // text.
        UIModule::CollectCanvasItems(*cam, items);
    };
    // Sixty untimed frames let the string, the item list and the engine's buffers reach their
    // working size, so the tally shows the steady state.
    for (int i = 0; i < 60; ++i) frame();
    AllocationTally tally;
    tally.Start();
    for (auto _ : state) frame();
    tally.Stop();
    tally.Report(state, static_cast<double>(state.iterations()));
    // The mesh may be null, in which case the counter reads 0.
    state.counters["vertices"] = text->GetMesh() ? text->GetMesh()->VertexCount() : 0;
}
BENCHMARK(BM_TextChangingEveryFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// A list of 50 rows whose first row changes its height every frame: the whole list is laid out
/// again each frame through the rebuild queue, as a content change does.
void BM_CanvasLayoutRebuildEveryFrame(benchmark::State& state) {
    Testing::HeadlessWorld world;
    Canvas* canvas = MakeCanvas(MakeCamera());
    auto* list = RectTransform::CreateUIObject("List", canvas->GetTransform());
    RectTransform::Of(list)->SetSizeDelta({400, 2000});
    list->AddComponent<VerticalLayoutGroup>()->SetSpacing(4);
    LayoutElement* first = nullptr;
    for (int i = 0; i < 50; ++i) {
        auto* row = RectTransform::CreateUIObject("Row", RectTransform::Of(list));
        auto* le = row->AddComponent<LayoutElement>();
        le->SetPreferredHeight(30);
        row->AddComponent<Image>();
        // Keeps the first row's element, the one the frame lambda resizes; a change there moves
        // all the rows below it.
        if (!first) first = le;
    }
    int n = 0;
    auto frame = [&] {
        // Alternates between 30 and 40, so the height differs from the last frame's every time and
        // no frame can skip the layout as unchanged.
        first->SetPreferredHeight(30.0f + static_cast<float>(n++ % 2) * 10.0f);
        world.Step();
    };
    for (int i = 0; i < 60; ++i) frame();
    AllocationTally tally;
    tally.Start();
    for (auto _ : state) frame();
    tally.Stop();
    tally.Report(state, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CanvasLayoutRebuildEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_SandboxFrameOffscreen(benchmark::State& state) {
    // Starts from the usual headless options and changes just the display and the size, so the
    // rest matches the other benchmarks.
    RuntimeOptions o = Testing::HeadlessWorld::DefaultOptions();
    o.display = RuntimeOptions::Display::Offscreen;
    o.width = 1280;
    o.height = 720;
    Testing::HeadlessWorld world(o);
    RenderModule* render = RenderModule::Current();
    if (!render || !render->DrawsPixels()) {
        // This only marks the run as skipped; the function must still return by itself before it
        // loads the scene and uses the render module.
        state.SkipWithError("no offscreen drawing context");
        return;
    }
    world.LoadScene("UISandbox", LoadSceneMode::Single);
    world.Step(3);
    // Waits for the drawing of the setup frames, which would otherwise be charged to the first
    // timed one.
    glFinish();
    AllocationTally tally;
    tally.Start();
    for (auto _ : state) {
        world.Step();
        // GL calls may return before the drawing is done; waiting here makes each iteration cover
        // the finished frame and not just its submission.
        glFinish();
    }
    tally.Stop();
    // On the game thread, the driver's included (it allocates on the calling thread too).
    tally.Report(state, static_cast<double>(state.iterations()));
    // kIsRate divides the iteration count by the elapsed time, which gives frames per second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = render->LastFrameStats().drawCalls;
}
// Wall time is used because time spent waiting in glFinish need not show up as CPU time.
BENCHMARK(BM_SandboxFrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
