// Layout: rows, columns and grids of children, fitters, and when layouts are rebuilt.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/core/Screen.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace UITest;

namespace {
/// A child rect's place in its parent's space.
Rect InParent(const RectTransform& rt) {
    // Corners 0 and 2 are the lower-left and upper-right ones, relative to the rect's own origin.
    // Adding the local position moves them into the parent's space. Rotation and scale are left
    // out, so this holds for plain, unscaled children.
    auto c = rt.LocalCorners();
    const Vector3 p = rt.LocalPosition();
    return Rect::MinMax(p.x + c[0].x, p.y + c[0].y, p.x + c[2].x, p.y + c[2].y);
}

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.width, expected.width, 0.01f);
    EXPECT_NEAR(actual.height, expected.height, 0.01f);
}

// The rect starts at 10 by 10, unlike the preferred sizes used in these tests, so a matching size
// must come from the layout. A flexible width of -1 claims no share of the extra width.
RectTransform* Child(RectTransform* parent, const std::string& name, float preferredW, float preferredH, float flexibleWidth = -1) {
    auto* rt = MakeRect(name, parent, {0, 0}, {10, 10});
    auto* le = rt->GetGameObject()->AddComponent<LayoutElement>();
    le->SetPreferredWidth(preferredW);
    le->SetPreferredHeight(preferredH);
    le->SetFlexibleWidth(flexibleWidth);
    return rt;
}

// A root rect without a canvas or parent. Its origin is its centre, so the expected positions
// count from minus half to plus half of the size.
RectTransform* Panel(float w, float h) {
    auto* rt = RectTransform::Of(RectTransform::CreateUIObject("Panel"));
    rt->SetSizeDelta({w, h});
    return rt;
}
}  // namespace

TEST(Layout, VerticalGroupStacksChildrenInsideItsPadding) {
    Testing::HeadlessWorld world;
    RectTransform* panel = Panel(300, 400);  // local rect: -150..150, -200..200
    auto* group = panel->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom. Four different values make a mix-up show in the
    // positions or in the preferred height.
    group->SetPadding({10, 20, 30, 40});
    group->SetSpacing(5);
    // Without this the group would also hand the unused height to the children, and they would not
    // keep their preferred 50 and 60.
    group->SetChildForceExpandHeight(false);
    auto* a = Child(panel, "A", 100, 50);
    auto* b = Child(panel, "B", 100, 60);
    auto* hidden = Child(panel, "Hidden", 100, 70);
    // An inactive child takes neither room nor spacing. Counting it would add 70 + 5 to the
    // preferred height of 185 checked below.
    hidden->GetGameObject()->SetActive(false);
    world.Step();
    // Width stretched inside left 10 / right 20; heights preferred, from 30 below the top.
    ExpectRect(InParent(*a), Rect(-140, 200 - 30 - 50, 270, 50));
    // Stacking runs downwards while y grows upwards. A's lower edge is at 200 - 30 - 50 = 120, so
    // B's is at 120 - 5 - 60 = 55. The width is 300 - 10 - 20 = 270.
    ExpectRect(InParent(*b), Rect(-140, 200 - 30 - 50 - 5 - 60, 270, 60));
    EXPECT_FLOAT_EQ(group->PreferredHeight(), 30 + 50 + 5 + 60 + 40);
    // A child switched on is laid out by the next frame.
    hidden->GetGameObject()->SetActive(true);
    world.Step();
    // The third child continues below B: 55 - 5 - 70 = -20. No rebuild is requested by hand, so
    // the activation itself has to mark the layout as changed.
    ExpectRect(InParent(*hidden), Rect(-140, 200 - 30 - 50 - 5 - 60 - 5 - 70, 270, 70));
}

