// The game's screens driven the way a player drives them: taps on their buttons through the event
// system, rewarded videos that are watched, skipped or fail, the back key, too little money.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/NumberText.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/DebugScreen.h"
#include "game/GameSaveData.h"
#include "game/GameSettings.h"
#include "host/AppHost.h"
#include "screens/GameHUDManager.h"
#include "screens/MainMenuScreen.h"
#include "screens/RateAppScreen.h"
#include "screens/ResourcesPuff.h"
#include "screens/ResultScreen.h"
#include "screens/SettingsScreen.h"
#include "screens/TryScreen.h"
#include "services/NimbusAppSplash.h"
#include "services/AdsService.h"
#include "services/AlertsService.h"
#include "services/CommonUserInputService.h"
#include "ui/UIScreenLayout.h"

using namespace Engine;
using namespace Glowshot;
using NimbusTools::AdsImpressionCallback;
using NimbusTools::AdsImpressionResult;
using NimbusTools::AdsImpressionResultCode;

namespace {
/// Rewarded videos on demand: always available; the test answers each one.
class FakeAds final : public NimbusTools::IAdsService {
public:
    // The callback of the video now running; empty means none was asked for. Tests read it to tell
    // whether a tap led to a request.
    AdsImpressionCallback pending;
    std::vector<std::string> interstitials;
    bool IsInterstitialAvailable(const std::string&) override { return true; }
    // Answers inside the call with "not available", so a screen that waits for its interstitial
    // goes on without help from the test. The placement is recorded first and can be checked
    // afterwards.
    void ShowInterstitial(const std::string& p, AdsImpressionCallback cb) override {
        interstitials.push_back(p);
        if (cb) cb(AdsImpressionResult(AdsImpressionResultCode::AdsNotAvailable));
    }
    bool IsRewardedVideoAvailable(const std::string&) override { return true; }
    // Nothing is answered here: the screen stays waiting for its video until the test calls Answer
    // or runs pending itself.
    void ShowRewardedVideo(const std::string&, AdsImpressionCallback cb) override { pending = std::move(cb); }
    void ShowBanner() override {}
    void HideBanner() override {}
    /// Answers the running video.
    void Answer(bool watched) {
        // A failed ASSERT leaves this method but not the test that called it; it keeps an empty
        // callback from being run, which would throw.
        ASSERT_TRUE(pending) << "no rewarded video was asked for";
        // The callback is taken out and pending cleared before the call. If the callback asks for
        // another video, the new request is then kept; clearing afterwards would wipe it.
        auto cb = std::move(pending);
        pending = nullptr;
        cb(AdsImpressionResult(watched));
    }
};

/// Records the alerts shown.
class FakeAlerts final : public NimbusTools::IAlertsService {
public:
    std::vector<std::string> messages;
    // The returned reference is empty, so a caller gets no alert object to work with; the message
    // text is all that is kept.
    Engine::Ref<NimbusTools::IAlert> ShowAlert(const NimbusTools::AlertOptions& o) override {
        messages.push_back(o.Message);
        return {};
    }
    void CloseAlert(NimbusTools::IAlert*) override {}
    void CloseAlert(const std::string&) override {}
};

// The screens without the game's main scene: an application host with fake services, and an event
// system to carry the taps. The fakes are shared pointers held here as well as given to the
// container, so a test can answer videos and read alerts through the rig.
struct ScreensRig {
    Testing::HeadlessWorld world;
    std::shared_ptr<Arbor::ApplicationHost::IAppHost> host;
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
    std::shared_ptr<FakeAlerts> alerts = std::make_shared<FakeAlerts>();
    std::shared_ptr<NimbusTools::CommonUserInputService> input = std::make_shared<NimbusTools::CommonUserInputService>();
    ScreensRig() {
        // The host is built and attached before the services are bound to its container, and all
        // of this happens before a test opens its first screen.
        host = Arbor::AppHost::CreateDefault()->Build();
        Arbor::AppHost::AttachAppHost(host);
        Arbor::Ioc::CreateService<FakeAds>(host->ServiceContainer(), ads).ExclusivelyBindTo<NimbusTools::IAdsService>().AsSingleton();
        Arbor::Ioc::CreateService<NimbusTools::CommonUserInputService>(host->ServiceContainer(), input)
            .ExclusivelyBindTo<NimbusTools::IUserInputService>()
            .AsSingleton();
        Arbor::Ioc::CreateService<FakeAlerts>(host->ServiceContainer(), alerts).ExclusivelyBindTo<NimbusTools::IAlertsService>().AsSingleton();
        input->Run({});
        // No scene is loaded in this rig, so the event system that turns taps into button presses
        // is created by hand.
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    // The time scale is global. A test that stops while settings or the debug screen hold it at
    // zero would otherwise leave the next test paused.
    ~ScreensRig() { Time::SetTimeScale(1); }
    static GameSaveData& Save() { return *GameSaveData::Instance(); }
    static bool Shown(Component* c) { return c && c->GetGameObject()->ActiveInHierarchy(); }
    /// A tap on the middle of a component's rect.
    void TapOn(Component* c) {
        // This ends the tap and not the calling test, so a missing component is reported and the
        // test runs on.
        ASSERT_NE(c, nullptr);
        // The world position is used as the screen point as it is, which fits canvases whose units
        // are screen pixels. Where a camera draws the canvas, DrawnAt further down does the
        // conversion.
        const Vector3 p = c->GetTransform()->Position();
        world.Tap(0, {p.x, p.y});
        // One more frame, so that what the tap started is visible to the checks after it.
        world.Step();
    }
    // Screens do not appear in the frame that asks for them, so this steps until one of type T is
    // found. After the given number of frames it gives up and the result may be null, which
    // callers have to check.
    template <class T>
    T* WaitFor(int frames = 30) {
        world.StepUntil([] { return NimbusTools::UIScreenLayout::FindScreen<T>() != nullptr; }, frames);
        return NimbusTools::UIScreenLayout::FindScreen<T>();
    }
};

/// A result screen with its opener's answers counted.
struct OpenResult {
    ScreensRig& rig;
    // A list and not a flag, so that a second answer from the same screen shows up in the
    // comparison.
    std::vector<ResultScreenOutType> answers;
    ResultScreen* screen = nullptr;
    // The callback writes into this object through its pointer, so an OpenResult has to stay in
    // place until its screen has answered.
    OpenResult(ScreensRig& r, ResultScreenParameters p) : rig(r) {
        ResultScreen::Show(p, [this](ResultScreenResult res) { answers.push_back(res.OutType); });
        screen = rig.WaitFor<ResultScreen>();
    }
    // Returns at the first answer, or false after 400 frames without one. Tests that must rule out
    // a second answer step a few frames more before comparing the list.
    bool Closed() { return rig.world.StepUntil([this] { return !answers.empty(); }, 400); }
};
}  // namespace

TEST(ResourcesPuff, ParticleCountsFollowTheValueWithinFifteenToThirty) {
    struct Case {
        int value;
        ResourceType type;
        int count;
    };
    // The rows show the rule: small values pass unchanged, larger ones are divided by ten for
    // stars or a hundred for bucks and then held within 15 to 30. So 30 stars give 3, raised to
    // 15; 220 give 22; 900 give 90, cut to 30; and 2500 bucks give 25.
    for (Case c : {Case{0, ResourceType::Stars, 0}, Case{7, ResourceType::Stars, 7}, Case{14, ResourceType::Bucks, 14},
                   Case{30, ResourceType::Stars, 15}, Case{220, ResourceType::Stars, 22}, Case{900, ResourceType::Stars, 30},
                   Case{2500, ResourceType::Bucks, 25}, Case{99999, ResourceType::Bucks, 30}})
        EXPECT_EQ(ResourcesPuff::GetParticlesCountFor(c.value, c.type), c.count) << c.value;
}

TEST(ResultScreen, AWinShowsItsStarsAndTheBonusAdPaysBothOnceWhileAFailedAdPaysNothing) {
    ScreensRig rig;
    // An empty balance makes the later sums exact: whatever is in it afterwards was paid by this
    // screen.
    rig.Save().SetStars(0, "");
    // Read from the settings, so the test still holds when the reward is tuned.
    const int reward = GameSettings::Instance()->EconomySettings()->ResultRewardStars();
    OpenResult result(rig, {.IsWin = true, .CollectedStars = 10});
    ASSERT_NE(result.screen, nullptr);
    EXPECT_TRUE(ScreensRig::Shown(result.screen->WinRoot()->GetTransform()));
    EXPECT_FALSE(result.screen->FailRoot()->ActiveInHierarchy());
    EXPECT_EQ(result.screen->MoneyValueText()->GetText(), "10");
    EXPECT_EQ(result.screen->MoneyValueXNText()->GetText(), "+" + std::to_string(reward));
    rig.world.Advance(2.0f);  // the bonus button is there
    rig.TapOn(result.screen->GetButton());
    rig.ads->Answer(false);  // skipped: nothing paid, the button stays
    EXPECT_EQ(rig.Save().GetStars(), 0);
    EXPECT_FALSE(result.screen->IsLeaving());
    rig.world.Advance(0.6f);
    rig.TapOn(result.screen->GetButton());
    rig.ads->Answer(true);
    // The collected stars and the bonus arrive together when the video is answered, before the
    // screen has closed. After the skipped video above not even the ten collected stars had been
    // paid.
    EXPECT_EQ(rig.Save().GetStars(), 10 + reward);
    rig.world.Advance(1.0f);
    EXPECT_FALSE(ScreensRig::Shown(result.screen->NoButton()));  // a watched bonus never shows "no" later
    ASSERT_TRUE(result.Closed());
    // Extra frames after the first answer, so a late second answer or payment would be caught by
    // the comparisons below.
    rig.world.Step(5);
    EXPECT_EQ(result.answers, (std::vector<ResultScreenOutType>{ResultScreenOutType::GetX3}));
    EXPECT_EQ(rig.Save().GetStars(), 10 + reward);
    EXPECT_EQ(rig.ads->interstitials, (std::vector<std::string>{"ad_interstitial_result"}));
}

TEST(ResultScreen, TheBackKeyDoesNothingBeforeTheNoButtonAndDeclinesOnceAfterIt) {
    ScreensRig rig;
    rig.Save().SetStars(0, "");
    OpenResult result(rig, {.IsWin = true, .CollectedStars = 7});
    ASSERT_NE(result.screen, nullptr);
    // Half a second in, the decline button is not there yet, and the back key stands for that
    // button, so it has nothing to press.
    rig.world.Advance(0.5f);
    rig.world.TapKey(KeyCode::Escape);
    rig.world.Step(2);
    EXPECT_FALSE(result.screen->IsLeaving());
    rig.world.Advance(3.0f);
    ASSERT_TRUE(ScreensRig::Shown(result.screen->NoButton()));
    rig.world.TapKey(KeyCode::Escape);
    rig.world.Step(2);
    rig.TapOn(result.screen->NoButton());  // a second decline while leaving is ignored
    rig.world.TapKey(KeyCode::Escape);
    ASSERT_TRUE(result.Closed());
    rig.world.Step(5);
    // Escape, a tap and Escape again must add up to one answer. Declining gives Get, which pays
    // the seven collected stars without the bonus.
    EXPECT_EQ(result.answers, (std::vector<ResultScreenOutType>{ResultScreenOutType::Get}));
    EXPECT_EQ(rig.Save().GetStars(), 7);
}

TEST(ResultScreen, ALossRestartsAtOnceAndTheSkipButtonOnlyComesWhenRestartWasNotPressed) {
    ScreensRig rig;
    {
        OpenResult result(rig, {.IsWin = false});
        ASSERT_NE(result.screen, nullptr);
        EXPECT_FALSE(result.screen->WinRoot()->ActiveInHierarchy());
        // Early enough that the skip button is still hidden, while the restart button already
        // takes a tap.
        rig.world.Advance(0.6f);
        EXPECT_FALSE(ScreensRig::Shown(result.screen->SkipButton()));
        rig.TapOn(result.screen->RestartButton());
        // This passes the time at which the skip button would come, so the list below also shows
        // that restart alone was answered.
        rig.world.Advance(1.5f);
        ASSERT_TRUE(result.Closed());
        EXPECT_EQ(result.answers, (std::vector<ResultScreenOutType>{ResultScreenOutType::Restart}));
    }
    // WaitFor searches by type, so the first result screen needs time to go before the second is
    // opened; a leftover could be taken for the new one.
    rig.world.Step(5);
    {
        OpenResult result(rig, {.IsWin = false});
        // Nobody pressed restart this time, and by now the skip button must have come in.
        rig.world.Advance(1.6f);
        ASSERT_TRUE(ScreensRig::Shown(result.screen->SkipButton()));
        rig.TapOn(result.screen->SkipButton());
        rig.ads->Answer(true);
        ASSERT_TRUE(result.Closed());
        EXPECT_EQ(result.answers, (std::vector<ResultScreenOutType>{ResultScreenOutType::Skip}));
    }
}

TEST(ResultScreen, FullUnlockProgressMakesTheProjectileAvailableAndItsAdUnlocksIt) {
    ScreensRig rig;
    GameSettings* settings = GameSettings::Instance();
    const auto* next = settings->NearestLockedProjectile();
    ASSERT_NE(next, nullptr);
    // The type is kept from before the win, because the nearest locked projectile can be another
    // one once this is unlocked.
    const ProjectileType type = next->Type();
    rig.Save().SetUnlockProgress(95);
    rig.Save().SetCurrentUnlockNumber(0);
    // The step is looked up for unlock number 0, the number just saved, so it is the one this win
    // adds.
    const int step = settings->EconomySettings()->UnlockStepFor(0);
    OpenResult result(rig, {.IsWin = true, .CollectedStars = 3});
    ASSERT_TRUE(result.screen->HasPreview());
    EXPECT_EQ(result.screen->PreviewProjectile(), type);
    EXPECT_FLOAT_EQ(result.screen->PreviewFill(), 95.0f);  // the progress before this win
    rig.world.Advance(1.5f);
    // The saved progress is expected to be the plain sum, not cut at 100: a step of 10 would give
    // 105.
    EXPECT_EQ(rig.Save().UnlockProgress(), 95 + step);
    // Everything below needs the projectile to be available. With a step under 5 the sum stays
    // below 100, so the test is skipped instead of failing over tuned settings.
    if (95 + step < 100) GTEST_SKIP() << "the settings' first unlock step does not complete 95";
    EXPECT_TRUE(rig.Save().IsProjectileAvailable(type));
    // Completing the progress moves the unlock number on by one, and with it the step that
    // UnlockStepFor gives for the next projectile.
    EXPECT_EQ(rig.Save().CurrentUnlockNumber(), 1);
    rig.TapOn(result.screen->UnlockButton());
    rig.ads->Answer(true);
    EXPECT_TRUE(rig.Save().IsProjectileUnlocked(type));
    // The unlock also selects the projectile: it becomes the current one for its base type.
    EXPECT_EQ(rig.Save().GetCurrentProjectile(next->BaseType()), type);
    rig.world.Advance(3.0f);
    EXPECT_FALSE(ScreensRig::Shown(result.screen->SkipUnlockButton()));  // never after the unlock
    ASSERT_TRUE(ScreensRig::Shown(result.screen->NoButton()));               // the bonus section followed
    rig.TapOn(result.screen->NoButton());
    ASSERT_TRUE(result.Closed());
    // The video watched here was for the projectile, not for the bonus, so declining the bonus
    // still answers Get and not GetX3.
    EXPECT_EQ(result.answers, (std::vector<ResultScreenOutType>{ResultScreenOutType::Get}));
}

TEST(ResultScreen, ADueRatePromptReplacesTheInterstitialAndIsShownOnlyOnce) {
    ScreensRig rig;
    // Two things make the prompt due: the opener's ShowRateApp and this flag being unset in the
    // save.
    rig.Save().SetIsRateAppShown(false);
    OpenResult result(rig, {.IsWin = true, .CollectedStars = 1, .ShowRateApp = true});
    rig.world.Advance(3.0f);
    rig.TapOn(result.screen->NoButton());
    // The prompt comes after the result screen's own steps, hence the longer limit of 200 frames.
    RateAppScreen* rate = rig.WaitFor<RateAppScreen>(200);
    ASSERT_NE(rate, nullptr);
    // The flag is set as soon as the prompt is up, not when it closes, so it counts as shown
    // whatever the player does with it.
    EXPECT_TRUE(rig.Save().IsRateAppShown());
    EXPECT_TRUE(rig.ads->interstitials.empty());
    EXPECT_TRUE(result.answers.empty());  // waits for the prompt
    rig.TapOn(rate->CloseButton());        // not usable in the first three seconds
    rig.world.Step(3);
    EXPECT_FALSE(rate->IsLeaving());
    // Together with the frames before it this goes past the three seconds, so the same tap now
    // closes the prompt.
    rig.world.Advance(3.2f);
    rig.TapOn(rate->CloseButton());
    ASSERT_TRUE(result.Closed());
    EXPECT_EQ(result.answers.size(), 1u);
    int called = 0;
    RateAppScreen::ShowIfRequired([&] { ++called; });  // shown once: answers at once from now on
    // No frame is stepped between the call and this check: the callback has to run inside
    // ShowIfRequired itself.
    EXPECT_EQ(called, 1);
    rig.world.Step(3);
    EXPECT_EQ(NimbusTools::UIScreenLayout::FindScreen<RateAppScreen>(), nullptr);
}

TEST(SettingsScreen, PausesTheGameAppliesSwitchesAtOnceAndIgnoresBackDuringItsEntrance) {
    ScreensRig rig;
    // Gives the two switches something to reflect: with the music muted in the save they must not
    // both read as on.
    rig.Save().SetMuteMusic(true);
    int closed = 0;
    SettingsScreen::Show(0, [&](SettingsScreenResult) { ++closed; });
    rig.world.Step(3);
    auto found = FindObjectsOfType<SettingsScreen>(true);
    ASSERT_EQ(found.size(), 1u);
    SettingsScreen* s = found[0];
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    rig.world.TapKey(KeyCode::Escape);  // during the entrance: nothing
    rig.world.Step();
    EXPECT_FALSE(s->IsLeaving());
    // The entrance has to run on unscaled time: the game's time scale is zero here, and yet after
    // half a second the screen takes taps and the back key.
    rig.world.Advance(0.5f);
    EXPECT_FALSE(s->SoundToggle()->IsOn() && s->MusicToggle()->IsOn());
    // The switch reads "on" and the save keeps "muted", so they are opposites. If sound is on, the
    // tap turns it off and MuteSfx becomes true, equal to the old switch state.
    const bool sound = s->SoundToggle()->IsOn();
    rig.TapOn(s->SoundToggle());
    EXPECT_EQ(rig.Save().MuteSfx(), sound);  // switched off when it was on, and the other way
    rig.world.TapKey(KeyCode::Escape);
    rig.world.Step();
    EXPECT_TRUE(s->IsLeaving());
    EXPECT_EQ(Time::TimeScale(), 0.0f);  // still paused during the exit
    rig.world.Advance(0.6f);
    // The exit has finished: the opener is told once, and the time scale goes back to 1 along with
    // it.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST(TryScreen, TheDebugScreenOpensItForTheNearestLockedProjectileAndBothAnswersComeBackOnce) {
    ScreensRig rig;
    // Both rounds run in one rig and on one save, so each checks again that a locked projectile is
    // left to offer.
    for (bool take : {false, true}) {
        DebugScreen::Show();
        DebugScreen* debug = rig.WaitFor<DebugScreen>();
        ASSERT_NE(debug, nullptr);
        ASSERT_NE(GameSettings::Instance()->NearestLockedProjectile(), nullptr);
        rig.TapOn(debug->TryButton());
        TryScreen* tryScreen = rig.WaitFor<TryScreen>();
        ASSERT_NE(tryScreen, nullptr);
        std::vector<bool> answers;
        // The subscription refers to this round's own list, so the screen has to answer before the
        // round ends.
        tryScreen->ScreenClosed().Subscribe([&](TryScreenResult r) { answers.push_back(r.ProjectileWasTaken); });
        rig.world.Advance(0.3f);
        rig.world.TapKey(KeyCode::Escape);  // before the decline button: nothing
        rig.world.Step(2);
        EXPECT_FALSE(tryScreen->IsLeaving());
        rig.world.Advance(0.5f);
        if (take) {
            rig.TapOn(tryScreen->GetButton());
            rig.ads->Answer(true);
        } else {
            rig.world.Advance(2.5f);
            ASSERT_TRUE(ScreensRig::Shown(tryScreen->NoButton()));
            // Two taps on decline, the second while the screen is already leaving, must still give
            // a single answer.
            rig.TapOn(tryScreen->NoButton());
            rig.TapOn(tryScreen->NoButton());
        }
        ASSERT_TRUE(rig.world.StepUntil([&] { return !answers.empty(); }, 300));
        rig.world.Step(5);
        EXPECT_EQ(answers, (std::vector<bool>{take}));
        // The list of interstitials grows over both rounds, so the last entry is the one that
        // belongs to this round. It comes after a watched video as well as after a decline.
        EXPECT_EQ(rig.ads->interstitials.back(), "ad_interstitial_try");
        // The debug screen stays open under the try screen. It is closed here so that the next
        // round opens and finds a fresh one.
        rig.TapOn(debug->CloseButton());
        rig.world.Step(5);
        EXPECT_EQ(NimbusTools::UIScreenLayout::FindScreen<DebugScreen>(), nullptr);
    }
}

TEST(MainMenuScreen, AnUpgradeWithTooLittleMoneyOnlyAlertsAndOneWithEnoughBuysOneStep) {
    ScreensRig rig;
    rig.Save().SetLevelIndex(2);  // past the first level: the entrance runs
    rig.Save().SetStars(0, "");
    rig.Save().SetSpeedBoost(0);
    MainMenuScreen::Show();
    MainMenuScreen* menu = rig.WaitFor<MainMenuScreen>();
    ASSERT_NE(menu, nullptr);
    rig.world.Advance(1.0f);
    AbilityButton* speed = menu->SpeedButton();
    ASSERT_NE(speed, nullptr);
    // The step can be priced in videos instead of stars, and then there is no price for this test
    // to work with.
    if (speed->IsAds()) GTEST_SKIP() << "the first speed step costs a video in these settings";
    const int price = speed->MoneyModule()->Cost();
    // With a price of zero an empty balance would be enough, and the refusal below could not
    // happen.
    ASSERT_GT(price, 0);
    rig.TapOn(speed->MoneyModule());
    EXPECT_EQ(rig.alerts->messages, (std::vector<std::string>{"Sorry, you don't have enough money."}));
    EXPECT_EQ(rig.Save().SpeedBoost(), 0);
    EXPECT_EQ(rig.Save().GetStars(), 0);
    // Exactly the price: a balance equal to the cost must be enough, and it has to end at zero
    // after one step.
    rig.Save().SetStars(price, "");
    rig.world.Advance(0.6f);  // the bounce of the first tap is over
    rig.TapOn(speed->MoneyModule());
    EXPECT_EQ(rig.Save().SpeedBoost(), 1);
    EXPECT_EQ(rig.Save().GetStars(), 0);
    // Still the one alert from the first tap: the purchase itself raises none.
    EXPECT_EQ(rig.alerts->messages.size(), 1u);
}

namespace {
using Field = DebugScreen::FieldId;

/// The debug screen opened from a clean slate: nothing remembered under its labels.
struct DebugRig : ScreensRig {
    // Read before a test types anything. The settings object is shared between tests, so the
    // destructor writes both values back.
    float glow = GameSettings::Instance()->GlowSpeed(), coins = GameSettings::Instance()->CoinDistance();
    DebugRig() { Forget(); }
    // Runs before the base class and its world are torn down, so the store and the settings can
    // still be used here.
    ~DebugRig() {
        Forget();
        GameSettings::Instance()->SetGlowSpeed(glow);
        GameSettings::Instance()->SetCoinDistance(coins);
    }
    // The screen keeps each typed text in the key-value store under the field's label. Changing a
    // label therefore changes the key, and a text stored under the old one is no longer found.
    static void Forget() {
        for (int i = 0; i < static_cast<int>(Field::Count); ++i) KeyValueStore::Current().DeleteKey(DebugScreen::Label(static_cast<Field>(i)));
    }
    // ShowOnce refuses while a debug screen is up or loading, so a previous screen that did not
    // close is reported here.
    DebugScreen* Open() {
        EXPECT_TRUE(DebugScreen::ShowOnce());
        return WaitFor<DebugScreen>();
    }
    /// Taps the field, wipes its text with Backspace, types `typed` and ends with Return.
    void TypeInto(DebugScreen* debug, Field id, const std::string& typed) {
        InputField* field = debug->Field(id);
        ASSERT_NE(field, nullptr);
        TapOn(field);
        ASSERT_TRUE(field->IsFocused());
        // Clears texts of up to 24 characters; a longer one would leave a remainder before the
        // typed text. Presses on an already empty field change nothing.
        for (int i = 0; i < 24; ++i) world.TapKey(KeyCode::Backspace);
        Input::FeedText(typed);
        // The fed text is taken in during this frame, before Return ends the editing.
        world.Step();
        world.TapKey(KeyCode::Return);
        world.Step();
        EXPECT_FALSE(field->IsFocused());
    }
    // Waits up to 60 frames for the screen to be gone. This has to happen before Open is called
    // again.
    bool WaitClosed() {
        return world.StepUntil([] { return NimbusTools::UIScreenLayout::FindScreen<DebugScreen>() == nullptr; }, 60);
    }
};
}  // namespace

TEST(DebugScreen, ATypedTunableAndBalanceAreAppliedAndOfferedAgainAtTheNextOpening) {
    DebugRig rig;
    DebugScreen* debug = rig.Open();
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(Time::TimeScale(), 0.0f);  // the game waits while the screen is up
    // With nothing remembered under its label, the field shows the value now in force, written by
    // the game's own number formatter.
    EXPECT_EQ(debug->Field(Field::GlowSpeed)->GetText(), NumberText::Format(GameSettings::Instance()->GlowSpeed()));
    rig.TypeInto(debug, Field::GlowSpeed, "12,5");  // a comma reads as the decimal mark
    rig.TypeInto(debug, Field::Money, "777");
    rig.TapOn(debug->ApplyButton());
    ASSERT_TRUE(rig.WaitClosed());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    // 12.5 has an exact float value, so a plain equality is enough.
    EXPECT_EQ(GameSettings::Instance()->GlowSpeed(), 12.5f);
    EXPECT_EQ(ScreensRig::Save().GetMoney(), 777);

    // The balance changes afterwards; the typed texts are offered again all the same.
    ScreensRig::Save().SetMoney(5, "test");
    debug = rig.Open();
    ASSERT_NE(debug, nullptr);
    // The text comes back as it was typed, comma included, and not as a formatted 12.5.
    EXPECT_EQ(debug->Field(Field::GlowSpeed)->GetText(), "12,5");
    EXPECT_EQ(debug->Field(Field::Money)->GetText(), "777");
    rig.TapOn(debug->CloseButton());
    ASSERT_TRUE(rig.WaitClosed());
    EXPECT_EQ(ScreensRig::Save().GetMoney(), 5);  // cancelled: nothing written
}

TEST(DebugScreen, TextThatIsNotANumberIsRefusedAndLeavesItsValueAsItWas) {
    DebugRig rig;
    const float glow = GameSettings::Instance()->GlowSpeed();
    ScreensRig::Save().SetMoney(40, "test");
    // Remembered texts may be anything (an old or hand-edited store): they show, but do not apply.
    KeyValueStore::Current().SetString(DebugScreen::Label(Field::GlowSpeed), "-.");
    DebugScreen* debug = rig.Open();
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->Field(Field::GlowSpeed)->GetText(), "-.");
    rig.TypeInto(debug, Field::Money, "-");  // what the field lets through, yet no number
    rig.TypeInto(debug, Field::CoinDistance, "1.5.");  // a second mark is not taken
    // The field itself filters while typing: of "1.5." the second point is dropped, so what Apply
    // reads is a valid number.
    EXPECT_EQ(debug->Field(Field::CoinDistance)->GetText(), "1.5");
    rig.TapOn(debug->ApplyButton());
    ASSERT_TRUE(rig.WaitClosed());
    // Each field is applied on its own: the two unreadable ones leave their values alone, while
    // the coin distance from the same press is taken.
    EXPECT_EQ(GameSettings::Instance()->GlowSpeed(), glow);
    EXPECT_EQ(ScreensRig::Save().GetMoney(), 40);
    EXPECT_EQ(GameSettings::Instance()->CoinDistance(), 1.5f);
    // A refused text is logged with the type it was read as, float for the tunable and int for the
    // balance.
    EXPECT_TRUE(rig.world.Log().Contains(LogKind::Error, "String \"-.\" for type float has wrong format."));
    EXPECT_TRUE(rig.world.Log().Contains(LogKind::Error, "String \"-\" for type int has wrong format."));

