// RectTransform: anchors, pivot, offsets and the rects they give as the screen (the root canvas)
// changes size; writes of the position; the rect-changed hook; RectTransform in scene files.
#include <gtest/gtest.h>

#include <fstream>

#include "UITestScene.h"
#include "engine/core/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace UITest;

namespace {
/// The rect's world corners as a screen rect (overlay canvases: world space is screen pixels).
Rect ScreenRect(const RectTransform& rt) {
    // Corner 0 is the lower left and corner 2 the upper right. These two describe the whole rect
    // as long as it is not rotated.
    auto c = rt.WorldCorners();
    return Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
}

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.width, expected.width, 0.01f);
    EXPECT_NEAR(actual.height, expected.height, 0.01f);
}
}  // namespace

TEST(RectTransform, AnchorsGiveTheRightRectsAtTwoScreenSizes) {
    Testing::HeadlessWorld world;
    Canvas* canvas = MakeCanvas("Overlay", 0);
    // A panel stretched with 20 px margins, a 100 x 50 button 10 px from the upper-right corner,
    // and a bar over the bottom quarter.
    auto* panel = MakeRect("Panel", canvas->GetTransform(), {0, 0}, {0, 0});
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({1, 1});
    // Offsets run from the anchor corners to the rect's corners, so the upper-right margin is
    // negative. At 1280 x 720 the panel runs from (20, 20) to (1260, 700), which is 1240 x 680.
    panel->SetOffsetMin({20, 20});
    panel->SetOffsetMax({-20, -20});
    auto* corner = MakeRect("Corner", canvas->GetTransform(), {-10, -10}, {100, 50}, {1, 1});
    // With the pivot in the rect's own upper-right corner, the position (-10, -10) places that
    // corner, and the button spans W-110..W-10 and H-60..H-10. With the middle pivot from MakeRect
    // it would reach past the screen edge.
    corner->SetPivot({1, 1});
    auto* bar = MakeRect("Bar", panel, {0, 0}, {0, 0});
    bar->SetAnchorMin({0, 0});
    // Position and size delta stay zero when the anchors change, so the bar fills exactly its
    // anchor area. That area is a quarter of the panel, not of the screen: (720 - 40) * 0.25 = 170
    // units high.
    bar->SetAnchorMax({1, 0.25f});

    struct Size {
        int w, h;
    };
    for (Size s : {Size{1280, 720}, Size{720, 1280}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Screen::SetSize(s.w, s.h);
        // The step carries the new screen size to the canvas, and from there to the rects anchored
        // in it.
        world.Step();
        const float W = float(s.w), H = float(s.h);
        ExpectRect(ScreenRect(*panel), Rect(20, 20, W - 40, H - 40));
        ExpectRect(ScreenRect(*corner), Rect(W - 110, H - 60, 100, 50));
        ExpectRect(ScreenRect(*bar), Rect(20, 20, W - 40, (H - 40) * 0.25f));
        EXPECT_EQ(panel->GetRect().Size(), Vector2(W - 40, H - 40));
    }
}

TEST(RectTransform, ScaleFactorKeepsTheReferenceLayout) {
    Testing::HeadlessWorld world;
    Canvas* canvas = MakeCanvas("Overlay", 0);
    auto* scaler = canvas->GetGameObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({640, 360});
    // Weighs width and height equally. At 1280 x 720 both ratios are 2 (1280 / 640 and 720 / 360),
    // so the weight does not matter until the second size below.
    scaler->SetMatchWidthOrHeight(0.5f);
    auto* box = MakeRect("Box", canvas->GetTransform(), {0, 0}, {64, 36});
    Screen::SetSize(1280, 720);
    world.Step();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    // The canvas rect is the screen divided by the scale factor, so children are laid out in
    // reference units whatever the real size.
    EXPECT_EQ(RectTransform::Of(canvas->GetGameObject())->SizeDelta(), Vector2(640, 360));
    // The box is centred on the screen, and its 64 x 36 units become 128 x 72 pixels, starting at
    // (576, 324).
    ExpectRect(ScreenRect(*box), Rect(640 - 64, 360 - 36, 128, 72));
    // Twice as wide, same height: halfway (in log space) between 4x and 1x is 2x.
    Screen::SetSize(2560, 360);
    world.Step();
    // The logs to base 2 are 2 and 0, their mean is 1, and 2^1 = 2. A plain average of the ratios
    // would give 2.5. The tolerance covers rounding in the logarithm and power.
    EXPECT_NEAR(canvas->ScaleFactor(), 2.0f, 1e-5f);
}

TEST(RectTransform, OffsetsAndSizeDeltaDescribeTheSameRect) {
    Testing::HeadlessWorld world;
    auto* parentGo = RectTransform::CreateUIObject("Parent");
    // No canvas is involved here: the rects follow from the parent's size alone, so the values can
    // be read right after each write without a step.
    auto* parent = RectTransform::Of(parentGo);
    parent->SetSizeDelta({400, 200});
    auto* child = MakeRect("Child", parent, {0, 0}, {0, 0});
    child->SetAnchorMin({0.25f, 0});
    child->SetAnchorMax({0.75f, 1});
    child->SetPivot({0, 0.5f});
    // The anchors span x 100..300 of the parent's width of 400. The offsets move these edges to
    // 110 and 270, and the vertical ones from 0 and 200 to 5 and 185.
    child->SetOffsetMin({10, 5});
    child->SetOffsetMax({-30, -15});
    // Anchor span 200 x 200, less 40 and 20: 160 x 180.
    EXPECT_EQ(child->GetRect().Size(), Vector2(160, 180));
    EXPECT_EQ(child->OffsetMin(), Vector2(10, 5));
    EXPECT_EQ(child->OffsetMax(), Vector2(-30, -15));
    // The size delta is the upper offset less the lower one: -30 - 10 = -40 and -15 - 5 = -20.
    EXPECT_EQ(child->SizeDelta(), Vector2(-40, -20));
    // Left edge in the parent's space: -200 + 100 + 10.
    auto corners = child->LocalCorners();
    // The local position is where the pivot lies in the parent, and the corners are measured from
    // that pivot, so their sum is an edge in the parent's space. The parent's own pivot is
    // central, which puts its left edge at -200.
    EXPECT_NEAR(child->LocalPosition().x + corners[0].x, -90.0f, 1e-4f);
    // The anchors stay 200 apart horizontally, so a width of 50 needs a size delta of -150 on that
    // axis.
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
    EXPECT_FLOAT_EQ(child->GetRect().width, 50);
    // Both vertical anchors move to the parent's top edge, so the rect is 30 high at any parent
    // height. Its top lies at 100 - 12 = 88.
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 12, 30);
    EXPECT_EQ(child->AnchorMin().y, 1.0f);
    EXPECT_EQ(child->AnchorMax().y, 1.0f);
    EXPECT_NEAR(child->LocalPosition().y + child->LocalCorners()[1].y, 100 - 12, 1e-4f);
}

