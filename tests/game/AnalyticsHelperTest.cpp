/*
 * Checks which analytics events AnalyticsHelper emits for levels, stages, custom events and
 * tutorial steps, and when QuilletAdsHelper calls back with and without an ad. The analytics tests
 * drive the static helper and then read the recorded events back from QuilletAnalytics in order.
 * Both sides keep static state, so AnalyticsWorld resets them before a test makes its first call.
 */
#include <gtest/gtest.h>

#include "engine/publisher/QuilletAnalytics.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/publisher/QuilletAds.h"
#include "game/AnalyticsHelper.h"
#include "game/QuilletAdsHelper.h"

using namespace Engine;
using namespace Glowshot;

namespace {
// The world member is built before the constructor body runs and destroyed after the destructor
// body, so the resets happen while the world is alive.
struct AnalyticsWorld {
    Testing::HeadlessWorld world;
    AnalyticsWorld() {
        QuilletAnalytics::Reset();
        AnalyticsHelper::Reset();
    }
    ~AnalyticsWorld() { AnalyticsHelper::Reset(); }
    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (auto& e : QuilletAnalytics::Events()) out.push_back(e.name);
        return out;
    }
};
}  // namespace

TEST(AnalyticsHelper, RegularLevelStartAndWinAreReportedOnce) {
    AnalyticsWorld w;
    AnalyticsHelper::TrackLevelStarted(5, false);
    AnalyticsHelper::TrackLevelCompleted();
    // The first completion closed the level, so this repeat and the late failure add no event, and
    // OpenLevel is back at -1.
    AnalyticsHelper::TrackLevelCompleted();
    AnalyticsHelper::TrackLevelFailed();
    ASSERT_EQ(AnalyticsWorld::Names(), (std::vector<std::string>{"level_start", "level_complete"}));
    auto complete = QuilletAnalytics::EventsNamed("level_complete");
    EXPECT_EQ(complete[0].params["level"], 5);
    EXPECT_EQ(complete[0].params["score"], 0);
    EXPECT_TRUE(w.world.Log().ContainsPart(LogKind::Log, "[Analytics] level 5 completed"));
    EXPECT_EQ(AnalyticsHelper::OpenLevel(), -1);
}

TEST(AnalyticsHelper, PremiumLevelIsABonusLevelWithoutNumberOrStages) {
    AnalyticsWorld w;
    AnalyticsHelper::TrackLevelStarted(3, true);
    // With a bonus level open the stage call leaves no event, and the 3 passed above is not
    // reported as a level number.
    AnalyticsHelper::TrackLevelStageStarted(2);
    AnalyticsHelper::TrackLevelFailed();
    EXPECT_EQ(AnalyticsWorld::Names(), (std::vector<std::string>{"bonus_level_start", "bonus_level_fail"}));
    EXPECT_FALSE(QuilletAnalytics::EventsNamed("bonus_level_start")[0].params.contains("level"));
}

TEST(AnalyticsHelper, StageWithoutNameIsNamedByNumberAndClosedWithTheLevel) {
    AnalyticsWorld w;
    AnalyticsHelper::TrackLevelStageStarted(1);  // no level open: nothing
    AnalyticsHelper::TrackLevelStarted(2, false);
    AnalyticsHelper::TrackLevelStageStarted(2);
    AnalyticsHelper::TrackLevelCompleted();
    // Completing the level closes the stage still open first, hence stage_complete before
    // level_complete.
    EXPECT_EQ(AnalyticsWorld::Names(), (std::vector<std::string>{"level_start", "stage_start", "stage_complete", "level_complete"}));
    auto stage = QuilletAnalytics::EventsNamed("stage_start")[0];
    EXPECT_EQ(stage.params.dump().find("stage_2") != std::string::npos, true) << stage.params.dump();
}

TEST(AnalyticsHelper, CustomEventsCarryTheirValuesInOrder) {
    AnalyticsWorld w;
    AnalyticsHelper::TrackEvent("speed_upgrade", 4, "");
    AnalyticsHelper::TrackTutorialStep("swipe");
    auto custom = QuilletAnalytics::CustomEventsNamed("speed_upgrade");
    ASSERT_EQ(custom.size(), 1u);
    // The call passes one number, yet the values hold a second one, 0, between the 4 and the text.
    EXPECT_EQ(custom[0].params["values"].dump(), R"([4,0,""])");
    EXPECT_EQ(QuilletAnalytics::EventsNamed("tutorial_step").size(), 1u);
}

TEST(QuilletAdsHelper, AnswersAtOnceWithoutAnAdAndAfterItWithOne) {
    Testing::HeadlessWorld world;
    QuilletAds::SetMode(AdKind::Rewarded, AdMode::Unavailable);
    // The start value -1 means no answer yet; a 0 straight after the call shows the callback ran
    // synchronously with false.
    int watched = -1;
    QuilletAdsHelper::ShowRewardedVideo("ad_rewarded_result_xmoney", [&](bool w) { watched = w; });
    EXPECT_EQ(watched, 0);
    QuilletAds::SetMode(AdKind::Interstitial, AdMode::Available);
    bool closed = false;
    world.StepUntil([] { return QuilletAdsHelper::IsInterstitialAvailable("ad_interstitial_result"); }, 600);
    ASSERT_TRUE(QuilletAdsHelper::IsInterstitialAvailable("ad_interstitial_result"));
    QuilletAdsHelper::ShowInterstitial("ad_interstitial_result", [&] { closed = true; });
    // With an ad available the callback must wait for later world steps instead of running inside
    // the call.
    EXPECT_FALSE(closed);
    EXPECT_TRUE(world.StepUntil([&] { return closed; }, 3000));
}