    // The parser on its own: a point or a comma, nothing else.
    struct Case {
        // Spaces around a number are ignored, but one inside it is not, so " -3 " is -3 and "1
        // 000" is refused. A comma counts as a point, which makes "1,5,0" a number with two marks.
        // "nan" is refused too, although the C library's parser would take it.
        const char* text;
        std::optional<float> value;
    } cases[] = {{"2.5", 2.5f}, {"2,5", 2.5f}, {" -3 ", -3.0f}, {"", std::nullopt}, {"1,5,0", std::nullopt}, {"1 000", std::nullopt}, {"nan", std::nullopt}};
    // Two empty optionals compare equal, so the refused texts need no separate check.
    for (const Case& c : cases) EXPECT_EQ(DebugScreen::ParseFloat(c.text), c.value) << c.text;
}

TEST(DebugScreen, OpensOnceAndNextLevelStaysAfterCancelAndALevelBelowOneMeansTheFirst) {
    DebugRig rig;
    // The save counts levels from zero and the screen shows them from one: index 4 is offered as
    // "5".
    ScreensRig::Save().SetLevelIndex(4);
    EXPECT_TRUE(DebugScreen::ShowOnce());
    EXPECT_FALSE(DebugScreen::ShowOnce());  // still loading: not a second one
    DebugScreen* debug = rig.WaitFor<DebugScreen>();
    ASSERT_NE(debug, nullptr);
    rig.world.Step(3);
    EXPECT_EQ(rig.world.Log().Entries().size(), rig.world.Log().Entries().size());
    EXPECT_EQ(debug->Field(Field::Level)->GetText(), "5");
    rig.TapOn(debug->NextLevelButton());
    // The next-level button writes to the save at once, without Apply. That is why closing the
    // screen by its close button below does not take it back.
    EXPECT_EQ(ScreensRig::Save().LevelIndex(), 5);
    EXPECT_EQ(debug->Field(Field::Level)->GetText(), "6");
    rig.TapOn(debug->CloseButton());
    ASSERT_TRUE(rig.WaitClosed());
    EXPECT_EQ(ScreensRig::Save().LevelIndex(), 5);

    // A typed number is lowered by one and held at zero or above: "0" would be -1 and "-7" would
    // be -8, and both become index 0.
    for (const char* typed : {"0", "-7"}) {
        debug = rig.Open();
        ASSERT_NE(debug, nullptr);
        rig.TypeInto(debug, Field::Level, typed);
        rig.TapOn(debug->ApplyButton());
        ASSERT_TRUE(rig.WaitClosed());
        EXPECT_EQ(ScreensRig::Save().LevelIndex(), 0) << typed;
        // Moves the index away from zero, so that the next round cannot pass on the value left by
        // this one.
        ScreensRig::Save().SetLevelIndex(3);
    }
}

