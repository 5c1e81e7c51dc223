// Seeded random sequences of rewarded and interstitial requests, the way a player makes them: taps
// (through the event system) on the buttons of the result screen (bonus, decline, unlock, skip the
// unlock; restart and skip after a loss), the main menu's upgrade buttons that cost a video, the
// try screen and the premium level offer, plus the back key and waits of every length, with the
// SDK stand-in in every mode (available, unavailable, failing, slow, skipping) and ads cut by
// quitting. Every request the screens make goes through the boot's ads service and is counted on
// its way: each is answered exactly once, a reward (stars, an unlock, an upgrade, a skipped or a
// premium level, a projectile taken) comes only after a rewarded video watched to its end and only
// once, and the balance equals the sum of what the screens paid. 10,000 sequences in all, 2,000
// per screen (five tests, so they run side by side).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/json/JsonSerializer.h"
#include "engine/publisher/QuilletAds.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSaveData.h"
#include "game/GameSettings.h"
#include "host/AppHost.h"
#include "screens/MainMenuScreen.h"
#include "screens/ResultScreen.h"
#include "screens/TryScreen.h"
#include "services/AdsService.h"
#include "services/CommonAdsService.h"
#include "services/CommonUserInputService.h"
#include "services/DummyAudioService.h"
#include "ui/UIScreenLayout.h"

using namespace Engine;
using namespace Glowshot;
using namespace NimbusTools;
using Code = AdsImpressionResultCode;

namespace {

constexpr AdMode kModes[] = {AdMode::Available, AdMode::Unavailable, AdMode::Failing, AdMode::Slow, AdMode::Skipping};
constexpr int kSequencesPerScreen = 2000;
constexpr int kQuitSequencesPerScreen = 50;
constexpr int kSequencesPerMode = (kSequencesPerScreen - kQuitSequencesPerScreen) / 5;
static_assert(kSequencesPerMode * 5 + kQuitSequencesPerScreen == kSequencesPerScreen);

/// One show request as the ads service saw it, and what it answered.
struct Ask {
    std::string placement;
    bool rewarded = false;
    int answers = 0;
    bool watched = false;
    Code code = Code::None;
};

/// The boot's ads service (the runtime variant over the SDK stand-in's module) with every request
/// and answer counted on the way through.
class CountingAds final : public IAdsService {
public:
    explicit CountingAds(std::shared_ptr<CommonAdsService> inner) : _inner(std::move(inner)) {}
    std::vector<std::unique_ptr<Ask>> asks;

    bool IsInterstitialAvailable(const std::string& p) override { return _inner->IsInterstitialAvailable(p); }
    bool IsRewardedVideoAvailable(const std::string& p) override { return _inner->IsRewardedVideoAvailable(p); }
    void ShowInterstitial(const std::string& p, AdsImpressionCallback cb) override { _inner->ShowInterstitial(p, Counted(false, p, std::move(cb))); }
    void ShowRewardedVideo(const std::string& p, AdsImpressionCallback cb) override { _inner->ShowRewardedVideo(p, Counted(true, p, std::move(cb))); }
    void ShowBanner() override { _inner->ShowBanner(); }
    void HideBanner() override { _inner->HideBanner(); }

