/*
 * Drives the ads service in a headless world, where a test advances time by hand to bring an ad to
 * its end. AdsRig builds a host, fills its container, then configures and runs the service and
 * keeps the pointer on which requests are made. Tests pass the callback from Record(), which
 * appends each result to the rig's answers, so the length of that list shows how often and how
 * soon requests were answered. Two tests do without the rig: one runs the development-build
 * service directly, the other checks the text form of a result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/publisher/QuilletAds.h"
#include "engine/testing/HeadlessWorld.h"
#include "game/NimbusGameSettings.h"
#include "host/AppHost.h"
#include "services/AdsService.h"
#include "services/CommonAdsService.h"
#include "services/CommonUserInputService.h"
#include "services/DummyAudioService.h"

using namespace NimbusTools;
using Code = AdsImpressionResultCode;

namespace {
// The callback gets its result by reference, so the two values are copied out here and can be
// checked after the call has returned.
struct Answer {
    Code code;
    bool watched;
};

/// An attached host whose container holds the SDK module, a user input service, a silent audio
/// service and the runtime ads service, as the boot leaves them.
struct AdsRig {
    explicit AdsRig(Engine::RuntimeOptions options = Engine::Testing::HeadlessWorld::DefaultOptions(), AdsServiceConfig config = {})
        : world(options) {
        auto builder = Arbor::AppHost::CreateDefault();
        host = builder->Build();
        Arbor::AppHost::AttachAppHost(host);
        auto& c = host->ServiceContainer();
        // One module class stands behind all three ad interfaces, so the rig covers interstitial,
        // rewarded and banner requests with a single registration.
        Arbor::Ioc::CreateService<QuilletAdsServiceModule>(c)
            .ExclusivelyBindTo<IInterstitialAdsServiceModule>()
            .ExclusivelyBindTo<IRewardedVideoAdsServiceModule>()
            .ExclusivelyBindTo<IBannerAdsServiceModule>()
            .AsSingleton();
        // The rig keeps these pointers and registers the same instances, so a test can read the
        // input and mute state that the ads service changes.
        input = std::make_shared<CommonUserInputService>();
        audio = std::make_shared<DummyAudioService>();
        Arbor::Ioc::CreateService<CommonUserInputService>(c, input).ExclusivelyBindTo<IUserInputService>().AsSingleton();
        Arbor::Ioc::CreateService<DummyAudioService>(c, audio).ExclusivelyBindTo<IAudioService>().AsSingleton();
        // Configuring comes before running, and the instance is fetched last. EXPECT is used
        // because the ASSERT macros return from the function and cannot be used in a constructor.
        EXPECT_TRUE(AdsService::TryConfigureDefaultService(*host, config));
        AdsService::TryRunDefaultService(*host);
        ads = AdsService::Instance();
    }
    // The callback captures the rig's address, so the rig must stay where it is while an ad is
    // pending. Answers are stored in the order they arrive, which can differ from the order of the
    // requests.
    AdsImpressionCallback Record() {
        return [this](const IAdsImpressionResult& r) { answers.push_back({r.ResultCode(), r.IsWatched()}); };
    }
    // Declared first so that it is built before the host and the services below it and destroyed
    // after them.
    Engine::Testing::HeadlessWorld world;
    std::shared_ptr<Arbor::ApplicationHost::IAppHost> host;
    std::shared_ptr<CommonUserInputService> input;
    std::shared_ptr<DummyAudioService> audio;
    IAdsService* ads = nullptr;
    std::vector<Answer> answers;
};
}  // namespace

TEST(AdsService, ASecondAdWhileOneStillPlaysIsDeniedAndTheFirstCompletes) {
    AdsRig rig;
    ASSERT_NE(rig.ads, nullptr);
    rig.ads->ShowRewardedVideo(AdsPlacements::RewardedTry, rig.Record());
    rig.ads->ShowRewardedVideo(AdsPlacements::RewardedSkip, rig.Record());
    rig.ads->ShowInterstitial(AdsPlacements::InterstitialTry, rig.Record());
    // The two refusals arrive inside their own Show calls, before any time passes, so they take
    // places 0 and 1. The ad requested first is answered when it ends and lands at place 2.
    ASSERT_EQ(rig.answers.size(), 2u);
    EXPECT_EQ(rig.answers[0].code, Code::ConcurentOperationDenied);
    EXPECT_EQ(rig.answers[1].code, Code::ConcurentOperationDenied);
    // While it plays, touches and the back key are off and the music is muted.
    EXPECT_FALSE(rig.input->IsEnabled());
    EXPECT_TRUE(rig.audio->MuteMusic());
    rig.world.Advance(3.5f);
    ASSERT_EQ(rig.answers.size(), 3u);
    EXPECT_EQ(rig.answers[2].code, Code::Ok);
    EXPECT_TRUE(rig.answers[2].watched);
    EXPECT_TRUE(rig.input->IsEnabled());
    EXPECT_FALSE(rig.audio->MuteMusic());
    // Free again: the next request plays.
    rig.ads->ShowInterstitial(AdsPlacements::InterstitialResult, rig.Record());
    rig.world.Advance(3.5f);
    ASSERT_EQ(rig.answers.size(), 4u);
    EXPECT_EQ(rig.answers[3].code, Code::Ok);
}

TEST(AdsService, EveryWayAnAdEndsIsAnsweredOnceAndOnlyAVideoSeenToTheEndPays) {
    struct Case {
        Engine::AdMode mode;
        Code code;
        bool watched;
    };
    // Skipping and Available both give Ok, so the code alone cannot tell them apart; whoever
    // grants a reward has to read IsWatched.
    const Case cases[] = {
        {Engine::AdMode::Available, Code::Ok, true},
        {Engine::AdMode::Skipping, Code::Ok, false},  // overlay closed early
        {Engine::AdMode::Failing, Code::Failed, false},
        {Engine::AdMode::Unavailable, Code::AdsNotAvailable, false},
    };
    for (const Case& c : cases) {
        // A new rig starts each case with an empty list. The mode is set through a static call
        // rather than on the rig, so each case sets its own before the request.
        AdsRig rig;
        Engine::QuilletAds::SetMode(Engine::AdKind::Rewarded, c.mode);
        // Unavailable answers at once through the availability check, the others when they end.
        rig.ads->ShowRewardedVideo(AdsPlacements::RewardedResultXMoney, rig.Record());
        // Time also advances for the case already answered, so that a second, late answer would
        // show up as a size of 2.
        rig.world.Advance(4.0f);
        ASSERT_EQ(rig.answers.size(), 1u) << Engine::Enums::ToString(c.mode);
        EXPECT_EQ(rig.answers[0].code, c.code) << Engine::Enums::ToString(c.mode);
        EXPECT_EQ(rig.answers[0].watched, c.watched) << Engine::Enums::ToString(c.mode);
    }
}

TEST(AdsService, AnAdCutByQuittingIsAnsweredOnceAsAFailure) {
    AdsRig rig;
    rig.ads->ShowRewardedVideo(AdsPlacements::RewardedShopUnlock, rig.Record());
    // Ten steps leave the ad unfinished when the quit comes. The five steps after it give a
    // duplicate answer the chance to appear.
    rig.world.Step(10);
    rig.world.Quit();
    rig.world.Step(5);
    ASSERT_EQ(rig.answers.size(), 1u);
    EXPECT_EQ(rig.answers[0].code, Code::Failed);
    EXPECT_FALSE(rig.answers[0].watched);
}

TEST(AdsService, FiltersAndPlacements) {
    bool rateAppShown = false;
    AdsServiceConfig config;
    // The filter captures the flag by reference and is asked again on later queries, so changing
    // the flag below changes the answer without configuring the service anew. The flag is declared
    // before the rig and therefore outlives the service's use of it.
    config.InterstitialFilter = std::make_shared<InterstitialAdsFilterFunc>([&](const std::string&) { return rateAppShown; });
    AdsRig rig(Engine::Testing::HeadlessWorld::DefaultOptions(), config);
    // Before the rate-app prompt was ever shown, interstitials answer at once.
    rig.ads->ShowInterstitial(AdsPlacements::InterstitialResult, rig.Record());
    ASSERT_EQ(rig.answers.size(), 1u);
    EXPECT_EQ(rig.answers[0].code, Code::AdsNotAvailable);
    rateAppShown = true;
    EXPECT_TRUE(rig.ads->IsInterstitialAvailable(AdsPlacements::InterstitialResult));
    // An empty placement never has an ad; no banner filter means no banner.
    EXPECT_FALSE(rig.ads->IsRewardedVideoAvailable(""));
    EXPECT_FALSE(rig.ads->IsInterstitialAvailable(""));
    rig.ads->ShowBanner();
    EXPECT_FALSE(Engine::QuilletAds::IsBannerRequested());
    // Every placement the game uses is served.
    for (const char* p : {AdsPlacements::RewardedResultXMoney, AdsPlacements::RewardedResultUnlock, AdsPlacements::RewardedSkip,
                          AdsPlacements::RewardedPremiumLevel, AdsPlacements::RewardedShopUnlock, AdsPlacements::RewardedSpeedUpgrade,
                          AdsPlacements::RewardedPowerUpgrade, AdsPlacements::RewardedTry})
        EXPECT_TRUE(rig.ads->IsRewardedVideoAvailable(p)) << p;
    EXPECT_TRUE(rig.ads->IsInterstitialAvailable(AdsPlacements::InterstitialTry));
    // A null callback is fine.
    rig.ads->ShowRewardedVideo(AdsPlacements::RewardedTry);
    rig.world.Advance(3.5f);
    // An ad without a callback must still end and free the service. If it stayed marked as
    // playing, later requests would be denied as in the first test.
    EXPECT_FALSE(static_cast<CommonAdsService*>(rig.ads)->IsPlayingAds());
    // A filter without a function is rejected when it is constructed, not at the first request.
    EXPECT_THROW(InterstitialAdsFilterFunc(nullptr), Engine::ArgumentNullException);
}

TEST(AdsService, ADevelopmentBuildSimulatingAdsAnswersWatchedAtOnce) {
    Engine::Testing::HeadlessWorld world;
    auto* settings = NimbusGameSettings<>::Instance();
    settings->SetIsDevelopmentBuild(true);
    settings->GetDevelopmentBuildSettings().SetAdsSimulationEnabled(true);
    // With the mode unavailable and a container that holds no module, a watched answer can come
    // from the simulation alone.
    Engine::QuilletAds::SetMode(Engine::AdKind::Rewarded, Engine::AdMode::Unavailable);
    CommonAdsService_DevBuild dev;
    Arbor::Ioc::ServiceContainer empty;
    dev.Run(&empty);
    EXPECT_TRUE(dev.IsRewardedVideoAvailable(AdsPlacements::RewardedTry));
    bool watched = false;
    dev.ShowRewardedVideo(AdsPlacements::RewardedTry, [&](const IAdsImpressionResult& r) { watched = r.IsWatched(); });
    // No time has been advanced, so the callback must have run inside the Show call.
    EXPECT_TRUE(watched);
    settings->GetDevelopmentBuildSettings().SetAdsSimulationEnabled(false);
    EXPECT_FALSE(dev.IsRewardedVideoAvailable(AdsPlacements::RewardedTry));  // no module: as at run time
    // The settings are a shared instance, so they are reset for the tests that follow. The checks
    // above are EXPECTs, which let a failing test still reach this line.
    settings->ResetDeveloperBuildSettings();
}

TEST(AdsService, AnAdsSettingsFileWithUnknownValuesIsReportedByNameAndTheDefaultsPlay) {
    const auto path = std::filesystem::temp_directory_path() / "glowshot-bad-ads-settings.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // rig builds a world with its path.
    std::ofstream(path) << R"({"rewarded": "sometimes", "colour": 3})";
    auto options = Engine::Testing::HeadlessWorld::DefaultOptions();
    options.adsSettingsPath = path.string();
    AdsRig rig(options);
    EXPECT_TRUE(rig.world.Log().ContainsPart(Engine::LogKind::Error, path.filename().string()));
    EXPECT_TRUE(rig.world.Log().ContainsPart(Engine::LogKind::Error, "the default ads settings are used"));
    rig.ads->ShowRewardedVideo(AdsPlacements::RewardedTry, rig.Record());
    rig.world.Advance(3.5f);
    ASSERT_EQ(rig.answers.size(), 1u);
    EXPECT_TRUE(rig.answers[0].watched);
    std::filesystem::remove(path);
}

TEST(AdsService, ResultTextForm) {
    // The flag constructor implies the code Ok, while the code constructor leaves the watched flag
    // false. The enum name is printed exactly as it is spelled.
    EXPECT_EQ(AdsImpressionResult(true).ToString(), "AdsImpressionResult: ResultCode = Ok, IsWatched = True");
    EXPECT_EQ(AdsImpressionResult(Code::ConcurentOperationDenied).ToString(), "AdsImpressionResult: ResultCode = ConcurentOperationDenied, IsWatched = False");
}
