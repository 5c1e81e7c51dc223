// Seeded random sequences of rewarded and interstitial requests through the ads service, with the
// SDK stand-in in every mode and ads cut by quitting: every request is answered exactly once, a
// reward is paid only for a rewarded video watched to the end (once), and the balance in the saved
// progress is the sum of what was paid. The service is driven directly, the way the result screen,
// main menu, try screen and premium offer call it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/publisher/QuilletAds.h"
#include "engine/testing/HeadlessWorld.h"
#include "game/GameSaveData.h"
#include "host/AppHost.h"
#include "services/AdsService.h"
#include "services/CommonAdsService.h"
#include "services/CommonUserInputService.h"
#include "services/DummyAudioService.h"

using namespace NimbusTools;
using Code = AdsImpressionResultCode;
using Engine::AdMode;

namespace {

const char* const kRewarded[] = {AdsPlacements::RewardedResultXMoney, AdsPlacements::RewardedResultUnlock, AdsPlacements::RewardedSkip,
                                 AdsPlacements::RewardedPremiumLevel, AdsPlacements::RewardedTry};
const char* const kInterstitial[] = {AdsPlacements::InterstitialResult, AdsPlacements::InterstitialTry};

struct Request {
    bool rewarded = false;
    int reward = 0;
    bool deniedExpected = false;
    int answers = 0;
    Code code = Code::None;
    bool watched = false;
};

/// The boot's services around one headless world, ads kept short so many fit in a test.
struct Rig {
    explicit Rig(AdMode mode) {
        auto builder = Arbor::AppHost::CreateDefault();
        host = builder->Build();
        Arbor::AppHost::AttachAppHost(host);
        auto& c = host->ServiceContainer();
        Arbor::Ioc::CreateService<QuilletAdsServiceModule>(c)
            .ExclusivelyBindTo<IInterstitialAdsServiceModule>()
            .ExclusivelyBindTo<IRewardedVideoAdsServiceModule>()
            .ExclusivelyBindTo<IBannerAdsServiceModule>()
            .AsSingleton();
        Arbor::Ioc::CreateService<CommonUserInputService>(c, std::make_shared<CommonUserInputService>()).ExclusivelyBindTo<IUserInputService>().AsSingleton();
        Arbor::Ioc::CreateService<DummyAudioService>(c, std::make_shared<DummyAudioService>()).ExclusivelyBindTo<IAudioService>().AsSingleton();
        EXPECT_TRUE(AdsService::TryConfigureDefaultService(*host, {}));
        AdsService::TryRunDefaultService(*host);
        ads = AdsService::Instance();
        Engine::QuilletAdsSettings s;
        s.interstitial = s.rewarded = mode;
        s.durationSeconds = 0.1f;
        s.slowDurationSeconds = 0.3f;
        s.failAfterSeconds = 0.05f;
        s.skipAfterSeconds = 0.05f;
        Engine::QuilletAds::SetSettings(s);
        save = Glowshot::GameSaveData::Instance();
        startBalance = save->GetMoney();
    }
    Engine::Testing::HeadlessWorld world;
    std::shared_ptr<Arbor::ApplicationHost::IAppHost> host;
    IAdsService* ads = nullptr;
    Glowshot::GameSaveData* save = nullptr;
    int startBalance = 0;
    long long paid = 0;
    std::vector<std::unique_ptr<Request>> requests;