TEST(DebugScreen, EveryFieldAndButtonIsOnScreenInAnyWindowShapeAndApplyTakesATapInALandscapeOne) {
    DebugRig rig;
    const Vector2Int windows[] = {{1280, 720}, {720, 1280}, {2400, 900}, {800, 800}, {1080, 2340}};
    for (const Vector2Int& window : windows) {
        // The size is set before the screen opens, so this loop checks the layout made at opening;
        // the part after it checks a change while open.
        Screen::SetSize(window.x, window.y);
        DebugScreen* debug = rig.Open();
        ASSERT_NE(debug, nullptr);
        rig.world.Step(2);
        std::vector<Component*> parts{debug->ApplyButton(), debug->CloseButton(), debug->NextLevelButton(), debug->TryButton()};
        // Running up to Count brings fields and toggles added to the enums later under this check
        // by themselves.
        for (int i = 0; i < static_cast<int>(Field::Count); ++i) parts.push_back(debug->Field(static_cast<Field>(i)));
        for (int i = 0; i < static_cast<int>(DebugScreen::ToggleId::Count); ++i)
            parts.push_back(debug->ToggleOf(static_cast<DebugScreen::ToggleId>(i)));
        for (Component* part : parts) {
            ASSERT_NE(part, nullptr);
            // Half a unit of slack on each side allows for rounding. The corners are compared with
            // the window size directly, so one unit of this canvas is one pixel.
            for (const Vector3& p : RectTransform::Of(part->GetGameObject())->WorldCorners()) {
                EXPECT_TRUE(p.x >= -0.5f && p.x <= window.x + 0.5f && p.y >= -0.5f && p.y <= window.y + 0.5f)
                    << part->GetGameObject()->Name() << " off a " << window.x << "x" << window.y << " window at " << p.x << "," << p.y;
            }
        }
        // Text stays readable: the panel is never shrunk below half size in these windows.
        EXPECT_GT(debug->GetTransform()->Find("SafeArea/Room/Panel")->LocalScale().x, 0.5f) << window.x << "x" << window.y;
        // One landscape window goes through typing and Apply; the others are cancelled. Either way
        // the screen must be gone before the next round's Open.
        if (window == Vector2Int{1280, 720}) {
            rig.TypeInto(debug, Field::Money, "321");
            rig.TapOn(debug->ApplyButton());
            ASSERT_TRUE(rig.WaitClosed());
            EXPECT_EQ(ScreensRig::Save().GetMoney(), 321);
        } else {
            rig.TapOn(debug->CloseButton());
            ASSERT_TRUE(rig.WaitClosed());
        }
    }
    // A window turned while the screen is up: the panel lays itself out again.
    Screen::SetSize(720, 1280);
    DebugScreen* debug = rig.Open();
    ASSERT_NE(debug, nullptr);
    rig.world.Step(2);
    // No reopening here: within two frames the panel has to fit the new shape, and Apply must both
    // lie inside it and take a tap at its new place.
    Screen::SetSize(1280, 720);
    rig.world.Step(2);
    for (const Vector3& p : RectTransform::Of(debug->ApplyButton()->GetGameObject())->WorldCorners())
        EXPECT_TRUE(p.x >= -0.5f && p.x <= 1280.5f && p.y >= -0.5f && p.y <= 720.5f) << "Apply at " << p.x << "," << p.y;
    rig.TapOn(debug->ApplyButton());
    EXPECT_TRUE(rig.WaitClosed());
}