    bool AllAnswered(std::size_t from = 0) const {
        for (std::size_t i = from; i < asks.size(); ++i)
            if (asks[i]->answers == 0) return false;
        return true;
    }
    /// Requests from `from` on with this placement: how many, and how many were watched.
    int Count(std::size_t from, const std::string& placement, bool watchedOnly = false) const {
        int n = 0;
        for (std::size_t i = from; i < asks.size(); ++i)
            n += asks[i]->placement == placement && (!watchedOnly || asks[i]->watched);
        return n;
    }

private:
    AdsImpressionCallback Counted(bool rewarded, const std::string& placement, AdsImpressionCallback cb) {
        asks.push_back(std::make_unique<Ask>(Ask{placement, rewarded}));
        Ask* ask = asks.back().get();
        return [ask, cb = std::move(cb)](const IAdsImpressionResult& r) {
            ++ask->answers;
            ask->watched = r.IsWatched();
            ask->code = r.ResultCode();
            if (cb) cb(r);
        };
    }
    std::shared_ptr<CommonAdsService> _inner;
};

RuntimeOptions WorldOptions() {
    auto o = Testing::HeadlessWorld::DefaultOptions();
    o.fixedFrameTime = 1.0f / 30.0f;  // every wait of the screens is a tenth of a second or more
    o.width = 720;                     // the phone's portrait screen the layouts are made for
    o.height = 1280;
    return o;
}

/// A headless world with the boot's services: the SDK stand-in's module behind the runtime ads
/// service, the user input service (which an ad switches off) and an event system for taps.
struct Rig {
    Testing::HeadlessWorld world{WorldOptions()};
    std::shared_ptr<Arbor::ApplicationHost::IAppHost> host;
    std::shared_ptr<CountingAds> ads;
    std::shared_ptr<CommonUserInputService> input = std::make_shared<CommonUserInputService>();
    AdMode mode;
    int startStars = 0;
    /// What a screen's sequences put back between them (the result screen: owned projectiles).
    std::string snapshot;

    explicit Rig(AdMode m) : mode(m) {
        host = Arbor::AppHost::CreateDefault()->Build();
        Arbor::AppHost::AttachAppHost(host);
        auto& c = host->ServiceContainer();
        Arbor::Ioc::CreateService<QuilletAdsServiceModule>(c)
            .ExclusivelyBindTo<IInterstitialAdsServiceModule>()
            .ExclusivelyBindTo<IRewardedVideoAdsServiceModule>()
            .ExclusivelyBindTo<IBannerAdsServiceModule>()
            .AsSingleton();
        Arbor::Ioc::CreateService<CommonUserInputService>(c, input).ExclusivelyBindTo<IUserInputService>().AsSingleton();
        Arbor::Ioc::CreateService<DummyAudioService>(c, std::make_shared<DummyAudioService>()).ExclusivelyBindTo<IAudioService>().AsSingleton();
        auto service = std::make_shared<CommonAdsService_Runtime>();
        service->Run(&c);
        ads = std::make_shared<CountingAds>(service);
        Arbor::Ioc::CreateService<CountingAds>(c, ads).ExclusivelyBindTo<IAdsService>().AsSingleton();
        // The event system first: the input service finds it when it runs, and switches it off
        // while an ad plays.
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        input->Run({});
        QuilletAdsSettings s;
        s.interstitial = s.rewarded = mode;
        s.durationSeconds = 0.1f;
        s.slowDurationSeconds = 0.4f;
        s.failAfterSeconds = 0.1f;
        s.skipAfterSeconds = 0.1f;
        QuilletAds::SetSettings(s);
        startStars = Save().GetStars();
    }
    ~Rig() { Time::SetTimeScale(1); }