TEST(RectTransform, WritingThePositionMovesTheAnchoredPosition) {
    Testing::HeadlessWorld world;
    auto* parent = RectTransform::Of(RectTransform::CreateUIObject("Parent"));
    parent->SetSizeDelta({400, 200});
    auto* child = MakeRect("Child", parent, {10, 20}, {50, 50}, {1, 1});
    // The upper-right anchor is (200, 100) from the parent's central pivot, and adding the
    // anchored position (10, 20) gives (210, 120).
    EXPECT_EQ(Vector2(child->LocalPosition()), Vector2(210, 120));
    child->SetLocalPosition({0, 0, 5});
    // The write is turned back into a distance from the anchor: (0, 0) - (200, 100). The depth has
    // no place in a 2D anchored position and is kept apart.
    EXPECT_EQ(child->AnchoredPosition(), Vector2(-200, -100));
    // The parent grows: the child keeps its place relative to the upper-right anchor.
    parent->SetSizeDelta({600, 200});
    // The anchor is now at (300, 100), and adding the unchanged (-200, -100) gives (100, 0).
    EXPECT_EQ(Vector2(child->LocalPosition()), Vector2(100, 0));
    EXPECT_EQ(child->LocalPosition().z, 5.0f);
    // Re-parenting keeps the world position.
    auto* other = RectTransform::Of(RectTransform::CreateUIObject("Other"));
    // The new parent is moved off the origin, so a child that merely kept its local position would
    // end up 50 units away and fail the check.
    other->SetAnchoredPosition({50, 0});
    const Vector3 world0 = child->Position();
    child->SetParent(other, true);
    EXPECT_NEAR(glm::length(child->Position() - world0), 0.0f, 1e-4f);
}