TEST(Layout, HorizontalGroupSharesExtraSpaceByFlexibleSize) {
    Testing::HeadlessWorld world;
    RectTransform* panel = Panel(400, 100);
    auto* group = panel->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetChildForceExpandWidth(false);
    group->SetChildForceExpandHeight(false);
    group->SetChildAlignment(TextAnchor::MiddleLeft);
    auto* fixed = Child(panel, "Fixed", 100, 40);
    auto* one = Child(panel, "One", 50, 40, 1);
    auto* three = Child(panel, "Three", 50, 40, 3);
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    // 200 left over after the preferred widths: a quarter to One, three quarters to Three.
    EXPECT_FLOAT_EQ(fixed->GetRect().width, 100);
    // One gets its preferred 50 plus a quarter of the spare 200, which makes 100. Three gets 50 +
    // 150 = 200.
    EXPECT_FLOAT_EQ(one->GetRect().width, 100);
    EXPECT_FLOAT_EQ(three->GetRect().width, 200);
    // Three starts after the two children of 100 each: -200 + 100 + 100 = 0. Being 40 high and
    // centred vertically, it begins at y = -20.
    ExpectRect(InParent(*three), Rect(0, -20, 200, 40));
}

TEST(Layout, GridFillsRowsFromTheStartCorner) {
    Testing::HeadlessWorld world;
    RectTransform* panel = Panel(330, 300);  // three 100-wide cells and two gaps of 10 fit
    auto* grid = panel->GetGameObject()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 10});
    std::vector<RectTransform*> cells;
    // The cells start at 1 by 1 because the grid sets their size, and their own size plays no
    // part.
    for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("Cell" + std::to_string(i), panel, {0, 0}, {1, 1}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    ExpectRect(InParent(*cells[0]), Rect(-165, 150 - 50, 100, 50));
    // Columns are 100 + 10 = 110 apart, so the third starts 220 from the left edge.
    ExpectRect(InParent(*cells[2]), Rect(-165 + 220, 150 - 50, 100, 50));
    // The fourth cell no longer fits and wraps to the second row, one cell height and gap lower:
    // 150 - 50 - 60 = 40, written here as 150 - 110.
    ExpectRect(InParent(*cells[3]), Rect(-165, 150 - 110, 100, 50));
    // The start corner changes the order of filling, not the place of the block of cells. The
    // first cell therefore ends at 55 + 100 = 155, not at the panel's edge at 165.
    grid->SetStartCorner(GridCorner::LowerRight);
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    // Two rows used; the first cell sits at the right end of the lower one.
    ExpectRect(InParent(*cells[0]), Rect(-165 + 220, 150 - 110, 100, 50));
}

TEST(Layout, ContentSizeFitterSizesAGroupToItsContent) {
    Testing::HeadlessWorld world;
    RectTransform* panel = Panel(10, 10);
    auto* group = panel->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetPadding({5, 5, 5, 5});
    group->SetSpacing(2);
    auto* fitter = panel->GetGameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(FitMode::PreferredSize);
    fitter->SetVerticalFit(FitMode::PreferredSize);
    Child(panel, "A", 120, 30);
    Child(panel, "B", 80, 30);
    world.Step();
    // A column is as wide as its widest child plus padding, 120 + 5 + 5 = 130, while the heights
    // add up to 72. The panel's own 10 by 10 doesn't count.
    EXPECT_EQ(panel->GetRect().Size(), Vector2(130, 5 + 30 + 2 + 30 + 5));
}

TEST(Layout, TextChangeResizesAFittedLabelAtOnceOnRequest) {
    Testing::HeadlessWorld world;
    Canvas* canvas = MakeCanvas("Overlay", 0);
    auto* rt = MakeRect("Label", canvas->GetTransform(), {0, 0}, {10, 10});
    auto* text = rt->GetGameObject()->AddComponent<Text>();
    text->SetFontSize(20);
    // With overflow the text isn't wrapped at the 10-wide rect, so the preferred width is that of
    // the whole line.
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    auto* fitter = rt->GetGameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(FitMode::PreferredSize);
    world.Step();
    text->SetText("A much longer label");
    // No frame runs between the new text and the checks, so this call must measure the text and
    // apply the fitter by itself.
    LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    EXPECT_NEAR(rt->GetRect().width, text->PreferredWidth(), 0.01f);
    EXPECT_GT(rt->GetRect().width, 150.0f);
}