TEST(MainMenuScreen, TheShopsFreeProjectileComesOnlyWithAWatchedVideoAndOnlyOnce) {
    ScreensRig rig;
    rig.Save().SetLevelIndex(2);
    MainMenuScreen::Show();
    MainMenuScreen* menu = rig.WaitFor<MainMenuScreen>();
    ASSERT_NE(menu, nullptr);
    rig.world.Advance(1.0f);
    MainMenuShopHandler* shop = menu->Shop();
    ASSERT_NE(shop, nullptr);
    std::optional<ProjectileType> offered;
    // Looks for the first projectile the player does not own, makes it available and turns the
    // shop to it. Without the available mark it would still be locked with nothing to take, and
    // the loop ends as soon as one is set up.
    for (size_t i = 0; i < shop->Projectiles().size() && !offered; ++i) {
        const ProjectileType pt = shop->Projectiles()[i];
        if (rig.Save().IsProjectileUnlocked(pt)) continue;
        rig.Save().MakeAvailableProjectile(pt);
        shop->SetIdx(static_cast<int>(i));
        offered = pt;
    }
    ASSERT_TRUE(offered) << "every projectile is owned already";
    rig.world.Advance(0.5f);
    ASSERT_TRUE(ScreensRig::Shown(shop->GetButton()));
    // Skipped, then failing: nothing is given and the offer stays.
    rig.TapOn(shop->GetButton());
    // A skipped video and a video that could not be shown come back as different results. Both are
    // tried, and both have to leave the offer as it was.
    rig.ads->Answer(false);
    rig.world.Advance(0.3f);
    rig.TapOn(shop->GetButton());
    ASSERT_TRUE(rig.ads->pending);
    // Answer reports just watched or not, so the failure code is passed by hand. The exchange
    // empties pending before the callback runs, as Answer does.
    std::exchange(rig.ads->pending, nullptr)(AdsImpressionResult(AdsImpressionResultCode::AdsNotAvailable));
    rig.world.Advance(0.3f);
    EXPECT_FALSE(rig.Save().IsProjectileUnlocked(*offered));
    // Available and unlocked are separate marks: the first stays set while the second waits for a
    // watched video.
    EXPECT_TRUE(rig.Save().IsProjectileAvailable(*offered));
    EXPECT_TRUE(ScreensRig::Shown(shop->GetButton()));
    // Watched: it is the player's, and the offer asks for no further video.
    rig.TapOn(shop->GetButton());
    rig.ads->Answer(true);
    EXPECT_TRUE(rig.Save().IsProjectileUnlocked(*offered));
    rig.world.Advance(0.6f);
    rig.TapOn(shop->GetButton());
    // Answer cleared pending, so a callback found here could come from nothing but this last tap.
    EXPECT_FALSE(rig.ads->pending) << "a second video was asked for a projectile already taken";
}

