/*
 * Runs the static QuilletAds interface inside a HeadlessWorld and follows ads from the show call
 * to the answer. Frames are stepped and touches fed in, and the handler given with a request must
 * be called just once: inside the show call when nothing can be shown, otherwise when the ad ends,
 * fails, is closed or the world quits. Modes, the current ad and the history are shared static
 * state, so the tests rely on a new world to start them afresh.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/publisher/QuilletAds.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {

/// Collects every answer a show request gets, with the real time it came at.
struct Answers {
    std::vector<AdResult> results;
    std::vector<double> times;
    // The lambda keeps a pointer to this object, so an Answers must stay alive and in place until
    // its ad has answered. Taking several handlers from one object is possible; they add to the
    // same lists.
    AdClosedHandler Handler() {
        return [this](AdResult r) {
            results.push_back(r);
            times.push_back(Time::UnscaledElapsed());
        };
    }
};

// Uses the function that places the button and the current screen size, so the tests hold no pixel
// positions of their own.
Vector2 CloseButtonCenter() {
    return AdOverlay::CloseButtonRect({float(Screen::Width()), float(Screen::Height())}).Center();
}

// Any kind other than Rewarded goes to the interstitial call. Banners give no answer and are
// tested through ShowBanner instead.
void Show(AdKind kind, const std::string& placement, AdClosedHandler handler) {
    if (kind == AdKind::Rewarded)
        QuilletAds::ShowRewarded(placement, std::move(handler));
    else
        QuilletAds::ShowInterstitial(placement, std::move(handler));
}

}  // namespace

TEST(QuilletAds, EachModeEndsWithOneAnswerAtItsTimeInRealTime) {
    struct Case { AdKind kind; AdMode mode; AdResult result; double seconds; };
    // Defaults: 3 s normal, 12 s slow, failing after 1 s, skipping after 1 s; answers come at once (0 s)
    // when nothing is shown.
    const Case cases[] = {
        {AdKind::Interstitial, AdMode::Available, AdResult::Shown, 3},
        {AdKind::Rewarded, AdMode::Available, AdResult::Watched, 3},
        {AdKind::Interstitial, AdMode::Skipping, AdResult::Shown, 1},
        {AdKind::Rewarded, AdMode::Skipping, AdResult::Skipped, 1},
        {AdKind::Interstitial, AdMode::Failing, AdResult::Failed, 1},
        {AdKind::Rewarded, AdMode::Failing, AdResult::Failed, 1},
        {AdKind::Rewarded, AdMode::Slow, AdResult::Watched, 12},
        {AdKind::Interstitial, AdMode::Unavailable, AdResult::NotAvailable, 0},
        {AdKind::Rewarded, AdMode::Unavailable, AdResult::NotAvailable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Enums::ToString(c.kind)) + " " + Enums::ToString(c.mode));
        Testing::HeadlessWorld world;
        Time::SetTimeScale(0);  // a paused game (the settings screen) does not hold an ad up
        QuilletAds::SetMode(c.kind, c.mode);
        Answers answers;
        world.Step();
        // Taken from the same unscaled clock as the answer times, so the difference is real
        // seconds even with the time scale at 0.
        const double start = Time::UnscaledElapsed();
        Show(c.kind, "placement", answers.Handler());
        // Twenty seconds outlasts the longest case, the 12 s slow ad, and leaves room for a wrong
        // second answer to show up.
        world.Advance(20);
        ASSERT_EQ(answers.results.size(), 1u);
        EXPECT_EQ(answers.results[0], c.result);
        // An ad ends on a frame, so its answer can come slightly late. The tolerance is one and a
        // half frames at 60 a second, 0.025 s.
        EXPECT_NEAR(answers.times[0] - start, c.seconds, 1.5 / 60);
        EXPECT_FALSE(QuilletAds::IsShowing());
        // A size of 1 on each pass shows that a new world starts with an empty history and that a
        // request answered NotAvailable is recorded too.
        ASSERT_EQ(QuilletAds::History().size(), 1u);
        EXPECT_EQ(QuilletAds::History()[0].result, c.result);
    }
}

TEST(QuilletAds, AvailabilityFollowsKindPlacementOverridesAndNeverAnEmptyPlacement) {
    Testing::HeadlessWorld world;
    QuilletAds::SetMode(AdKind::Rewarded, AdMode::Unavailable);
    QuilletAds::SetPlacementMode("ad_rewarded_try", AdMode::Slow);
    QuilletAds::SetPlacementMode("ad_interstitial_try", AdMode::Unavailable);
    // With no override the kind's mode decides, so this placement is unavailable. The next one is
    // set to Slow, which counts as available because a slow ad is still shown.
    EXPECT_FALSE(QuilletAds::IsRewardedAvailable("ad_rewarded_skip"));
    EXPECT_TRUE(QuilletAds::IsRewardedAvailable("ad_rewarded_try"));
    EXPECT_TRUE(QuilletAds::IsInterstitialAvailable("ad_interstitial_result"));
    EXPECT_FALSE(QuilletAds::IsInterstitialAvailable("ad_interstitial_try"));
    EXPECT_FALSE(QuilletAds::IsInterstitialAvailable(""));
    Answers empty;
    QuilletAds::ShowInterstitial("", empty.Handler());
    // No step has run: the refusal reaches the handler inside the show call itself.
    EXPECT_EQ(empty.results, std::vector<AdResult>{AdResult::NotAvailable});
}

TEST(QuilletAds, ShowWhileAnotherIsOnScreenIsRefusedAtOnceAndTheFirstStillAnswersOnce) {
    Testing::HeadlessWorld world;
    Answers first, second, third;
    QuilletAds::ShowRewarded("ad_rewarded_try", first.Handler());
    // Thirty frames are half a second, well inside the 3 s ad.
    world.Step(30);
    QuilletAds::ShowInterstitial("ad_interstitial_result", second.Handler());
    QuilletAds::ShowRewarded("ad_rewarded_try", third.Handler());
    // A taken screen answers Failed, unlike a mode of Unavailable, which answers NotAvailable.
    EXPECT_EQ(second.results, std::vector<AdResult>{AdResult::Failed});
    EXPECT_EQ(third.results, std::vector<AdResult>{AdResult::Failed});
    ASSERT_NE(QuilletAds::Current(), nullptr);
    EXPECT_EQ(QuilletAds::Current()->Placement(), "ad_rewarded_try");
    // Ten more seconds would give a queued request time to run and answer again. The sizes below
    // stay at 1, so a refused request is dropped, not kept for later.
    world.Advance(10);
    EXPECT_EQ(first.results, std::vector<AdResult>{AdResult::Watched});
    EXPECT_EQ(second.results.size(), 1u);
    EXPECT_EQ(third.results.size(), 1u);
}

TEST(QuilletAds, CloseButtonTouchSkipsTheRewardAndOnlyAPressOnTheButtonCounts) {
    Testing::HeadlessWorld world;
    Answers answers;
    QuilletAds::ShowRewarded("ad_rewarded_result_xmoney", answers.Handler());
    world.Step();
    const Vector2 button = CloseButtonCenter();
    world.Tap(0, {10, 10});  // elsewhere on the ad
    world.TouchDown(1, button);  // down on the button, up off it: no press
    world.Step();
    world.TouchUp(1, {10, 10});
    world.Step();
    world.TouchDown(2, {10, 10});  // down off the button, up on it: no press either
    world.Step();
    world.TouchUp(2, button);
    world.Step();
    EXPECT_TRUE(answers.results.empty());
    // Down and up both on the button make a press, and the answer is there when Tap returns.
    world.Tap(3, button);
    EXPECT_EQ(answers.results, std::vector<AdResult>{AdResult::Skipped});
    world.Advance(5);
    EXPECT_EQ(answers.results.size(), 1u);
}

namespace {
/// A game button that asks for an ad when a finger goes down on it.
class PressToShow : public Behaviour {
public:
    Answers* answers = nullptr;
    // Acts on Began, so the ad comes up while the finger is still down and the release arrives
    // with the overlay already on screen.
    void Update() override {
        for (const Touch& t : Input::Touches())
            if (t.phase == TouchPhase::Began) QuilletAds::ShowRewarded("ad_rewarded_try", answers->Handler());
    }
};
}  // namespace

TEST(QuilletAds, TheTouchThatAskedForTheAdDoesNotPressItsCloseButton) {
    Answers answers;  // outlives the world: quitting answers the ad still on screen
    Testing::HeadlessWorld world;
    // The pointer is set before the world steps, because Update dereferences it on the first
    // touch.
    GameObject::Create("Button")->AddComponent<PressToShow>()->answers = &answers;
    const Vector2 button = CloseButtonCenter();  // the game's button lies under the close button
    world.TouchDown(0, button);
    world.Step();
    ASSERT_TRUE(QuilletAds::IsShowing());
    // Same finger and same point as the press that asked for the ad. That press began before the
    // overlay was up, so its release must not count as a press on the close button.
    world.TouchUp(0, button);
    world.Step();
    EXPECT_TRUE(answers.results.empty());
    EXPECT_TRUE(QuilletAds::IsShowing());
}

TEST(QuilletAds, CloseOnTheFrameTheAdEndsAnswersOnce) {
    Testing::HeadlessWorld world;
    Answers answers;
    QuilletAds::ShowRewarded("ad_rewarded_try", answers.Handler());
    // Run to one frame before the end with the finger down, and lift it on the last frame.
    const Vector2 button = CloseButtonCenter();
    // The threshold is 2.975 s, so at 60 frames a second the wait stops at about 2.983 s, 179
    // frames in. The limit of 400 steps ends the wait if that moment is not reached, and the null
    // check lets the condition run while no ad is up.
    world.StepUntil([] { return QuilletAds::Current() && QuilletAds::Current()->Elapsed() >= 3.0f - 1.5f / 60; }, 400);
    world.TouchDown(0, button);
    world.Step();
    world.TouchUp(0, button);
    world.Step(3);
    ASSERT_EQ(answers.results.size(), 1u);
    // Either the end or the close may win here. The rule is that one of them answers and the other
    // stays silent, which the size check above holds.
    EXPECT_TRUE(answers.results[0] == AdResult::Watched || answers.results[0] == AdResult::Skipped);
}

namespace {
/// A scene object that asks for an ad and remembers the answer, the way a screen does.
class AdCaller : public Behaviour {
public:
    Answers* answers = nullptr;
    // The handler points to the Answers object and not to this component, so it can still be
    // called after the component and its scene are gone.
    void Ask() { QuilletAds::ShowRewarded("ad_rewarded_skip", answers->Handler()); }
};
}  // namespace

TEST(QuilletAds, SceneChangesNeitherEndTheAdNorLoseOrRepeatItsAnswer) {
    Testing::HeadlessWorld world;
    Answers answers;
    auto* caller = GameObject::Create("Screen")->AddComponent<AdCaller>();
    caller->answers = &answers;
    caller->Ask();
    world.Step(10);

    // The scene that asked is replaced while the ad is up; the close is pressed mid-change.
    Scene* next = SceneManager::CreateScene("Next");
    // The unload is spread over later steps and waited for only after the release, so the press on
    // the close button falls into the change of scene.
    auto unload = SceneManager::UnloadSceneAsync(world.DefaultScene());
    const Vector2 button = CloseButtonCenter();
    world.TouchDown(0, button);
    world.Step();
    EXPECT_TRUE(QuilletAds::IsShowing());
    world.TouchUp(0, button);
    world.Step();
    world.StepUntil([&] { return unload->IsDone(); }, 10);
    EXPECT_EQ(answers.results, std::vector<AdResult>{AdResult::Skipped});

    // An ad whose scene is torn down at once, mid-ad, runs on to its end.
    SceneManager::SetActiveScene(next);
    Answers second;
    QuilletAds::ShowRewarded("ad_rewarded_try", second.Handler());
    world.Step();
    // Another scene is made active first, so that the one being torn down is no longer the active
    // scene.
    SceneManager::SetActiveScene(SceneManager::CreateScene("Fresh"));
    SceneManager::UnloadSceneImmediate(next);
    world.Advance(5);
    EXPECT_EQ(second.results, std::vector<AdResult>{AdResult::Watched});
    // The first request's list is checked again after the second ad: its handler must not be
    // called a second time.
    EXPECT_EQ(answers.results.size(), 1u);
}

TEST(QuilletAds, AHandlerMayStartTheNextAdAndAThrowingHandlerLeavesTheSdkClean) {
    Testing::HeadlessWorld world;
    Answers chained;
    int firstAnswers = 0;
    QuilletAds::ShowRewarded("ad_rewarded_try", [&](AdResult) {
        ++firstAnswers;
        // Runs inside the first ad's answer. That ad must have left the screen by then, or this
        // request would be refused with Failed like any other made during an ad.
        QuilletAds::ShowInterstitial("ad_interstitial_try", chained.Handler());
    });
    // 3.2 s is enough for one 3 s ad but not for two, so the chained ad is still up here and ends
    // in the next advance.
    world.Advance(3.2f);
    EXPECT_EQ(firstAnswers, 1);
    EXPECT_TRUE(QuilletAds::IsShowing());
    world.Advance(3.2f);
    EXPECT_EQ(chained.results, std::vector<AdResult>{AdResult::Shown});

    // The exception has to be caught and logged around the handler call. If it escaped, it would
    // leave Advance and end the test.
    QuilletAds::ShowInterstitial("ad_interstitial_try", [](AdResult) { throw std::runtime_error("screen gone"); });
    world.Advance(3.2f);
    EXPECT_TRUE(world.Log().Contains(LogKind::Exception, "screen gone"));
    EXPECT_FALSE(QuilletAds::IsShowing());
    // One more ad after the throw shows that later requests are not blocked.
    Answers after;
    QuilletAds::ShowInterstitial("ad_interstitial_try", after.Handler());
    world.Advance(3.2f);
    EXPECT_EQ(after.results, std::vector<AdResult>{AdResult::Shown});
}

TEST(QuilletAds, QuittingWithAnAdOnScreenAnswersItFailedOnce) {
    // Declared outside the block so that it outlives the world: an extra answer during the world's
    // destruction would be recorded and fail the last check.
    Answers answers;
    {
        Testing::HeadlessWorld world;
        QuilletAds::ShowRewarded("ad_rewarded_try", answers.Handler());
        // Half a second in, the ad is far from its end, so Failed can come only from quitting.
        world.Step(30);
        world.Quit();
        EXPECT_EQ(answers.results, std::vector<AdResult>{AdResult::Failed});
    }
    EXPECT_EQ(answers.results.size(), 1u);
}

TEST(QuilletAds, BannerAppearsAsTheSettingsSay) {
    struct Case { AdMode mode; bool visibleAtOnce; bool visibleLater; };
    // Slow is the one mode where the two columns differ: nothing is visible at the call, but the
    // banner has arrived by the time 13 s have passed.
    const Case cases[] = {
        {AdMode::Available, true, true},
        {AdMode::Unavailable, false, false},
        {AdMode::Failing, false, false},
        {AdMode::Slow, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Enums::ToString(c.mode));
        Testing::HeadlessWorld world;
        QuilletAds::SetMode(AdKind::Banner, c.mode);
        QuilletAds::ShowBanner();
        // The request is remembered whatever the mode, so it is true here even when no banner will
        // come.
        EXPECT_TRUE(QuilletAds::IsBannerRequested());
        EXPECT_EQ(QuilletAds::IsBannerVisible(), c.visibleAtOnce);
        world.Advance(13);
        EXPECT_EQ(QuilletAds::IsBannerVisible(), c.visibleLater);
        QuilletAds::HideBanner();
        EXPECT_FALSE(QuilletAds::IsBannerVisible());
        // The second wait makes sure that a hidden banner does not come back by itself, in Slow
        // mode above all.
        world.Advance(13);
        EXPECT_FALSE(QuilletAds::IsBannerVisible());
    }
}

namespace {
// Draws nothing. It keeps the ad views so that the whole countdown can be examined after the run,
// and merely counts the banners.
struct RecordingPainter : IAdOverlayPainter {
    std::vector<AdOverlayView> ads;
    int banners = 0;
    void PaintAd(const AdOverlayView& view) override { ads.push_back(view); }
    void PaintBanner(const Rect&) override { ++banners; }
};
}  // namespace

TEST(QuilletAds, ThePainterIsHandedTheCountdownEachFrameWhenDrawing) {
    auto options = Testing::HeadlessWorld::DefaultOptions();
    // The painter is called as part of drawing, so this test asks for a display that draws without
    // a window.
    options.display = RuntimeOptions::Display::Offscreen;
    Testing::HeadlessWorld world(options);
    RecordingPainter painter;
    QuilletAds::SetPainter(&painter);
    QuilletAds::ShowBanner();
    QuilletAds::ShowInterstitial("ad_interstitial_result");
    world.Advance(4);
    ASSERT_FALSE(painter.ads.empty());
    std::vector<int> countdown;
    // Takes a number only when it differs from the last one, which turns about 180 frames of views
    // into the run of distinct seconds.
    for (auto& v : painter.ads)
        if (countdown.empty() || countdown.back() != v.countdownSeconds) countdown.push_back(v.countdownSeconds);
    // There is no 0: the countdown reaches it at the moment the ad ends, and an ended ad is not
    // painted.
    EXPECT_EQ(countdown, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(painter.ads.front().placement, "ad_interstitial_result");
    EXPECT_EQ(painter.ads.front().closeButton, AdOverlay::CloseButtonRect({float(Screen::Width()), float(Screen::Height())}));
    // Four seconds are about 240 frames and the ad covers some 180 of them. More than 200 banners
    // therefore means that the banner is painted both during the ad and after it.
    EXPECT_GT(painter.banners, 200);
}