TEST(RectTransform, ReplacingATransformKeepsThePositionAndTiesItToTheAnchors) {
    Testing::HeadlessWorld world;
    auto* parent = RectTransform::Of(RectTransform::CreateUIObject("Parent"));
    parent->SetSizeDelta({200, 100});
    parent->SetPivot({0, 0});
    auto* go = GameObject::Create("Plain", parent);
    go->GetTransform()->SetLocalPosition({30, 40, 2});
    auto* rt = go->AddComponent<RectTransform>();
    EXPECT_EQ(rt->LocalPosition(), Vector3(30, 40, 2));
    // Centre anchors of a parent whose pivot is its corner: the reference point is (100, 50).
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(-70, -10));
    parent->SetSizeDelta({400, 100});
    // At a width of 400 the reference point is (200, 50), and -70 and -10 from there lead to (130,
    // 40).
    EXPECT_EQ(Vector2(rt->LocalPosition()), Vector2(130, 40));
    auto* fresh = RectTransform::Of(RectTransform::CreateUIObject("Fresh", parent));
    EXPECT_EQ(fresh->AnchoredPosition(), Vector2(0, 0)) << "a new UI object sits on its anchors";
    EXPECT_EQ(Vector2(fresh->LocalPosition()), Vector2(200, 50));
}

TEST(RectTransform, RectChangedFiresWhenTheParentResizes) {
    Testing::HeadlessWorld world;
    auto* parent = RectTransform::Of(RectTransform::CreateUIObject("Parent"));
    auto* stretched = MakeRect("Stretched", parent, {0, 0}, {0, 0});
    stretched->SetAnchorMin({0, 0});
    stretched->SetAnchorMax({1, 1});
    auto* fixed = MakeRect("Fixed", parent, {0, 0}, {10, 10});
    int stretchedChanges = 0, fixedChanges = 0;
    // Subscribed only after the anchors are set, so changes made while building the scene are not
    // counted.
    stretched->RectChanged().Subscribe([&] { ++stretchedChanges; });
    fixed->RectChanged().Subscribe([&] { ++fixedChanges; });
    parent->SetSizeDelta({300, 300});
    // Width and height change in one write and must be reported together, not once per axis.
    EXPECT_EQ(stretchedChanges, 1);
    EXPECT_EQ(fixedChanges, 0) << "a point-anchored rect keeps its size";
    fixed->SetAnchoredPosition({5, 5});
    EXPECT_EQ(fixedChanges, 0) << "moving is not resizing";
}

TEST(RectTransform, SceneFileEntryReplacesTheTransform) {
    Testing::HeadlessWorld world;
    const std::string path = std::string(GLOWSHOT_TEST_DIR) + "/fixtures/RectScene.scene.json";
    Scene* scene = world.LoadScene(path);
    ASSERT_NE(scene, nullptr);
    GameObject* panel = GameObject::Find("Canvas/Panel");
    ASSERT_NE(panel, nullptr);
    auto* rt = RectTransform::Of(panel);
    ASSERT_NE(rt, nullptr) << "the object's transform is a RectTransform";
    EXPECT_EQ(rt->AnchorMin(), Vector2(0, 0));
    EXPECT_EQ(rt->AnchorMax(), Vector2(1, 1));
    EXPECT_EQ(rt->OffsetMin(), Vector2(30, 40));
    // Anchors and offsets are stored values and could be read at once. The corners also depend on
    // the canvas size, so the frame runs first.
    world.Step();
    auto corners = rt->WorldCorners();
    EXPECT_NEAR(corners[0].x, 30.0f, 0.01f);
    EXPECT_NEAR(corners[0].y, 40.0f, 0.01f);
    EXPECT_NEAR(corners[2].x, 1280.0f - 30.0f, 0.01f);
    EXPECT_EQ(rt->LocalPosition().z, -2.0f) << "z comes from the transform entry";
}