    static GameSaveData& Save() { return *GameSaveData::Instance(); }
    static bool Shown(Component* c) { return c && c->GetGameObject()->ActiveInHierarchy(); }
    /// A tap on the middle of a component's rect (which may be hidden or covered: then the tap
    /// lands on whatever is there).
    void TapOn(Component* c, float fx = 0.5f, float fy = 0.5f) {
        if (!c) return;
        Vector3 p = c->GetTransform()->Position();
        if (RectTransform* rt = RectTransform::Of(c->GetGameObject())) {
            const auto corners = rt->WorldCorners();
            p = corners[0] + (corners[2] - corners[0]) * Vector3{fx, fy, 0};
        }
        world.Tap(0, {p.x, p.y});
    }
};

/// What a sequence may do next on a screen: tap one of its buttons, press back, or wait.
struct Player {
    Rig& rig;
    std::mt19937& rng;
    /// Random actions until `done` holds or `actions` ran. `buttons` is asked afresh each time
    /// (the screen may be gone).
    void Play(const std::function<std::vector<Component*>()>& buttons, const std::function<bool()>& done, int actions) {
        for (int i = 0; i < actions && !done(); ++i) {
            switch (rng() % 8) {
                case 0:
                case 1:
                case 2:
                case 3: {
                    auto b = buttons();
                    if (!b.empty()) rig.TapOn(b[rng() % b.size()]);
                    break;
                }
                case 4: rig.world.TapKey(KeyCode::Escape); break;
                case 5: rig.world.Step(1 + static_cast<int>(rng() % 4)); break;   // a tap again while an ad starts
                case 6: rig.world.Step(5 + static_cast<int>(rng() % 30)); break;  // while an ad plays or ends
                default: rig.world.Advance(0.5f + static_cast<float>(rng() % 25) / 10.0f); break;  // a button appears
            }
        }
    }
};

/// Every request answered exactly once; rewarded ones only from the screen's placements; none
/// refused for coming while another ad played (touches and the back key are off meanwhile, so a
/// screen that asks then asks on its own).
void ExpectAnsweredOnce(const CountingAds& ads, std::size_t from, const std::vector<std::string>& rewardedPlacements, const std::string& where) {
    for (std::size_t i = from; i < ads.asks.size(); ++i) {
        const Ask& a = *ads.asks[i];
        EXPECT_EQ(a.answers, 1) << where << ": " << a.placement;
        if (a.rewarded && !rewardedPlacements.empty())
            EXPECT_NE(std::find(rewardedPlacements.begin(), rewardedPlacements.end(), a.placement), rewardedPlacements.end()) << where << ": " << a.placement;
        if (a.code == Code::ConcurentOperationDenied) ADD_FAILURE() << where << ": a screen asked while another ad played (" << a.placement << ")";
    }
}

std::string Where(const char* screen, AdMode mode, int sequence) {
    return std::string(screen) + ", " + std::string(Enums::ToString(mode)) + ", sequence " + std::to_string(sequence);
}

/// What one mode's run of a screen amounted to, printed after the test.
struct Tally {
    int requests = 0, watched = 0, paid = 0;
    void Add(const CountingAds& ads) {
        requests = static_cast<int>(ads.asks.size());
        watched = 0;
        for (auto& a : ads.asks) watched += a->rewarded && a->watched;
    }
};
void Print(const char* screen, AdMode mode, const Tally& t, const char* what) {
    std::printf("%-12s %-12s %5d requests, %4d rewarded videos watched, %6d %s\n", screen, std::string(Enums::ToString(mode)).c_str(), t.requests, t.watched,
                t.paid, what);
}

// ---- the unlock progress and owned projectiles, put back between result screens ----

const char* const kUnlockFields[] = {"_unlockProgress", "_currentUnlockNumber", "_unlockedProjectiles", "_currentProjectile", "_availableProjectiles"};
std::string SaveUnlocks() {
    const nlohmann::json all = nlohmann::json::parse(Json::Serialize(Rig::Save()));
    nlohmann::json kept = nlohmann::json::object();
    for (const char* k : kUnlockFields)
        if (all.contains(k)) kept[k] = all[k];
    return kept.dump();
}
void RestoreUnlocks(const std::string& text) { Json::PopulateObject(text, Rig::Save()); }

/// The screen just asked for, once its scene has loaded.
template <class T>
T* OpenedScreen(Rig& rig) {
    rig.world.StepUntil([] { return UIScreenLayout::FindScreen<T>() != nullptr; }, 60);
    return UIScreenLayout::FindScreen<T>();
}

// ---- the result screen ----

struct ResultRun {
    Rig& rig;
    std::shared_ptr<std::vector<ResultScreenOutType>> answers = std::make_shared<std::vector<ResultScreenOutType>>();
    const std::vector<ResultScreenOutType>& outs = *answers;
    /// The screen is destroyed with its scene before the answer comes: held weakly.
    Ref<ResultScreen> screen;
    bool Closed() const { return !outs.empty(); }
    ResultScreen* Screen() const { return Closed() ? nullptr : screen.Get(); }
    void Open(ResultScreenParameters p) {
        ResultScreen::Show(p, [a = answers](ResultScreenResult r) { a->push_back(r.OutType); });
        screen = Ref<ResultScreen>(OpenedScreen<ResultScreen>(rig));
    }
    std::vector<Component*> WinButtons() const {
        ResultScreen* s = Screen();
        if (!s) return {};
        return {s->GetButton(), s->NoButton(), s->UnlockButton(), s->SkipUnlockButton()};
    }
    std::vector<Component*> LossButtons() const {
        ResultScreen* s = Screen();
        if (!s) return {};
        return {s->RestartButton(), s->SkipButton()};
    }
};

/// One win on the result screen; returns the stars it should have paid.
int ResultWinSequence(Rig& rig, std::mt19937& rng, const std::string& where, bool quit) {
    GameSaveData& save = Rig::Save();
    GameSettings* settings = GameSettings::Instance();
    const auto* next = settings->NearestLockedProjectile();
    const ProjectileType unlockable = next ? next->Type() : ProjectileType::None;
    // Half of the wins fill the unlock progress, so the unlock offer comes first.
    const int step = settings->EconomySettings()->UnlockStepFor(save.CurrentUnlockNumber());
    const bool fills = next && rng() % 2 == 0;
    save.SetUnlockProgress(fills ? std::max(0, 100 - step) : 0);
    const int collected = static_cast<int>(rng() % 40);
    const int reward = settings->EconomySettings()->ResultRewardStars();
    const int stars = save.GetStars();
    const std::size_t from = rig.ads->asks.size();

    ResultRun run{rig};
    run.Open({.IsWin = true, .CollectedStars = collected});
    if (!run.Screen()) {
        ADD_FAILURE() << where << ": no result screen";
        return 0;
    }
    Player player{rig, rng};
    if (quit) {
        // Wait for the first rewarded button (the unlock, or the bonus), tap it, quit while it plays.
        rig.world.Advance(fills ? 1.5f : 0.8f);
        if (ResultScreen* s = run.Screen()) rig.TapOn(fills ? static_cast<Component*>(s->UnlockButton()) : s->GetButton());
        rig.world.Step(static_cast<int>(rng() % 3));
        rig.world.Quit();
        rig.world.Step(3);
    } else {
        player.Play([&] { return run.WinButtons(); }, [&] { return run.Closed(); }, 2 + static_cast<int>(rng() % 10));
        // The player makes up their mind: skips the unlock when it is offered, then declines.
        for (int tries = 0; tries < 40 && !run.Closed(); ++tries) {
            rig.world.StepUntil([&] { return rig.ads->AllAnswered(from); }, 300);
            if (!run.Screen() || run.Screen()->IsLeaving()) break;
            if (Rig::Shown(run.Screen()->SkipUnlockButton())) rig.TapOn(run.Screen()->SkipUnlockButton());
            if (run.Screen() && Rig::Shown(run.Screen()->NoButton())) rig.TapOn(run.Screen()->NoButton());
            rig.world.Advance(0.5f);
        }
        EXPECT_TRUE(rig.world.StepUntil([&] { return run.Closed() && rig.ads->AllAnswered(from); }, 600)) << where << ": the screen never closed";
    }

    const std::string bonus = ResultScreen::PlacementBonus, unlock = ResultScreen::PlacementUnlock;
    ExpectAnsweredOnce(*rig.ads, from, {bonus, unlock}, where);
    EXPECT_LE(run.outs.size(), 1u) << where;
    const bool tripled = !run.outs.empty() && run.outs[0] == ResultScreenOutType::GetX3;
    const bool declined = !run.outs.empty() && run.outs[0] == ResultScreenOutType::Get;
    if (!quit) EXPECT_TRUE(tripled || declined) << where;
    // The bonus pays (at once) only after a watched video, once; a watched bonus video always pays
    // and the screen then leaves tripled.
    const int watchedBonus = rig.ads->Count(from, bonus, true);
    EXPECT_LE(watchedBonus, 1) << where;
    if (!run.outs.empty()) EXPECT_EQ(tripled, watchedBonus == 1) << where;
    const int paid = watchedBonus == 1 ? collected + reward : declined ? collected : 0;
    EXPECT_EQ(save.GetStars() - stars, paid) << where;
    // The unlock the same way: only for a watched video, and every watched one unlocks.
    if (unlockable != ProjectileType::None) {
        const int watchedUnlock = rig.ads->Count(from, unlock, true);
        EXPECT_LE(watchedUnlock, 1) << where;
        EXPECT_EQ(save.IsProjectileUnlocked(unlockable), watchedUnlock == 1) << where;
    } else {
        EXPECT_EQ(rig.ads->Count(from, unlock), 0) << where;
    }
    // The screen leaves through one interstitial.
    if (!quit) EXPECT_EQ(rig.ads->Count(from, ResultScreen::PlacementInterstitial), 1) << where;
    return paid;
}

/// One loss on the result screen (pays nothing; a watched skip video skips the level).
void ResultLossSequence(Rig& rig, std::mt19937& rng, const std::string& where, bool quit) {
    const int stars = Rig::Save().GetStars();
    const std::size_t from = rig.ads->asks.size();
    ResultRun run{rig};
    run.Open({.IsWin = false});
    if (!run.Screen()) {
        ADD_FAILURE() << where << ": no result screen";
        return;
    }
    Player player{rig, rng};
    if (quit) {
        rig.world.Advance(1.5f);
        if (ResultScreen* s = run.Screen()) rig.TapOn(s->SkipButton());
        rig.world.Step(static_cast<int>(rng() % 3));
        rig.world.Quit();
        rig.world.Step(3);
    } else {
        player.Play([&] { return run.LossButtons(); }, [&] { return run.Closed(); }, 2 + static_cast<int>(rng() % 8));
        for (int tries = 0; tries < 40 && !run.Closed(); ++tries) {
            rig.world.StepUntil([&] { return rig.ads->AllAnswered(from); }, 300);
            if (!run.Screen() || run.Screen()->IsLeaving()) break;
            rig.TapOn(run.Screen()->RestartButton());
        }
        EXPECT_TRUE(rig.world.StepUntil([&] { return run.Closed() && rig.ads->AllAnswered(from); }, 600)) << where << ": the screen never closed";
    }
    const std::string skip = ResultScreen::PlacementSkip;
    ExpectAnsweredOnce(*rig.ads, from, {skip}, where);
    EXPECT_LE(run.outs.size(), 1u) << where;
    const bool skipped = !run.outs.empty() && run.outs[0] == ResultScreenOutType::Skip;
    const bool restarted = !run.outs.empty() && run.outs[0] == ResultScreenOutType::Restart;
    if (!quit) EXPECT_TRUE(skipped || restarted) << where;
    const int watchedSkip = rig.ads->Count(from, skip, true);
    EXPECT_LE(watchedSkip, 1) << where;
    if (!run.outs.empty()) EXPECT_EQ(skipped, watchedSkip == 1) << where;
    EXPECT_EQ(Rig::Save().GetStars(), stars) << where;
    if (!quit) EXPECT_EQ(rig.ads->Count(from, ResultScreen::PlacementInterstitial), 1) << where;
}

// ---- the try screen ----

void TrySequence(Rig& rig, std::mt19937& rng, const std::string& where, bool quit) {
    const auto* next = GameSettings::Instance()->NearestLockedProjectile();
    ASSERT_NE(next, nullptr) << where;
    const std::size_t from = rig.ads->asks.size();
    auto answers = std::make_shared<std::vector<bool>>();
    const std::vector<bool>& taken = *answers;
    TryScreen::Show({.Type = next->Type()}, [answers](TryScreenResult r) { answers->push_back(r.ProjectileWasTaken); });
    const Ref<TryScreen> ref(OpenedScreen<TryScreen>(rig));
    ASSERT_NE(ref.Get(), nullptr) << where;
    auto closed = [&] { return !taken.empty(); };
    auto screen = [&]() -> TryScreen* { return closed() ? nullptr : ref.Get(); };
    if (quit) {
        rig.world.Advance(1.0f);
        rig.TapOn(screen()->GetButton());
        rig.world.Step(static_cast<int>(rng() % 3));
        rig.world.Quit();
        rig.world.Step(3);
    } else {
        Player player{rig, rng};
        player.Play(
            [&]() -> std::vector<Component*> {
                if (!screen()) return {};
                return {screen()->GetButton(), screen()->NoButton()};
            },
            closed, 2 + static_cast<int>(rng() % 8));
        for (int tries = 0; tries < 40 && !closed(); ++tries) {
            rig.world.StepUntil([&] { return rig.ads->AllAnswered(from); }, 300);
            if (!screen() || screen()->IsLeaving()) break;
            if (Rig::Shown(screen()->NoButton())) rig.TapOn(screen()->NoButton());
            rig.world.Advance(0.5f);
        }
        EXPECT_TRUE(rig.world.StepUntil([&] { return closed() && rig.ads->AllAnswered(from); }, 600)) << where << ": the screen never closed";
    }
    const std::string get = TryScreen::PlacementTry;
    ExpectAnsweredOnce(*rig.ads, from, {get}, where);
    EXPECT_LE(taken.size(), 1u) << where;
    const int watched = rig.ads->Count(from, get, true);
    EXPECT_LE(watched, 1) << where;
    if (!taken.empty()) EXPECT_EQ(taken[0], watched == 1) << where;
    if (!quit) {
        EXPECT_EQ(taken.size(), 1u) << where;
        EXPECT_EQ(rig.ads->Count(from, TryScreen::PlacementInterstitial), 1) << where;
    }
}

// ---- the main menu ----

/// The first step of a boost that costs a video, or -1.
int FirstVideoStep(bool speed) {
    const GameSettings* s = GameSettings::Instance();
    for (int step = 1; step < 64; ++step)
        if ((speed ? s->GetSpeedBoostCurrency(step) : s->GetPowerBoostCurrency(step)) == CurrencyType::Ads) return step;
    return -1;
}
/// A catalogue position (from 1 on) whose level is premium, or regular with a play button (not
/// a family that starts on the first touch of the play area, which needs a session).
int LevelPosition(bool premium) {
    const GameSettings* s = GameSettings::Instance();
    for (int i = 1; i < 200; ++i) {
        const auto& level = s->GetLevel(i);
        if (level.IsPremium() == premium && (premium || !s->GetMoveOnHold(level.GetProjectileBaseType()))) return i;
    }
    return -1;
}

Ref<MainMenuScreen> OpenMenu(Rig& rig, const std::shared_ptr<bool>& closed) {
    MainMenuScreen::Show(0, [closed](MainMenuScreenResult) { *closed = true; });
    return Ref<MainMenuScreen>(OpenedScreen<MainMenuScreen>(rig));
}
/// A declined premium level leaves the menu to the level loading, which a bare world has not.
void CloseMenuIfOpen(Rig& rig) {
    if (MainMenuScreen* menu = UIScreenLayout::FindScreen<MainMenuScreen>()) {
        menu->Close();
        rig.world.Step(2);
    }
}

/// The upgrade buttons when their next step costs a video: every watched video buys two steps.
/// Returns the steps bought.
int AbilitiesSequence(Rig& rig, std::mt19937& rng, const std::string& where, bool quit, int speedStep, int powerStep) {
    GameSaveData& save = Rig::Save();
    save.SetSpeedBoost(speedStep - 1);
    save.SetPowerBoost(powerStep - 1);
    const int speed0 = save.SpeedBoost(), power0 = save.PowerBoost(), stars = save.GetStars();
    const std::size_t from = rig.ads->asks.size();
    auto closedFlag = std::make_shared<bool>(false);
    const bool& closed = *closedFlag;
    const Ref<MainMenuScreen> menuRef = OpenMenu(rig, closedFlag);
    EXPECT_NE(menuRef.Get(), nullptr) << where;
    if (!menuRef.Get()) return 0;
    auto menu = [&]() -> MainMenuScreen* { return closed ? nullptr : menuRef.Get(); };
    const std::string speedPlacement = "ad_rewarded_speed_upgrade", powerPlacement = "ad_rewarded_power_upgrade";
    auto buttons = [&]() -> std::vector<Component*> {
        MainMenuScreen* m = menu();
        if (!m) return {};
        return {m->SpeedButton()->AdsModule(), m->PowerButton()->AdsModule(), m->PlayButton()};
    };
    if (quit) {
        rig.world.Advance(1.0f);
        rig.TapOn(menu()->PowerButton()->AdsModule());
        rig.world.Step(static_cast<int>(rng() % 3));
        rig.world.Quit();
        rig.world.Step(3);
    } else {
        rig.world.Advance(0.3f);
        Player{rig, rng}.Play(buttons, [&] { return closed; }, 2 + static_cast<int>(rng() % 10));
        rig.world.StepUntil([&] { return rig.ads->AllAnswered(from); }, 300);
        rig.world.Step(2);
        // Along the strip's lower edge: the pulsing caption in its middle is covered by a touch
        // blocker that is not part of the button, so a tap there does not start the level.
        if (MainMenuScreen* m = menu()) rig.TapOn(m->PlayButton(), 0.5f, 0.05f);
        EXPECT_TRUE(rig.world.StepUntil([&] { return closed && rig.ads->AllAnswered(from); }, 300)) << where << ": the menu never closed";
    }
    ExpectAnsweredOnce(*rig.ads, from, {speedPlacement, powerPlacement}, where);
    const int speedVideos = rig.ads->Count(from, speedPlacement, true), powerVideos = rig.ads->Count(from, powerPlacement, true);
    // A watched video buys two steps, nothing else buys any (no stars to pay with).
    EXPECT_EQ(save.SpeedBoost() - speed0, 2 * speedVideos) << where;
    EXPECT_EQ(save.PowerBoost() - power0, 2 * powerVideos) << where;
    EXPECT_EQ(save.GetStars(), stars) << where;
    CloseMenuIfOpen(rig);
    return 2 * (speedVideos + powerVideos);
}

/// The premium level offer: a watched video plays the level, the decline skips it; never both.
void PremiumSequence(Rig& rig, std::mt19937& rng, const std::string& where, bool quit, int position) {
    GameSaveData& save = Rig::Save();
    save.SetLevelIndex(position);
    const int stars = save.GetStars();
    const std::size_t from = rig.ads->asks.size();
    auto playedFlag = std::make_shared<bool>(false);
    const bool& played = *playedFlag;
    const Ref<MainMenuScreen> menuRef = OpenMenu(rig, playedFlag);
    ASSERT_NE(menuRef.Get(), nullptr) << where;
    ASSERT_TRUE(menuRef->IsPremiumLevel()) << where;
    auto menu = [&]() -> MainMenuScreen* { return played ? nullptr : menuRef.Get(); };
    auto skipped = [&] { return save.LevelIndex() != position; };
    auto done = [&] { return played || skipped(); };
    if (quit) {
        rig.world.Advance(1.0f);
        rig.TapOn(menu()->PremiumPlayButton());
        rig.world.Step(static_cast<int>(rng() % 3));
        rig.world.Quit();
        rig.world.Step(3);
    } else {
        Player{rig, rng}.Play(
            [&]() -> std::vector<Component*> {
                if (done() || !menu()) return {};
                return {menu()->PremiumPlayButton(), menu()->PremiumNoButton()};
            },
            done, 2 + static_cast<int>(rng() % 8));
        rig.world.StepUntil([&] { return rig.ads->AllAnswered(from); }, 300);
        for (int tries = 0; tries < 20 && !done(); ++tries) {
            if (MainMenuScreen* m = menu()) rig.TapOn(m->PremiumNoButton());
            rig.world.StepUntil([&] { return rig.ads->AllAnswered(from); }, 300);
        }
        EXPECT_TRUE(rig.world.StepUntil([&] { return done() && rig.ads->AllAnswered(from); }, 300)) << where << ": the offer never ended";
    }
    const std::string placement = MainMenuScreen::PlacementPremium;
    ExpectAnsweredOnce(*rig.ads, from, {placement}, where);
    const int watched = rig.ads->Count(from, placement, true);
    EXPECT_LE(watched, 1) << where;
    if (quit)
        EXPECT_TRUE(!played || watched == 1) << where;
    else
        EXPECT_EQ(played, watched == 1) << where;
    EXPECT_FALSE(played && skipped()) << where;
    if (!quit) EXPECT_TRUE(played || save.LevelIndex() == position + 1) << where;
    EXPECT_EQ(save.GetStars(), stars) << where;
    CloseMenuIfOpen(rig);
}

/// A screen's 2,000 sequences: per mode one world, then the sequences cut by quitting (a world
/// each, in a seeded mode).
template <class Sequence>
void RunScreen(const char* screen, unsigned seed, bool paysStars, Sequence sequence) {
    const char* what = paysStars ? "stars paid" : "steps bought";
    const auto t0 = std::chrono::steady_clock::now();
    int count = 0;
    for (AdMode mode : kModes) {
        std::mt19937 rng(seed + static_cast<unsigned>(mode));
        Rig rig(mode);
        Tally tally;
        for (int s = 0; s < kSequencesPerMode; ++s, ++count) {
            tally.paid += sequence(rig, rng, Where(screen, mode, s), false);
            if (::testing::Test::HasFailure()) return;
        }
        rig.world.Step(60);  // nothing is answered a second time later
        ExpectAnsweredOnce(*rig.ads, 0, {}, Where(screen, mode, -1) + " (late)");
        tally.Add(*rig.ads);
        Print(screen, mode, tally, what);
        if (mode == AdMode::Unavailable || mode == AdMode::Failing || mode == AdMode::Skipping)
            EXPECT_EQ(tally.watched, 0) << screen << ": watched in " << Enums::ToString(mode);
        if (paysStars)
            EXPECT_EQ(Rig::Save().GetStars() - rig.startStars, tally.paid)
                << screen << ", " << Enums::ToString(mode) << ": the balance is not the sum of what was paid";
    }
    std::mt19937 rng(seed * 7u + 1u);
    int cut = 0;
    for (int s = 0; s < kQuitSequencesPerScreen; ++s, ++count) {
        const AdMode mode = kModes[rng() % 5];
        Rig rig(mode);
        sequence(rig, rng, Where(screen, mode, s) + " (quit)", true);
        for (auto& a : rig.ads->asks) cut += a->code == Code::Failed && mode != AdMode::Failing;
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(count, kSequencesPerScreen);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-12s %d sequences (%d cut by quitting, %d ads failed by it) in %.1f s\n", screen, count, kQuitSequencesPerScreen, cut, seconds);
}

}  // namespace

TEST(AdFlows, ResultScreenWins) {
    RunScreen("result win", 100u, true, [](Rig& rig, std::mt19937& rng, const std::string& where, bool quit) {
        // Every win starts from the same owned projectiles, so the unlock offer keeps coming.
        if (rig.snapshot.empty()) rig.snapshot = SaveUnlocks();
        const auto* before = GameSettings::Instance()->NearestLockedProjectile();
        const int paid = ResultWinSequence(rig, rng, where, quit);
        const int stars = Rig::Save().GetStars();
        RestoreUnlocks(rig.snapshot);
        EXPECT_EQ(Rig::Save().GetStars(), stars);
        EXPECT_EQ(GameSettings::Instance()->NearestLockedProjectile(), before) << where << ": the owned projectiles were not put back";
        return paid;
    });
}

TEST(AdFlows, ResultScreenLosses) {
    RunScreen("result loss", 200u, true, [](Rig& rig, std::mt19937& rng, const std::string& where, bool quit) {
        ResultLossSequence(rig, rng, where, quit);
        return 0;
    });
}

TEST(AdFlows, TryScreen) {
    RunScreen("try", 300u, true, [](Rig& rig, std::mt19937& rng, const std::string& where, bool quit) {
        TrySequence(rig, rng, where, quit);
        return 0;
    });
}

TEST(AdFlows, MainMenuUpgrades) {
    const int speedStep = FirstVideoStep(true), powerStep = FirstVideoStep(false), position = LevelPosition(false);
    if (speedStep < 2 || powerStep < 1 || position < 1) GTEST_SKIP() << "no upgrade step costs a video in these settings";
    RunScreen("menu upgrade", 400u, false, [&](Rig& rig, std::mt19937& rng, const std::string& where, bool quit) {
        Rig::Save().SetLevelIndex(position);  // past the first level: the upgrade buttons are shown
        return AbilitiesSequence(rig, rng, where, quit, speedStep, powerStep);
    });
}

TEST(AdFlows, PremiumLevelOffer) {
    const int position = LevelPosition(true);
    if (position < 1) GTEST_SKIP() << "the catalogue has no premium level";
    RunScreen("premium", 500u, true, [&](Rig& rig, std::mt19937& rng, const std::string& where, bool quit) {
        PremiumSequence(rig, rng, where, quit, position);
        return 0;
    });
}
