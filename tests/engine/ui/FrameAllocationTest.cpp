// A UI that changes every frame allocates nothing once warm: a counter-like text that is rewritten
// each frame (with a shadow and an outline), sized by a fitter inside a row layout, next to an image
// cross-fading; and a finger held down and dragged over the UI. Linked with the counting operator
// new, so every heap allocation of the frame counts.
#include <gtest/gtest.h>

#include <string>

#include "UITestScene.h"
#include "engine/core/Runtime.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace UITest;

namespace {
/// Counts drags (a steering zone of the game is one of these, dragged every frame of play).
struct DragCounter : Behaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
    int drags = 0;
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnEndDrag(PointerEventData&) override {}
};

TEST(FrameAllocation, ChangingTextInALayoutAllocatesNothingOnceWarm) {
    ASSERT_TRUE(AllocationCounter::Enabled());
    Testing::HeadlessWorld world;
    MakeCamera();
    Canvas* canvas = MakeCanvas("HUD", 0);
    auto* scaler = canvas->GetGameObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});

    // A row: an icon and the value, the row fitted to what they want.
    RectTransform* row = MakeRect("Counter", canvas->GetTransform(), {0, 0}, {300, 80});
    auto* layout = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->SetSpacing(8);
    layout->SetChildControlWidth(true);
    layout->SetChildControlHeight(true);
    row->GetGameObject()->AddComponent<ContentSizeFitter>()->SetHorizontalFit(FitMode::PreferredSize);
    Image* icon = MakeImage("Icon", row, {0, 0}, {64, 64});
    icon->GetGameObject()->AddComponent<LayoutElement>()->SetPreferredWidth(64);
    auto* value = RectTransform::CreateUIObject("Value", row)->AddComponent<Text>();
    value->SetFontSize(48);
    value->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    value->GetGameObject()->AddComponent<Shadow>();
    value->GetGameObject()->AddComponent<Outline>();

    // Counting down from a long text to a short one and back makes every buffer reach its largest
    // size in the warm-up; after that the same lengths come again.
    std::string text;
    auto frame = [&](int i) {
        text.assign("Stars collected: ");  // longer than a string keeps inline
        text.append(std::to_string(100000 + (i * 7919) % 900000));
        value->SetText(text);
        if (i % 30 == 0) icon->CrossFadeAlpha(i % 60 == 0 ? 0.2f : 1.0f, 0.25f, true);
        world.Step();
    };
    for (int i = 0; i < 120; ++i) frame(i);
    const Rect before = row->GetRect();

    const std::uint64_t start = AllocationCounter::ThreadCount();
    for (int i = 120; i < 240; ++i) frame(i);
    const std::uint64_t allocations = AllocationCounter::ThreadCount() - start;

    EXPECT_EQ(allocations, 0u) << "heap allocations in 120 frames of a changing text";
    // The frames did the work: the text shows the last value and the layout still fits it.
    EXPECT_EQ(value->GetText(), text);
    EXPECT_GT(value->GetMesh()->VertexCount(), 0);
    EXPECT_NEAR(row->GetRect().width, before.width, 60.0f);
    EXPECT_GT(row->GetRect().width, 64.0f);
}

TEST(FrameAllocation, AFingerDraggingOverTheUIAllocatesNothingOnceWarm) {
    Testing::HeadlessWorld world;
    MakeCamera();
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Controls", 0);
    Image* zone = MakeImage("TouchZone", canvas->GetTransform(), {400, 300}, {600, 400});
    auto* counter = zone->GetGameObject()->AddComponent<DragCounter>();
    MakeImage("Cover", zone->GetTransform(), {300, 200}, {100, 100});  // passed over on the way

    world.TouchDown(0, {200, 300});
    world.Step();
    // Feeding the move counts too: the window (or the bot) feeds a held finger every frame.
    std::uint64_t allocations = 0;
    auto frame = [&](int i) {
        const std::uint64_t start = AllocationCounter::ThreadCount();
        world.TouchMove(0, {200.0f + static_cast<float>(i % 40) * 10.0f, 300.0f});
        world.Step();
        allocations += AllocationCounter::ThreadCount() - start;
    };
    for (int i = 0; i < 60; ++i) frame(i);
    const int dragsBefore = counter->drags;
    allocations = 0;
    for (int i = 60; i < 180; ++i) frame(i);

    EXPECT_EQ(allocations, 0u) << "heap allocations in 120 frames of a held, moving finger";
    EXPECT_GE(counter->drags - dragsBefore, 100) << "the drags were delivered";
    world.TouchUp(0, {200, 300});
    world.Step();
}
}  // namespace