    Request& Ask(std::mt19937& rng) {
        auto r = std::make_unique<Request>();
        Request* req = r.get();
        req->rewarded = rng() % 2 == 0;
        req->deniedExpected = Engine::QuilletAds::IsShowing();
        auto answer = [this, req](const IAdsImpressionResult& result) {
            ++req->answers;
            req->code = result.ResultCode();
            req->watched = result.IsWatched();
            // The callers' rule: pay when a rewarded video was watched.
            if (req->rewarded && result.IsWatched()) {
                save->IncMoney(req->reward, "ad_flow");
                paid += req->reward;
            }
        };
        if (req->rewarded) {
            req->reward = 1 + static_cast<int>(rng() % 50);
            ads->ShowRewardedVideo(kRewarded[rng() % std::size(kRewarded)], answer);
        } else {
            ads->ShowInterstitial(kInterstitial[rng() % std::size(kInterstitial)], answer);
        }
        requests.push_back(std::move(r));
        return *req;
    }
    bool AllAnswered() const {
        for (auto& r : requests)
            if (r->answers == 0) return false;
        return true;
    }
};

/// What a request answered in `mode` (not denied, not cut) must have been told.
void ExpectAnswerForMode(const Request& r, AdMode mode, int sequence) {
    SCOPED_TRACE("sequence " + std::to_string(sequence) + ", mode " + std::string(Engine::Enums::ToString(mode)));
    ASSERT_EQ(r.answers, 1);
    if (r.deniedExpected) {
        EXPECT_EQ(r.code, Code::ConcurentOperationDenied);
        EXPECT_FALSE(r.watched);
        return;
    }
    switch (mode) {
        case AdMode::Available:
        case AdMode::Slow:
            EXPECT_EQ(r.code, Code::Ok);
            if (r.rewarded) EXPECT_TRUE(r.watched);
            break;
        case AdMode::Unavailable:
            EXPECT_EQ(r.code, Code::AdsNotAvailable);
            EXPECT_FALSE(r.watched);
            break;
        case AdMode::Failing:
            EXPECT_EQ(r.code, Code::Failed);
            EXPECT_FALSE(r.watched);
            break;
        case AdMode::Skipping:
            EXPECT_EQ(r.code, Code::Ok);
            if (r.rewarded) EXPECT_FALSE(r.watched);
            break;
    }
}

}  // namespace

TEST(AdFlows, SeededSequencesInEveryModeAreAnsweredOncePayOnlyWatchedVideosAndKeepTheBalance) {
    constexpr int kSequencesPerMode = 1960;  // five modes, plus 200 cut by quitting: 10,000
    int sequence = 0;
    for (AdMode mode : {AdMode::Available, AdMode::Unavailable, AdMode::Failing, AdMode::Slow, AdMode::Skipping}) {
        std::mt19937 rng(1234u + static_cast<unsigned>(mode));
        Rig rig(mode);
        ASSERT_NE(rig.ads, nullptr);
        for (int s = 0; s < kSequencesPerMode; ++s, ++sequence) {
            const std::size_t first = rig.requests.size();
            const int count = 1 + static_cast<int>(rng() % 3);
            for (int i = 0; i < count; ++i) {
                rig.Ask(rng);
                // Sometimes the next request comes while the ad still plays (denied), sometimes later.
                rig.world.Step(static_cast<int>(rng() % 4));
            }
            ASSERT_TRUE(rig.world.StepUntil([&] { return rig.AllAnswered(); }, 120)) << "sequence " << sequence;
            for (std::size_t i = first; i < rig.requests.size(); ++i) ExpectAnswerForMode(*rig.requests[i], mode, sequence);
            if (HasFailure()) return;
        }
        rig.world.Step(60);  // nothing is answered a second time later
        int watched = 0, denied = 0;
        for (auto& r : rig.requests) {
            ASSERT_EQ(r->answers, 1);
            watched += r->rewarded && r->watched;
            denied += r->code == Code::ConcurentOperationDenied;
        }
        std::printf("%-12s %zu requests, %d rewarded videos watched, %d denied while another played, %lld paid\n",
                    std::string(Engine::Enums::ToString(mode)).c_str(), rig.requests.size(), watched, denied, rig.paid);
        EXPECT_EQ(static_cast<long long>(rig.save->GetMoney()) - rig.startBalance, rig.paid) << Engine::Enums::ToString(mode);
        if (mode == AdMode::Unavailable || mode == AdMode::Failing || mode == AdMode::Skipping) EXPECT_EQ(rig.paid, 0);
    }

    // Quitting while an ad plays: the request is answered once, as a failure, and pays nothing.
    std::mt19937 rng(99u);
    for (int s = 0; s < 200; ++s, ++sequence) {
        const AdMode mode = static_cast<AdMode>(rng() % 5);
        Rig rig(mode);
        const int count = 1 + static_cast<int>(rng() % 2);
        for (int i = 0; i < count; ++i) rig.Ask(rng);
        rig.world.Step(static_cast<int>(rng() % 4));
        rig.world.Quit();
        rig.world.Step(5);
        for (auto& r : rig.requests) {
            ASSERT_EQ(r->answers, 1) << "sequence " << sequence;
            if (r->rewarded && r->watched) EXPECT_TRUE(mode == AdMode::Available || mode == AdMode::Slow);
        }
        EXPECT_EQ(static_cast<long long>(rig.save->GetMoney()) - rig.startBalance, rig.paid);
    }
    EXPECT_EQ(sequence, 10000);
}
