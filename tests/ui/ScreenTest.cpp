// Screens: the layout's stacking, locks and exclusions; opening and closing screen scenes with
// their results; screens that cannot be opened; reopening; the transit shadow around a load.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "host/AppHost.h"
#include "services/CommonUserInputService.h"
#include "ui/HudManager.h"
#include "ui/SandboxScreens.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenLayout.h"

using namespace NimbusTools;
using Engine::GameObject;

namespace {
/// A screen made in code, for the layout rules.
class PlainScreen : public UIScreen<PlainScreen> {
public:
    // Call this from the `before` hook of MakeScreen: the layout places a screen when it is
    // enabled, so the flags must be set by then.
    void Lock(bool order, bool plane) { _lockSortingOrder = order, _lockPlaneDistance = plane; }
    void Exclude() { _excludeFromLayout = true; }
};

/// Builds a screen object; `before` runs on the screen before it is enabled.
template <class F>
PlainScreen* MakeScreen(const char* name, int canvasOrder, F&& before) {
    auto* go = GameObject::Create(name);
    // The object stays inactive while it is put together. Otherwise the screen would join the
    // layout before its canvas order and flags are set.
    go->SetActive(false);
    go->AddComponent<Engine::RectTransform>();
    // The layout overwrites this order for an ordinary screen; it survives only when the screen is
    // excluded or has its order locked.
    go->AddComponent<Engine::Canvas>()->SetSortingOrder(canvasOrder);
    auto* screen = go->AddComponent<PlainScreen>();
    before(*screen);
    go->SetActive(true);
    return screen;
}
PlainScreen* MakeScreen(const char* name, int canvasOrder = 0) {
    return MakeScreen(name, canvasOrder, [](PlainScreen&) {});
}

/// Screens whose scenes are broken: no file at all, and a scene (the engine's UI sandbox) without
/// this component on any root object.
class NoSuchFileScreen : public UIScreen<NoSuchFileScreen, std::any, int> {};
// The class name is also the name of the scene to load, which is how this class reaches an
// existing scene that lacks its component.
class UISandbox : public UIScreen<UISandbox, std::any, std::string> {};

bool Loaded(const char* name) { return Engine::SceneManager::GetSceneByName(name) != nullptr; }
}  // namespace

TEST(UIScreenLayout, StacksScreensAndReusesTheClosedTopPlace) {
    Engine::Testing::HeadlessWorld world;
    EXPECT_EQ(UIScreenLayout::GetMaxOrder(), 0) << "no screen: the start order";
    auto* a = MakeScreen("A");
    auto* b = MakeScreen("B");
    auto* c = MakeScreen("C");
    EXPECT_EQ(a->Order(), 1);
    EXPECT_EQ(b->Order(), 2);
    EXPECT_EQ(c->Order(), 3);
    // The first screen sits at 900 and each later one 10 nearer to the camera, so a higher order
    // also means a smaller plane distance.
    EXPECT_FLOAT_EQ(a->PlaneDistance(), 900);
    EXPECT_FLOAT_EQ(b->PlaneDistance(), 890);
    EXPECT_FLOAT_EQ(c->PlaneDistance(), 880);
    EXPECT_EQ(UIScreenLayout::FindScreen<PlainScreen>(), a) << "oldest first";

    // Deactivating the object is enough to take a screen out of the layout, with no frame in
    // between. The highest order left is 2, so the next screen gets 3 again.
    c->GetGameObject()->SetActive(false);
    ASSERT_EQ(UIScreenLayout::Screens().size(), 2u);
    auto* d = MakeScreen("D");
    EXPECT_EQ(d->Order(), 3) << "the new top takes the closed screen's order";
    EXPECT_FLOAT_EQ(d->PlaneDistance(), 880);
    EXPECT_EQ(a->Order(), 1) << "screens below keep their places";

    UIScreenLayout::ResetForTests();
    // The first screen gets the start order plus one, 11, and the start distance itself, 500. The
    // step of -5 only shows from the second screen on.
    UIScreenLayout::Configure({.Order = 10, .PlaneDistance = 500, .PlaneDistanceStep = -5});
    auto* e = MakeScreen("E");
    EXPECT_EQ(e->Order(), 11);
    EXPECT_FLOAT_EQ(e->PlaneDistance(), 500);
    EXPECT_EQ(UIScreenLayout::OrderStart(), 10) << "the aliases read the same values";
    // UiPlaneDistance returns the step between screens, here -5, and not the distance of 500 where
    // the first screen sits.
    EXPECT_FLOAT_EQ(UIScreenLayout::UiPlaneDistance(), -5);
}

