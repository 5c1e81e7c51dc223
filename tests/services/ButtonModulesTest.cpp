/*
 * Drives the button modules through component activation and clicks, with ad availability and
 * consent answers set by the test. ModuleRig binds a FakeAds into an attached application host and
 * then activates a button whose module polls that service; the tests change the availability,
 * advance the world's time and look at the button. A click reaches the fake's ShowRewardedVideo,
 * which parks the callback until the test calls it, so the state while an ad plays can be
 * observed. The consent test and the simulated ads test build their own objects instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/publisher/Quillet.h"
#include "engine/testing/HeadlessWorld.h"
#include "game/NimbusGameSettings.h"
#include "host/AppHost.h"
#include "services/AdsService.h"
#include "services/RevokeGdprConsentButtonModule.h"
#include "services/RewardedVideoButtonModule.h"

using namespace NimbusTools;

namespace {
/// An ads service whose availability the test sets; it counts the polls and holds the callback.
class FakeAds final : public IAdsService {
public:
    bool available = false;
    int polls = 0;
    std::vector<std::string> placements;
    // Holds the callback of the last rewarded request and is empty until there is one, so a test
    // asserts it before calling it.
    AdsImpressionCallback pending;
    bool IsInterstitialAvailable(const std::string&) override { return false; }
    void ShowInterstitial(const std::string&, AdsImpressionCallback cb) override {
        // Answers at once, so a caller is not left waiting for an interstitial that will not come.
        if (cb) cb(AdsImpressionResult(AdsImpressionResultCode::AdsNotAvailable));
    }
    bool IsRewardedVideoAvailable(const std::string& p) override {
        ++polls;
        placements.push_back(p);
        return available;
    }
    void ShowRewardedVideo(const std::string&, AdsImpressionCallback cb) override { pending = std::move(cb); }
    void ShowBanner() override {}
    void HideBanner() override {}
};

// The world is declared first, so it exists before the constructor body creates game objects and
// is destroyed last, after the host and the ads pointer are released.
struct ModuleRig {
    Engine::Testing::HeadlessWorld world;
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
    std::shared_ptr<Arbor::ApplicationHost::IAppHost> host;
    NimbusButton* button = nullptr;
    RewardedVideoButtonModule* module = nullptr;
    Engine::GameObject* ready = nullptr;
    Engine::GameObject* loading = nullptr;
    ModuleRig() {
        host = Arbor::AppHost::CreateDefault()->Build();
        Arbor::AppHost::AttachAppHost(host);
        // Bound before the button exists, so the module's first poll already finds the fake.
        Arbor::Ioc::CreateService<FakeAds>(host->ServiceContainer(), ads).ExclusivelyBindTo<IAdsService>().AsSingleton();
        auto* go = Engine::GameObject::Create("Rewarded button");
        // Kept inactive while the components and the placement are set, so activation starts the
        // module with both in place and the poll count afterwards is exactly 1.
        go->SetActive(false);
        button = go->AddComponent<NimbusButton>();
        module = go->AddComponent<RewardedVideoButtonModule>();
        module->SetAdsPlacement(AdsPlacements::RewardedTry);
        go->SetActive(true);
    }
};
}  // namespace

TEST(RewardedVideoButtonModule, FollowsAvailabilityAndRunsTheRewardedFlowOnPress) {
    ModuleRig rig;
    EXPECT_EQ(rig.ads->polls, 1);  // first round at once
    EXPECT_FALSE(rig.button->Interactable());
    rig.ads->available = true;
    // The fake sends no notice of the change, so the button follows only when a later poll reads
    // it.
    rig.world.Advance(0.55f);
    EXPECT_TRUE(rig.module->IsAdsAvailable());
    EXPECT_TRUE(rig.button->Interactable());

    std::vector<std::string> events;
    rig.module->AdsImpressionStarting.Subscribe([&](RewardedVideoButtonModule*) { events.push_back("starting"); });
    rig.module->AdImpressionCompleted.Subscribe([&](RewardedVideoButtonModule*, const IAdsImpressionResult& r) {
        events.push_back(std::string("completed ") + (r.IsWatched() ? "watched" : "not watched"));
    });
    rig.module->AdImpressionComplete.Subscribe([&](RewardedVideoButtonModule*, bool w) { events.push_back(w ? "complete true" : "complete false"); });
    rig.button->OnClick().Invoke();
    EXPECT_FALSE(rig.module->IsAdsStatusUpdaterRunning());  // no polling while its ad plays
    // Taken after the click, so an unchanged count one second later shows that polling stays off
    // while the callback is pending.
    const int polls = rig.ads->polls;
    rig.world.Advance(1.0f);
    EXPECT_EQ(rig.ads->polls, polls);
    ASSERT_TRUE(rig.ads->pending);
    rig.ads->pending(AdsImpressionResult(false));  // closed early: not watched
    // One ad raises both completion events, the one with the full result before the one with the
    // plain flag.
    EXPECT_EQ(events, (std::vector<std::string>{"starting", "completed not watched", "complete false"}));
    EXPECT_TRUE(rig.module->IsAdsStatusUpdaterRunning());
}

TEST(RewardedVideoButtonModule, APlacementChangeIsCheckedAtOnceAndTheSamePlacementRestartsNothing) {
    ModuleRig rig;
    const int polls = rig.ads->polls;
    rig.module->SetAdsPlacement(AdsPlacements::RewardedTry);
    EXPECT_EQ(rig.ads->polls, polls);
    rig.module->SetAdsPlacement(AdsPlacements::RewardedSkip);
    EXPECT_EQ(rig.ads->polls, polls + 1);
    EXPECT_EQ(rig.ads->placements.back(), AdsPlacements::RewardedSkip);
    // Disabled: no polling, and a press does nothing.
    rig.module->GetGameObject()->SetActive(false);
    rig.world.Advance(1.0f);
    EXPECT_EQ(rig.ads->polls, polls + 1);
}

TEST(RevokeGdprConsentButtonModule, ShownOnlyWhereConsentAppliesAndHidesAfterRevoking) {
    Engine::Testing::HeadlessWorld world;
    for (auto answer : {Engine::ConsentApplicability::No, Engine::ConsentApplicability::Unknown, Engine::ConsentApplicability::Yes}) {
        Engine::Quillet::SetGdprApplicability(answer);
        // The visibility is checked right after activation with no frame in between, so the SDK
        // must not need one to start.
        Engine::Quillet::SetInitializationDelayFrames(0);
        auto* holder = Engine::GameObject::Create("Holder");
        auto* go = Engine::GameObject::Create("Revoke", holder->GetTransform());
        go->SetActive(false);
        auto* button = go->AddComponent<NimbusButton>();
        go->AddComponent<RevokeGdprConsentButtonModule>();
        go->SetActive(true);
        const bool applies = answer == Engine::ConsentApplicability::Yes;
        EXPECT_EQ(go->ActiveSelf(), applies) << Engine::Enums::ToString(answer);
        // Only the Yes round goes on to press the button, so the revocation count below is 1 and
        // not 3.
        if (!applies) continue;
        button->OnClick().Invoke();
        EXPECT_FALSE(go->ActiveSelf());
        EXPECT_EQ(Engine::Quillet::GdprConsentRevocations(), 1);
    }
}

TEST(RewardedVideoButtonModule, WithSimulatedAdsTheButtonWakesWithinOnePollAndPaysAtOnce) {
    Engine::Testing::HeadlessWorld world;
    auto* settings = NimbusGameSettings<>::Instance();
    settings->SetIsDevelopmentBuild(true);
    settings->GetDevelopmentBuildSettings().SetAdsSimulationEnabled(true);
    auto host = Arbor::AppHost::CreateDefault()->Build();
    Arbor::AppHost::AttachAppHost(host);
    ASSERT_TRUE(AdsService::TryConfigureDefaultService(*host, {}));
    AdsService::TryRunDefaultService(*host);
    auto* go = Engine::GameObject::Create("Rewarded button");
    go->SetActive(false);
    auto* button = go->AddComponent<NimbusButton>();
    auto* module = go->AddComponent<RewardedVideoButtonModule>();
    module->SetAdsPlacement(AdsPlacements::RewardedPremiumLevel);
    go->SetActive(true);
    world.Advance(RewardedVideoButtonModule::StatusUpdaterInterval);
    EXPECT_TRUE(button->Interactable());
    bool watched = false;
    module->AdImpressionComplete.Subscribe([&](RewardedVideoButtonModule*, bool w) { watched = w; });
    // The simulated ad completes inside the click: the flag is checked without advancing time.
    button->OnClick().Invoke();
    EXPECT_TRUE(watched);
    // The settings object is a shared instance, not one this test owns, so the test resets it
    // before it ends.
    settings->ResetDeveloperBuildSettings();
}
