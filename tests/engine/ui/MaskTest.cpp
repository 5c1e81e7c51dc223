// Rectangular masks: what lies outside is neither drawn nor touched; masks in masks clip to the
// overlap; a mask can hide its own graphic; graphics can opt out. Pixel tests skip where no
// offscreen context exists.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/SceneFile.h"
#include "engine/testing/ImageComparison.h"

using namespace Engine;
using namespace UITest;

namespace {

// Allows 0.05 per channel, so rounding in an 8-bit image passes, and ignores alpha. The probe
// colours below differ by a full 1 in at least one channel, so none can pass for another.
bool Near(const Color& a, const Color& b) { return std::fabs(a.r - b.r) < 0.05f && std::fabs(a.g - b.g) < 0.05f && std::fabs(a.b - b.b) < 0.05f; }

Image* Coloured(Image* image, Color c) {
    image->SetColor(c);
    return image;
}

}  // namespace

TEST(MaskTest, ClipsDrawingToTheMaskAndTheOverlapOfNestedMasks) {
    const Color blue{0, 0, 1, 1}, red{1, 0, 0, 1}, yellow{1, 1, 0, 1}, green{0, 1, 0, 1}, magenta{1, 0, 1, 1};
    for (bool overlay : {false, true}) {
        SCOPED_TRACE(overlay ? "overlay canvas" : "camera canvas");
        Testing::HeadlessWorld world(Testing::OffscreenOptions(128, 64));
        GLOWSHOT_REQUIRE_OFFSCREEN();
        Camera* cam = MakeCamera();
        // A null camera makes MakeCanvas leave the render mode alone, so the same scene and the
        // same probes check both ways of drawing a canvas.
        Canvas* canvas = MakeCanvas("Screen", 0, overlay ? nullptr : cam);
        Coloured(MakeImage("Backdrop", canvas->GetTransform(), {64, 32}, {128, 64}), blue);
        // A 40 x 20 viewport over x 20..60, y 22..42, holding content far bigger than itself.
        RectTransform* viewport = MakeRect("Viewport", canvas->GetTransform(), {-24, 0}, {40, 20});
        viewport->GetGameObject()->AddComponent<RectMask2D>();
        // MakeImage measures from the viewport's lower-left corner (20, 22), so the centre is (40,
        // 32) and the image spans x -10..90, y 2..62. Without the mask, the probes at (30, 50) and
        // (15, 32) would both be red.
        Coloured(MakeImage("Content", viewport, {20, 10}, {100, 60}), red);
        Image* free = Coloured(MakeImage("Free", viewport, {-15, 10}, {10, 10}), green);
        // The image is centred on (5, 32), wholly left of the viewport. It can show there only
        // because it ignores the mask.
        free->SetMaskable(false);
        // An inner mask over x 40..80: its content shows only where both masks overlap.
        RectTransform* inner = MakeRect("Inner", viewport, {20, 0}, {40, 20});
        // The masks share x 40..60. The yellow image spans x 30..90, so the probe at x 50 lies in
        // both masks, while the one at x 70 is inside the inner mask only and must stay blue.
        inner->GetGameObject()->AddComponent<RectMask2D>();
        Coloured(MakeImage("InnerContent", inner, {20, 10}, {60, 40}), yellow);
        // A mask hiding its own graphic over x 90..120.
        RectTransform* hider = MakeRect("Hider", canvas->GetTransform(), {41, 0}, {30, 20});
        Coloured(hider->GetGameObject()->AddComponent<Image>(), Color::White());
        // The white image spans y 22..42 and the strip only y 27..37. The probe at (92, 24)
        // therefore falls on the mask's own graphic beside the strip, and would be white if that
        // graphic were drawn.
        hider->GetGameObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
        // The strip spans x 85..125, 5 units past the mask on either side, which gives the probe
        // at x 87 something to find cut.
        Coloured(MakeImage("Strip", hider, {15, 10}, {40, 10}), magenta);
        world.Step();
        auto image = RenderModule::Current()->Capture();
        ASSERT_TRUE(image);
        struct Probe {
            int x, y;
            Color expected;
            const char* what;
        } probes[] = {
            {30, 32, red, "content inside the viewport"},
            {30, 50, blue, "content above the viewport is cut"},
            {15, 32, blue, "content left of the viewport is cut"},
            {50, 32, yellow, "inner content inside both masks"},
            {70, 32, blue, "inner content outside the outer mask is cut"},
            {5, 32, green, "a graphic that is not maskable"},
            {92, 24, blue, "the mask's own graphic is hidden"},
            {92, 32, magenta, "its content shows inside it"},
            {87, 32, blue, "and is cut outside it"},
        };
        // Pixel y grows upward as in the canvas: y 50 is above the viewport's top edge at 42.
        for (const Probe& p : probes) EXPECT_TRUE(Near(image->GetPixel(p.x, p.y), p.expected)) << p.what << " at " << p.x << "," << p.y;
    }
}

TEST(MaskTest, TouchesOutsideTheMaskPassThroughToWhatIsBelow) {
    Testing::HeadlessWorld world;
    Camera* cam = MakeCamera();
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Screen", 0, cam);
    // Made first and as large as the screen, so it lies under the item and receives whatever touch
    // the item does not take.
    auto* below = MakeImage("Below", canvas->GetTransform(), {640, 360}, {1280, 720})->GetGameObject()->AddComponent<Recorder>();
    // A viewport over x 540..740 with a list item reaching far to its right.
    RectTransform* viewport = MakeRect("Viewport", canvas->GetTransform(), {0, 0}, {200, 100});
    auto* mask = viewport->GetGameObject()->AddComponent<RectMask2D>();
    // The item spans x 640..1040 and the viewport ends at x 740. The tap at 700 is inside both,
    // the tap at 800 only inside the item.
    auto* item = MakeImage("Item", viewport, {300, 50}, {400, 100})->GetGameObject()->AddComponent<Recorder>();
    world.Tap(0, {700, 360});
    EXPECT_EQ(item->Count("click"), 1) << "inside the viewport the item takes the touch";
    world.Tap(0, {800, 360});
    EXPECT_EQ(item->Count("click"), 1) << "the item's part scrolled out of view cannot be touched";
    // A total of one also shows that the first tap did not reach the image below.
    EXPECT_EQ(below->Count("click"), 1);
    // Only the mask component is switched off; its object stays active, so the item under it can
    // still be hit.
    mask->SetEnabled(false);
    world.Tap(0, {800, 360});
    EXPECT_EQ(item->Count("click"), 2) << "a switched-off mask clips nothing";
}

TEST(MaskTest, SceneFileFields) {
    Testing::HeadlessWorld world;
    auto roots = SceneFile::ReadScene(R"({"objects": [{"name": "Viewport",
        "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"_maskable": false}},
                       {"type": "Mask", "fields": {"_showMaskGraphic": false}}]}]})",
                                      "Mask.scene.json");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_FALSE(roots[0]->GetComponent<Image>()->Maskable());
    ASSERT_TRUE(roots[0]->GetComponent<Mask>());
    EXPECT_FALSE(roots[0]->GetComponent<Mask>()->ShowMaskGraphic());
    // The scene names no RectMask2D, so the lookup by that type has to find the Mask.
    EXPECT_TRUE(roots[0]->GetComponent<RectMask2D>()) << "a Mask is a rect mask";
}