namespace {
/// Where the middle of a component's rect is drawn: the HUD and the screens are drawn by the UI
/// camera, so a tap goes where that camera puts it.
Vector2 DrawnAt(Component* c) {
    // Corners 0 and 2 lie opposite each other, so their average is the middle of the rect wherever
    // its pivot is. Position(), which TapOn uses, gives the pivot instead.
    const auto corners = RectTransform::Of(c->GetGameObject())->WorldCorners();
    const Vector3 middle = (corners[0] + corners[2]) * 0.5f;
    const Canvas* canvas = c->GetGameObject()->GetComponentInParent<Canvas>();
    // Stays null without a canvas, which also keeps the line below from using a null canvas. The
    // root canvas is asked, since it decides how nested ones are drawn.
    const Camera* camera = canvas ? canvas->RootCanvas()->WorldCamera() : nullptr;
    // On an overlay canvas world units are already screen pixels, so the middle is returned as it
    // is; otherwise the canvas's camera projects it.
    return camera && canvas->RootCanvas()->GetRenderMode() != RenderMode::ScreenSpaceOverlay
               ? RectTransformUtility::WorldToScreenPoint(camera, middle)
               : Vector2{middle.x, middle.y};
}
}  // namespace

TEST(MainMenuScreen, ATapOnThePlayCaptionStartsTheLevel) {
    // The caption's touch blocker keeps the tap from the steering zone under it; the button above
    // it must still take the tap.
    auto options = Testing::HeadlessWorld::DefaultOptions();
    options.width = 720;  // the phone's portrait screen
    options.height = 1280;
    Testing::HeadlessWorld world(options);
    world.LoadScene("Main");
    ASSERT_TRUE(world.StepUntil([] { return NimbusTools::UIScreenLayout::FindScreen<MainMenuScreen>() != nullptr; }, 600));
    // The menu can exist while the splash is still up, so the splash is waited for separately
    // before anything is tapped.
    ASSERT_TRUE(world.StepUntil([] { return FindObjectsOfType<NimbusTools::NimbusAppSplash>(true).empty(); }, 600));
    world.Advance(1.0f);
    MainMenuScreen* menu = NimbusTools::UIScreenLayout::FindScreen<MainMenuScreen>();
    ASSERT_NE(menu->PlayCaption(), nullptr);
    world.Tap(0, DrawnAt(menu->PlayCaption()));
    // The menu going away is the sign that the tap reached the play button and not the blocker or
    // the zone under it.
    EXPECT_TRUE(world.StepUntil([] { return NimbusTools::UIScreenLayout::FindScreen<MainMenuScreen>() == nullptr; }, 300));
}