TEST(UIScreenLayout, LockedAndExcludedScreensKeepTheirCanvas) {
    Engine::Testing::HeadlessWorld world;
    // An excluded screen does not register at all, so its canvas keeps order 7 and neither the
    // list nor a search knows it.
    auto* excluded = MakeScreen("Excluded", 7, [](PlainScreen& s) { s.Exclude(); });
    EXPECT_EQ(excluded->Order(), 7);
    EXPECT_TRUE(UIScreenLayout::Screens().empty());
    EXPECT_EQ(UIScreenLayout::FindScreen<PlainScreen>(), nullptr) << "an excluded screen is never found";

    // Unlike an excluded screen, a locked one does register: it keeps its own values, but its
    // order counts for the screens opened after it.
    auto* locked = MakeScreen("Locked", 20, [](PlainScreen& s) { s.Lock(true, true); });
    EXPECT_EQ(locked->Order(), 20) << "its own order stays";
    EXPECT_FLOAT_EQ(locked->PlaneDistance(), 100) << "and its plane distance";
    auto* next = MakeScreen("Next");
    EXPECT_EQ(next->Order(), 21) << "the next screen stacks above the locked order, the highest";
    // The distance follows the order and not the number of screens: order 21 is 20 steps past the
    // first place, so 900 - 200 = 700, although only two screens are listed.
    EXPECT_FLOAT_EQ(next->PlaneDistance(), 900 - 10 * 20);
}

TEST(UIScreen, ShowLoadsTheSceneHandsOverParametersAndReportsTheResultAfterUnload) {
    Engine::Testing::HeadlessWorld world;
    SandboxDialogScreen* shown = nullptr;
    int answers = 0;
    bool answer = false;
    bool sceneGoneWhenAnswered = false;
    SandboxDialogParameters p;
    p.title = "Hello";
    p.lines = {"one", "two"};
    // The arguments are the parameters, the answer callback, whether the transit shadow covers the
    // load, the transit callback and the callback that receives the shown screen.
    SandboxDialogScreen::Show(
        p,
        [&](bool r) {
            ++answers;
            answer = r;
            // This is recorded inside the callback, because the rule concerns that very moment: by
            // the time the opener hears the answer, the scene and its layout entry must be gone. A
            // check after the steps could not tell the order.
            sceneGoneWhenAnswered = !Loaded("SandboxDialogScreen") && UIScreenLayout::Screens().empty();
        },
        false, {}, [&](SandboxDialogScreen* s) { shown = s; });
    EXPECT_FALSE(Loaded("SandboxDialogScreen")) << "the load is asynchronous";
    // The predicate is tried over at most 10 frames, so a load that never finishes fails the test
    // instead of hanging it.
    ASSERT_TRUE(world.StepUntil([&] { return shown != nullptr; }, 10));
    EXPECT_TRUE(Loaded("SandboxDialogScreen"));
    EXPECT_EQ(UIScreenLayout::FindScreen<SandboxDialogScreen>(), shown);
    EXPECT_EQ(shown->Order(), 1);
    // The parameters are checked through the texts the dialog really shows, which proves that they
    // arrived and were applied before the shown callback's screen is used.
    auto texts = shown->GetGameObject()->GetComponentsInChildren<Engine::Text>();
    std::vector<std::string> seen;
    for (auto* t : texts) seen.push_back(t->GetText());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Hello"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "two"), seen.end()) << "the duplicates list made a line per parameter";

    // The first Close fixes the result. The second one may neither change true to false nor cause
    // another answer.
    shown->Close(true);
    shown->Close(false);  // ignored
    EXPECT_EQ(answers, 0) << "the answer comes after the unload";
    world.Step(3);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(answer);
    EXPECT_TRUE(sceneGoneWhenAnswered);
    // More frames pass to catch a late second answer, which the ignored Close could have left
    // pending.
    world.Step(3);
    EXPECT_EQ(answers, 1);
}