TEST(Layout, AspectRatioFitterFitsOrEnvelopesTheParent) {
    struct Case {
        AspectMode mode;
        int screenW, screenH;
        Vector2 size;
    };
    // A 2:1 background on a 1280 x 720 and a 720 x 1280 screen.
    for (const Case c : {Case{AspectMode::EnvelopeParent, 1280, 720, {1440, 720}}, Case{AspectMode::EnvelopeParent, 720, 1280, {2560, 1280}},
                         Case{AspectMode::FitInParent, 1280, 720, {1280, 640}}, Case{AspectMode::FitInParent, 720, 1280, {720, 360}}}) {
        SCOPED_TRACE(std::to_string(int(c.mode)) + " " + std::to_string(c.screenW));
        // A new world for each case keeps the canvas and screen size of one case from reaching the
        // next.
        Testing::HeadlessWorld world;
        Screen::SetSize(c.screenW, c.screenH);
        Canvas* canvas = MakeCanvas("Overlay", 0);
        auto* bg = MakeRect("Background", canvas->GetTransform(), {0, 0}, {10, 10});
        auto* fitter = bg->GetGameObject()->AddComponent<AspectRatioFitter>();
        // The ratio is width divided by height, so 2 means twice as wide as high.
        fitter->SetAspectRatio(2);
        fitter->SetAspectMode(c.mode);
        world.Step();
        // Enveloping covers the parent: on 1280 x 720 a width of 1280 would be just 640 high, so
        // the height decides and gives 720 * 2 = 1440. Fitting stays inside and takes the 1280 x
        // 640. On the upright screen the same rules give 2560 x 1280 and 720 x 360.
        EXPECT_NEAR(bg->GetRect().width, c.size.x, 0.01f);
        EXPECT_NEAR(bg->GetRect().height, c.size.y, 0.01f);
        EXPECT_NEAR(bg->Position().x, c.screenW / 2.0f, 0.01f) << "centred";
    }
}

TEST(Layout, AspectRatioFitterFollowsAScreenResize) {
    Testing::HeadlessWorld world;
    Canvas* canvas = MakeCanvas("Overlay", 0);
    auto* bg = MakeRect("Background", canvas->GetTransform(), {0, 0}, {10, 10});
    auto* fitter = bg->GetGameObject()->AddComponent<AspectRatioFitter>();
    fitter->SetAspectRatio(1);
    fitter->SetAspectMode(AspectMode::EnvelopeParent);
    world.Step();
    // A square that covers 1280 x 720 needs the longer side, 1280.
    EXPECT_EQ(bg->GetRect().Size(), Vector2(1280, 1280));
    Screen::SetSize(600, 900);
    // Nothing on the fitter is touched after the resize, so the new canvas size alone must reach
    // it within this frame. The longer side is now 900.
    world.Step();
    EXPECT_EQ(bg->GetRect().Size(), Vector2(900, 900));
}

TEST(Layout, IgnoredChildIsLeftAlone) {
    Testing::HeadlessWorld world;
    RectTransform* panel = Panel(200, 200);
    panel->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    auto* a = Child(panel, "A", 50, 50);
    auto* free = MakeRect("Free", panel, {33, 44}, {10, 10});
    free->GetGameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    // The ignored child keeps the position and stays out of the group's sums.
    EXPECT_EQ(free->AnchoredPosition(), Vector2(33, 44));
    // The group still has its default of stretching children over unused width, so A grows from
    // its preferred 50 to the full 200. If Free were counted, the two would share the row.
    EXPECT_FLOAT_EQ(a->GetRect().width, 200) << "the only laid-out child takes the row";
}