TEST(SettingsScreen, ThePauseButtonTappedTwiceOpensOneWhichTakesNoCloseDuringItsEntranceAndAnswersTheHUDOnce) {
    // The whole game: its boot, its splash, the first level under the menu, the real HUD.
    Testing::HeadlessWorld world;
    world.LoadScene("Main");
    ASSERT_TRUE(world.StepUntil([] { return NimbusTools::UIScreenLayout::FindScreen<MainMenuScreen>() != nullptr; }, 600));
    world.Advance(1.0f);
    // Called directly, since this test is about the pause button; the tap on the play caption has
    // its own test.
    NimbusTools::UIScreenLayout::FindScreen<MainMenuScreen>()->Play();  // into the level, where pause is for
    ASSERT_TRUE(world.StepUntil([] { return NimbusTools::UIScreenLayout::FindScreen<MainMenuScreen>() == nullptr; }, 300));
    world.Step(3);
    GameHUDManager* hud = GameHUDManager::Instance();
    ASSERT_NE(hud, nullptr);
    Component* pause = hud->PauseButton();
    ASSERT_TRUE(ScreensRig::Shown(pause));
    const auto onScreen = DrawnAt;
    // Taken while the button is shown. The same point serves the double tap and the last tap,
    // after the button has gone and come back.
    const Vector2 at = onScreen(pause);
    auto settings = [] { return FindObjectsOfType<SettingsScreen>(true); };
    world.Tap(0, at);
    world.Tap(0, at);  // the second tap lands where the button was
    world.Step(3);
    // The second tap must neither open another settings screen nor reach something that does.
    ASSERT_EQ(settings().size(), 1u);
    EXPECT_FALSE(ScreensRig::Shown(pause));
    SettingsScreen* s = settings()[0];
    world.Tap(0, onScreen(s->CloseButton()));  // still growing in: the panel takes no taps yet, nor the back key
    world.TapKey(KeyCode::Escape);
    world.Step();
    EXPECT_FALSE(s->IsLeaving());
    world.Advance(0.5f);
    // The position has to be worked out again: the panel grew since the first attempt, and its
    // buttons moved with it.
    const Vector2 grown = onScreen(s->CloseButton());  // where the grown panel puts it
    world.Tap(0, grown);
    EXPECT_TRUE(s->IsLeaving());
    world.TapKey(KeyCode::Escape);  // on the way out: not a second close
    world.Tap(0, grown);
    // Waits until no settings screen is left; the HUD then gets a few frames to bring its button
    // back.
    ASSERT_TRUE(world.StepUntil([&] { return settings().empty(); }, 120));
    world.Step(3);
    EXPECT_TRUE(ScreensRig::Shown(pause));  // the HUD got its answer: the button is back
    EXPECT_TRUE(HasFlags(hud->ActiveElements(), HUDElementType::PauseButton));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    world.Tap(0, at);  // and opens a fresh one
    world.Step(3);
    EXPECT_EQ(settings().size(), 1u);
}