TEST(UIScreen, AScreenThatCannotOpenAnswersOnceWithTheDefaultAndLeavesNothingBehind) {
    Engine::Testing::HeadlessWorld world;
    // The count is taken first so that a scene left behind by either failed screen shows up at the
    // end.
    const int scenesBefore = Engine::SceneManager::SceneCount();

    // The value starts at -1, so the 0 seen later must have come from the callback as the default
    // int.
    int intAnswers = 0, intValue = -1;
    bool transitCalled = false;
    // Without the shadow the transit callback runs inside Show itself, even though the load is
    // about to fail; the answer is checked some frames later.
    NoSuchFileScreen::Show({}, [&](int v) { ++intAnswers, intValue = v; }, false, [&] { transitCalled = true; });
    EXPECT_TRUE(transitCalled);
    world.Step(5);
    EXPECT_EQ(intAnswers, 1);
    EXPECT_EQ(intValue, 0);
    EXPECT_TRUE(world.Log().ContainsPart(Engine::LogKind::Error, "Screen 'NoSuchFileScreen' couldn't be opened"));

    int textAnswers = 0;
    std::string textValue = "unset";
    bool shownCalled = false;
    // This scene does load, and only then turns out to have no matching component. The failure
    // path must therefore unload it as well as answer, and must not report a shown screen.
    UISandbox::Show({}, [&](std::string v) { ++textAnswers, textValue = v; }, false, {}, [&](UISandbox*) { shownCalled = true; });
    world.Step(6);
    EXPECT_EQ(textAnswers, 1);
    EXPECT_EQ(textValue, "");
    EXPECT_FALSE(shownCalled);
    EXPECT_TRUE(world.Log().ContainsPart(Engine::LogKind::Error, "Screen 'UISandbox' couldn't be opened: no root object of its scene 'UISandbox' has a UISandbox component"));
    EXPECT_FALSE(Loaded("UISandbox")) << "the stray scene is unloaded";
    EXPECT_EQ(Engine::SceneManager::SceneCount(), scenesBefore);
    EXPECT_TRUE(UIScreenLayout::Screens().empty());
    // Further frames show that unloading the stray scene does not answer a second time.
    world.Step(5);
    EXPECT_EQ(textAnswers, 1);
}

TEST(UIScreen, AnotherSceneLoadingMeanwhileDoesNotTakeThePendingScreen) {
    Engine::Testing::HeadlessWorld world;
    SandboxDialogScreen* shown = nullptr;
    SandboxDialogScreen::Show({}, {}, false, {}, [&](SandboxDialogScreen* s) { shown = s; });
    // Two additive loads are now under way. The pending screen has to be matched to its own scene,
    // not to whichever scene finishes loading next.
    Engine::SceneManager::LoadSceneAsync("SandboxPanelScreen", Engine::LoadSceneMode::Additive);
    ASSERT_TRUE(world.StepUntil([&] { return shown != nullptr; }, 10));
    EXPECT_TRUE(Loaded("SandboxPanelScreen"));
}

TEST(UIScreen, ReloadAndShowAnswersTheOpenScreenFirstThenOpensANewOne) {
    Engine::Testing::HeadlessWorld world;
    std::vector<std::string> events;
    SandboxDialogScreen* first = nullptr;
    SandboxDialogScreen* second = nullptr;
    SandboxDialogScreen::ReloadAndShow({}, [&](bool r) { events.push_back(r ? "first:true" : "first:false"); }, false, {},
                                       [&](SandboxDialogScreen* s) { first = s; });
    ASSERT_TRUE(world.StepUntil([&] { return first != nullptr; }, 10)) << "with none open it is Show";
    // One dialog is open now, so this call has to close it first. Its opener gets false, the
    // default, because nobody chose an answer.
    SandboxDialogScreen::ReloadAndShow({}, [&](bool) { events.push_back("second"); }, false, {}, [&](SandboxDialogScreen* s) {
        events.push_back("second shown");
        second = s;
    });
    // The limit is 20 frames here, as an unload has to finish before the new load.
    ASSERT_TRUE(world.StepUntil([&] { return second != nullptr; }, 20));
    // The answer callback of the second dialog would add "second", but that dialog is still open,
    // so there are just two events.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], "first:false") << "the first opener gets the default result before the new one loads";
    EXPECT_EQ(events[1], "second shown");
    EXPECT_EQ(UIScreenLayout::Screens().size(), 1u);
}

TEST(UIScreen, TheTransitShadowCoversTheLoad) {
    Engine::Testing::HeadlessWorld world;
    // This scene brings the HudManager with the shadow; the test does not create either of them.
    world.LoadScene("UIFrameworkSandbox");
    world.Step();
    HudManager* hud = HudManager::Instance();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->Shadow(), nullptr);
    world.Advance(0.3f);
    bool transit = false;
    SandboxDialogScreen* shown = nullptr;
    // Start and transit are both read from the unscaled clock, so their difference does not depend
    // on the time scale.
    const double start = Engine::Time::UnscaledElapsed();
    double transitAt = 0;
    // The sandbox already shows a dialog; this one is a second instance of the same screen.
    SandboxDialogScreen::Show({}, {}, true, [&] { transit = true, transitAt = Engine::Time::UnscaledElapsed(); },
                              [&](SandboxDialogScreen* s) { shown = s; });
    // After 0.4 s the 0.5 s fade is still under way, so the shadow is more than half dark and the
    // transit callback has not run yet.
    world.Advance(0.4f);
    EXPECT_FALSE(transit) << "the load waits for the shadow";
    EXPECT_GT(hud->Shadow()->CurrentFade(), 0.5f);
    ASSERT_TRUE(world.StepUntil([&] { return shown != nullptr; }, 120));
    EXPECT_NEAR(transitAt - start, 0.7, 0.05) << "0.5 s of fade and a 0.2 s hold";
    // Fading out begins once the screen is shown; 0.6 s is enough to bring the shadow back to
    // almost nothing.
    world.Advance(0.6f);
    EXPECT_LT(hud->Shadow()->CurrentFade(), 0.01f) << "and fades out once the screen is there";
}

