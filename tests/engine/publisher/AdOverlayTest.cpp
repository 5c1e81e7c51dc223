/*
 * Drives AdOverlay objects by hand with no engine running: time passes through Advance, which
 * gives back a result once the ad has ended and nullopt before that. The checks cover the
 * countdown and reward, which scheduled moment decides the result, what closing would give before
 * and after the end, and where the close button and banner lie on wide, tall and small screens.
 */
#include <gtest/gtest.h>

#include "engine/publisher/AdOverlay.h"

using namespace Engine;

TEST(AdOverlay, CountdownRoundsUpAndReachesZeroAtTheEnd) {
    // The plan gives the length, the failure time and the close time in seconds; -1 leaves a
    // failure or a close unscheduled.
    AdOverlay ad(AdKind::Rewarded, "p", AdPlan{3.0f, -1, -1});
    struct Case { float advance; int countdown; bool earned; };
    // The advances add up on one ad, to 0, 0.5, 1, 2.99 and 3 seconds. The countdown is the time
    // left rounded up: 2.5 s left reads 3, and 0.01 s left still reads 1.
    const Case cases[] = {{0.0f, 3, false}, {0.5f, 3, false}, {0.5f, 2, false}, {1.99f, 1, false}, {0.01f, 0, true}};
    for (const Case& c : cases) {
        ad.Advance(c.advance);
        EXPECT_EQ(ad.CountdownSeconds(), c.countdown) << "at " << ad.Elapsed();
        EXPECT_EQ(ad.RewardEarned(), c.earned) << "at " << ad.Elapsed();
    }
    EXPECT_FLOAT_EQ(ad.Progress(), 1.0f);
}

TEST(AdOverlay, EndsByTheEarliestScheduledMomentAndFailureWinsATie) {
    struct Case { const char* name; AdKind kind; AdPlan plan; float step; std::optional<AdResult> expected; };
    const Case cases[] = {
        {"runs to the end", AdKind::Rewarded, {3, -1, -1}, 3.0f, AdResult::Watched},
        {"interstitial ends shown", AdKind::Interstitial, {3, -1, -1}, 3.0f, AdResult::Shown},
        {"not yet", AdKind::Rewarded, {3, -1, -1}, 2.9f, std::nullopt},
        {"failure at the end is a failure", AdKind::Rewarded, {3, 3, -1}, 3.0f, AdResult::Failed},
        {"failure after the end never happens", AdKind::Rewarded, {3, 5, -1}, 6.0f, AdResult::Watched},
        {"early close skips", AdKind::Rewarded, {3, -1, 1}, 1.0f, AdResult::Skipped},
        {"close before a failure, both passed", AdKind::Rewarded, {3, 2, 1}, 2.5f, AdResult::Skipped},
        {"failure before a close, both passed", AdKind::Rewarded, {3, 1, 2}, 2.5f, AdResult::Failed},
        {"close scheduled past the end is ignored", AdKind::Rewarded, {3, -1, 4}, 5.0f, AdResult::Watched},
    };
    // One big step can pass several moments at once. With a step of 2.5 s, a close at 1 beats a
    // failure at 2 because it was due earlier.
    for (const Case& c : cases) {
        AdOverlay ad(c.kind, "p", c.plan);
        EXPECT_EQ(ad.Advance(c.step), c.expected) << c.name;
    }
}

TEST(AdOverlay, ClosingPaysTheRewardOnlyAfterTheEnd) {
    AdOverlay rewarded(AdKind::Rewarded, "p", AdPlan{3, -1, -1});
    rewarded.Advance(2.9f);
    EXPECT_EQ(rewarded.CloseResult(), AdResult::Skipped);
    rewarded.Advance(0.1f);
    EXPECT_EQ(rewarded.CloseResult(), AdResult::Watched);
    // An interstitial has no reward to lose, so closing it gives Shown even before any time has
    // passed.
    AdOverlay interstitial(AdKind::Interstitial, "p", AdPlan{3, -1, -1});
    EXPECT_EQ(interstitial.CloseResult(), AdResult::Shown);
}

TEST(AdOverlay, CloseButtonSitsInTheTopRightCornerInsideTheScreen) {
    for (Vector2 screen : {Vector2{1280, 720}, Vector2{720, 1280}, Vector2{320, 240}}) {
        Rect r = AdOverlay::CloseButtonRect(screen);
        EXPECT_GE(r.width, 48.0f);
        EXPECT_GT(r.x, screen.x * 0.5f);
        // Here y grows upwards: the top corner has the larger y, and the banner at y 0 runs along
        // the bottom.
        EXPECT_GT(r.y, screen.y * 0.5f);
        EXPECT_LE(r.XMax(), screen.x);
        EXPECT_LE(r.YMax(), screen.y);
        AdOverlay ad(AdKind::Rewarded, "p", AdPlan{});
        EXPECT_TRUE(ad.HitsClose(r.Center(), screen));
        EXPECT_FALSE(ad.HitsClose(screen * 0.5f, screen));
        EXPECT_FALSE(ad.HitsClose({r.x + r.width * 0.5f, 1.0f}, screen));  // the same column, bottom edge
        AdOverlayView v = ad.View(screen);
        EXPECT_EQ(v.closeButton, r);
        EXPECT_EQ(v.screen, (Rect{0, 0, screen.x, screen.y}));
        Rect banner = AdOverlay::BannerRect(screen);
        EXPECT_EQ(banner.y, 0.0f);
        EXPECT_FALSE(banner.Overlaps(r));
    }
}