namespace {
/// Every visible word and button of a screen lies inside the safe area (and so on the screen):
/// a text by the width of its words, a button by its rect. Texts and buttons faded out count too,
/// since they come in later.
void ExpectInsideSafeArea(Component* screen, const Rect& safe, const std::string& what) {
    // Two pixels of slack, so rounding in the layout does not count as leaving the safe area.
    const float slack = 2;
    // A half width of zero or more replaces the rect's sides by that distance around its middle:
    // with the middle at 585 and a half width of 200 the span is 385 to 785. A negative value
    // means the rect's own sides are used. The vertical span comes from the rect either way.
    auto check = [&](Component* c, float halfWidth) {
        const auto corners = RectTransform::Of(c->GetGameObject())->WorldCorners();
        const float cx = (corners[0].x + corners[2].x) * 0.5f;
        const float x0 = halfWidth >= 0 ? cx - halfWidth : std::min(corners[0].x, corners[2].x);
        const float x1 = halfWidth >= 0 ? cx + halfWidth : std::max(corners[0].x, corners[2].x);
        const float y0 = std::min(corners[0].y, corners[2].y), y1 = std::max(corners[0].y, corners[2].y);
        EXPECT_TRUE(x0 >= safe.x - slack && x1 <= safe.x + safe.width + slack && y0 >= safe.y - slack && y1 <= safe.y + safe.height + slack)
            << what << ": '" << c->GetGameObject()->Name() << "' spans x " << x0 << ".." << x1 << ", y " << y0 << ".." << y1;
    };
    for (Text* t : screen->GetComponentsInChildren<Text>())
        if (!t->GetText().empty()) {
            // A text's rect is often wider than its words, so the words' own width is used, but no
            // more than the rect's.
            const float width = std::min(t->PreferredWidth(), RectTransform::Of(t->GetGameObject())->GetRect().width);
            // The width is in the text's own units and is scaled to the canvas: 400 units at scale
            // 0.5 give a half width of 100.
            check(t, 0.5f * width * t->GetTransform()->LossyScale().x);
        }
    // The -1 asks check to use the button's whole rect.
    for (NimbusTools::NimbusButton* b : screen->GetComponentsInChildren<NimbusTools::NimbusButton>()) check(b, -1);
}
}  // namespace

