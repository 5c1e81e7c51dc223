// The ad painter the SDK module installs in a drawing run, seen through the render pipeline's
// overlay pass (what the drawing backend draws) and, where this machine can draw, in pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/publisher/AdOverlayPainter.h"
#include "engine/publisher/QuilletAds.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderPipeline.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {

RuntimeOptions Drawing(RuntimeOptions::Display display = RuntimeOptions::Display::Offscreen) {
    RuntimeOptions o = Testing::HeadlessWorld::DefaultOptions();
    o.display = display;
    o.width = 360;
    o.height = 640;
    return o;
}

std::vector<DrawItem> Overlay() {
    std::vector<DrawItem> items;
    RenderPipeline::CollectOverlay(items);
    return items;
}

/// The screen rectangle an overlay item's unit quad covers (for unrotated items).
Rect Covered(const DrawItem& item) {
    const Vector3 c(item.model[3]);
    const float w = glm::length(Vector3(item.model[0])), h = glm::length(Vector3(item.model[1]));
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

bool Covers(const std::vector<DrawItem>& items, const Rect& r) {
    for (const auto& item : items) {
        Rect c = Covered(item);
        if (std::abs(c.x - r.x) < 0.5f && std::abs(c.y - r.y) < 0.5f && std::abs(c.width - r.width) < 0.5f && std::abs(c.height - r.height) < 0.5f)
            return true;
    }
    return false;
}

}  // namespace

TEST(AdOverlayPainter, DrawsTheAdOnTopWhileItShowsAndNothingOnceItCloses) {
    Testing::HeadlessWorld world(Drawing());
    ASSERT_NE(QuilletAds::Painter(), nullptr) << "a drawing run installs the painter";
    world.Step();
    EXPECT_TRUE(Overlay().empty());

    QuilletAds::ShowRewarded("ad_rewarded_try");
    const auto items = Overlay();  // in the frame it was asked for, before any step
    ASSERT_FALSE(items.empty());
    const Vector2 screen{float(Screen::Width()), float(Screen::Height())};
    EXPECT_TRUE(Covers(items, {0, 0, screen.x, screen.y})) << "the full-screen panel";
    EXPECT_TRUE(Covers(items, AdOverlay::CloseButtonRect(screen))) << "the close button";
    for (const auto& item : items) {
        EXPECT_EQ(item.sortingOrder, AdOverlayPainter::AdSortingOrder);
        EXPECT_NE(item.mesh, nullptr);
        EXPECT_NE(item.material, nullptr);
    }

    // The progress bar's fill grows with the countdown.
    auto widest = [](const std::vector<DrawItem>& list, const Color& tint) {
        float w = -1;
        for (const auto& item : list)
            if (item.tint == tint) w = std::max(w, Covered(item).width);
        return w;
    };
    const Color running{1.0f, 0.62f, 0.1f, 1};
    world.Advance(1.0f);
    const float third = widest(Overlay(), running);
    world.Advance(1.0f);
    EXPECT_GT(widest(Overlay(), running), third * 1.5f);

    QuilletAds::CloseCurrent();
    EXPECT_TRUE(Overlay().empty());

    // The banner alone draws under where an ad would.
    QuilletAds::ShowBanner();
    const auto banner = Overlay();
    ASSERT_FALSE(banner.empty());
    EXPECT_TRUE(Covers(banner, QuilletAds::BannerArea()));
    for (const auto& item : banner) EXPECT_EQ(item.sortingOrder, AdOverlayPainter::BannerSortingOrder);
    QuilletAds::HideBanner();
    EXPECT_TRUE(Overlay().empty());
}

TEST(AdOverlayPainter, PaintsOnlyAsTheInstalledPainterOfADrawingRun) {
    {
        Testing::HeadlessWorld world(Drawing(RuntimeOptions::Display::Headless));
        EXPECT_EQ(QuilletAds::Painter(), nullptr);
    }
    Testing::HeadlessWorld world(Drawing());
    struct Silent : IAdOverlayPainter {
        void PaintAd(const AdOverlayView&) override {}
        void PaintBanner(const Rect&) override {}
    } other;
    QuilletAds::SetPainter(&other);
    QuilletAds::ShowInterstitial("ad_interstitial_result");
    EXPECT_TRUE(Overlay().empty()) << "another painter was put in its place";
}

TEST(AdOverlayPainter, TheAdCoversTheSceneInPixels) {
    Testing::HeadlessWorld world(Drawing());
    if (!RenderModule::Current() || !RenderModule::Current()->DrawsPixels()) GTEST_SKIP() << "no offscreen drawing context on this machine";
    QuilletAds::ShowRewarded("ad_rewarded_try");
    world.Advance(1.5f);
    auto image = RenderModule::Current()->Capture();
    ASSERT_NE(image, nullptr);
    const Vector2 screen{float(image->Width()), float(image->Height())};
    const Rect close = AdOverlay::CloseButtonRect(screen);
    // Near a corner of the close button: its light face; at its centre: the dark X.
    const Color face = image->GetPixel(int(close.x + close.width * 0.1f), int(close.y + close.height * 0.5f));
    const Color cross = image->GetPixel(int(close.Center().x), int(close.Center().y));
    EXPECT_GT(face.r, 0.8f);
    EXPECT_LT(cross.r, 0.2f);
    // Next to the button, the dark panel over the (black) empty scene.
    const Color panel = image->GetPixel(int(close.x - 4), int(close.y + close.height * 0.5f));
    EXPECT_LT(panel.r + panel.g + panel.b, 0.3f);
    // The middle of the screen is the video.
    const Color video = image->GetPixel(int(screen.x / 2), int(screen.y / 2));
    EXPECT_GT(video.b, 0.4f);
    QuilletAds::CloseCurrent();
    auto after = RenderModule::Current()->Capture();
    EXPECT_EQ(after->GetPixel(int(screen.x / 2), int(screen.y / 2)), Color::Black());
}