TEST(UIScreen, TheNewestScreenHearsTheBackKeyFirst) {
    Engine::Testing::HeadlessWorld world;
    auto host = Arbor::AppHost::CreateDefault()->Build();
    Arbor::AppHost::AttachAppHost(host);
    auto input = std::make_shared<CommonUserInputService>();
    // The back key reaches screens through IUserInputService, so the service is bound to that
    // interface in the attached host before any screen opens.
    Arbor::Ioc::CreateService<CommonUserInputService>(host->ServiceContainer(), input).ExclusivelyBindTo<IUserInputService>().AsSingleton();
    input->Run({});
    // Start-up messages are dropped, so the log holds only what the screens write.
    world.Log().Clear();

    SandboxPanelScreen* panel = nullptr;
    SandboxDialogScreen* dialog = nullptr;
    int dialogAnswers = 0;
    // It starts as true, so the false expected later can only come from the callback.
    bool dialogAnswer = true;
    SandboxPanelScreen::Show({}, {}, false, {}, [&](SandboxPanelScreen* s) { panel = s; });
    // Waiting for the panel before opening the dialog fixes which is newest; with both loads
    // pending the order would depend on which finished first.
    ASSERT_TRUE(world.StepUntil([&] { return panel != nullptr; }, 10));
    SandboxDialogScreen::Show({}, [&](bool r) { ++dialogAnswers, dialogAnswer = r; }, false, {}, [&](SandboxDialogScreen* s) { dialog = s; });
    ASSERT_TRUE(world.StepUntil([&] { return dialog != nullptr; }, 10));
    EXPECT_EQ(dialog->Order(), panel->Order() + 1);

    // One press goes to one screen only. If it were passed on after the dialog closed, the panel
    // would get it too.
    world.TapKey(Engine::KeyCode::Escape);
    world.Step(3);
    EXPECT_EQ(dialogAnswers, 1) << "the dialog, opened last, closes on the back key";
    EXPECT_FALSE(dialogAnswer);
    EXPECT_TRUE(Loaded("SandboxPanelScreen")) << "the panel below holds the press: it does nothing with it";
    // With the dialog gone the panel is the newest. It takes this press without closing, and the
    // dialog's callback is not called again.
    world.TapKey(Engine::KeyCode::Escape);
    world.Step(3);
    EXPECT_TRUE(Loaded("SandboxPanelScreen"));
    EXPECT_EQ(dialogAnswers, 1);
}

TEST(UIScreen, TheSandboxOnItsOwnBootsTheServicesSoTheBackKeyClosesItsDialog) {
    Engine::Testing::HeadlessWorld world;
    world.LoadScene("UIFrameworkSandbox");
    // The scene opens the dialog by itself, so the test waits for it to appear in the layout
    // rather than calling Show.
    ASSERT_TRUE(world.StepUntil([] { return UIScreenLayout::FindScreen<SandboxDialogScreen>() != nullptr; }, 20));
    // The test attached no host, so the scene must have done it; without the services the key
    // press below would reach no screen.
    EXPECT_TRUE(Arbor::AppHost::Attached());
    world.TapKey(Engine::KeyCode::Escape);
    world.Step(3);
    EXPECT_EQ(UIScreenLayout::FindScreen<SandboxDialogScreen>(), nullptr);
    // The scene's own answer callback logs one of two messages. Checking both shows that the
    // dialog answered false, not merely that it went away.
    EXPECT_TRUE(world.Log().Contains(Engine::LogKind::Log, "Sandbox dialog closed") == false);
    EXPECT_TRUE(world.Log().Contains(Engine::LogKind::Log, "Sandbox dialog gave no answer")) << "the back key answers false";
    EXPECT_NE(UIScreenLayout::FindScreen<SandboxPanelScreen>(), nullptr);
}