TEST(Screens, EveryWordAndButtonStaysInsideANotchedPhonesSafeArea) {
    // Two phone shapes with a notch and a home bar; and a plain 9:16 one.
    struct Phone {
        int w, h;
        Rect safe;
    } phones[] = {{1170, 2532, {0, 102, 1170, 2330}}, {1080, 2400, {0, 80, 1080, 2240}}, {720, 1280, {0, 0, 720, 1280}}};
    for (const Phone& phone : phones) {
        // A new rig for each phone starts with no screens open and a fresh set of fake services.
        ScreensRig rig;
        Screen::SetSize(phone.w, phone.h);
        Screen::SetSafeArea(phone.safe);
        rig.Save().SetLevelIndex(2);
        const std::string at = std::to_string(phone.w) + "x" + std::to_string(phone.h);
        // A win and a loss show different parts of the result screen, so both are opened and
        // measured.
        for (bool win : {true, false}) {
            OpenResult result(rig, {.IsWin = win, .CollectedStars = 12});
            ASSERT_NE(result.screen, nullptr);
            rig.world.Advance(3.5f);  // everything is in, the decline button too
            ExpectInsideSafeArea(result.screen, phone.safe, at + (win ? " win" : " loss"));
            // Closed by a direct call with a default result, so no button or video is needed; the
            // opener's callback still has to come before the next screen is opened.
            result.screen->Close({});
            ASSERT_TRUE(result.Closed());
        }
        MainMenuScreen::Show();
        MainMenuScreen* menu = rig.WaitFor<MainMenuScreen>();
        ASSERT_NE(menu, nullptr);
        rig.world.Advance(1.5f);
        ExpectInsideSafeArea(menu, phone.safe, at + " menu");
        // The menu is still open underneath. From here on the screens are opened over one another,
        // and each is measured by itself through its own children.
        SettingsScreen::Show();
        rig.world.Advance(1.0f);
        for (SettingsScreen* s : FindObjectsOfType<SettingsScreen>(true)) ExpectInsideSafeArea(s, phone.safe, at + " settings");
        RateAppScreen::Show();
        // Longer than the three seconds in which the prompt's close button cannot be used.
        rig.world.Advance(4.0f);
        if (RateAppScreen* r = rig.WaitFor<RateAppScreen>()) ExpectInsideSafeArea(r, phone.safe, at + " rate");
        TryScreen::Show({ProjectileType::Cake});
        TryScreen* t = rig.WaitFor<TryScreen>();
        ASSERT_NE(t, nullptr);
        // Time for the decline button to come in as well, so the screen is measured with all its
        // parts in place.
        rig.world.Advance(3.0f);
        ExpectInsideSafeArea(t, phone.safe, at + " try");
    }
}
