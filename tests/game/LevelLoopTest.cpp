// The level loop end to end, headless: the real first scene "Main" with the stand-in screens, and
// fixture location scenes (tests/game/fixtures) in the place of the game's locations.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "services/NimbusAppSplash.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/publisher/Quillet.h"
#include "engine/publisher/QuilletAnalytics.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/testing/ImageComparison.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/AnalyticsHelper.h"
#include "game/DebugScreen.h"
#include "game/GameSaveData.h"
#include "game/GameSessionState.h"
#include "game/GameSettings.h"
#include "game/GameState.h"
#include "game/ILevelParts.h"
#include "gameplay/IProjectile.h"
#include "engine/core/Transform.h"
#include "screens/GameHUDManager.h"
#include "screens/MainMenuScreen.h"
#include "screens/ResultScreen.h"
#include "targets/IProjectileTarget.h"
#include "services/NimbusToolsPlugin.h"
#include "services/SoundDirector.h"
#include "ui/ProgressBar.h"
#include "ui/UIScreenLayout.h"

using namespace Engine;
using namespace Glowshot;
using Level = GameSettings::Level;

namespace Glowshot::Testing {
/// The radar as the session sees it: a list in the order targets were added.
class FixtureRadar : public Behaviour, public IRadar {
public:
    // Stores a borrowed pointer; the radar does not own its targets.
    void AddTarget(IProjectileTarget* t) override { _targets.push_back(t); }
    // Erases every matching pointer and does nothing when the target is not listed.
    void RemoveTarget(IProjectileTarget* t) override { std::erase(_targets, t); }
    // Hands out a copy, so a caller can walk the result while hits change the radar.
    std::vector<IProjectileTarget*> Targets() const override { return _targets; }
    // The answer is constant, so no test here depends on the camera or on marker placement.
    bool IsMarkerVisible(IProjectileTarget*) const override { return true; }

private:
    std::vector<IProjectileTarget*> _targets;
};
}  // namespace Glowshot::Testing
ENGINE_COMPONENT(Glowshot::Testing::FixtureRadar)

namespace {
// There is no null check, so a world has to be alive before the call.
GameSettings& Settings() { return *GameSettings::Instance(); }

// The family is Strike unless the test changes it afterwards. With the tag list left empty, the
// session picks one random target.
Level At(GameplayLocationType location, std::vector<std::string> targets = {}) {
    return Level(ProjectileBaseType::Strike, targets, "start", location);
}

/// A headless run of the game from "Main" over the fixture locations.
struct Loop {
    // As a member it is built before the constructor body runs and destroyed after the destructor
    // body, so the shared objects exist during both.
    Engine::Testing::HeadlessWorld world;

    // Prepares the run without loading a scene. A test can still change settings or set a remote
    // configuration between this and Boot(), which is when the first level is chosen. The
    // analytics resets keep events of an earlier test out of the counts.
    explicit Loop(std::vector<Level> levels, Engine::RuntimeOptions options = Engine::Testing::HeadlessWorld::DefaultOptions())
        : world(options) {
        GameState::SetLocationScenesFolder(std::string(GLOWSHOT_TEST_DIR) + "/fixtures");
        QuilletAnalytics::Reset();
        AnalyticsHelper::Reset();
        Settings().Levels() = std::move(levels);
    }
    // The folder is static and would outlive this world. Clearing it lets a test without a Loop
    // load the game's own locations again.
    ~Loop() { GameState::SetLocationScenesFolder({}); }

    static GameState& State() { return *GameState::Instance(); }
    // Can be null while no location is loaded, so waiting code checks it first.
    static GameSessionState* Session() { return GameSessionState::Instance(); }
    static GameSaveData& Save() { return *GameSaveData::Instance(); }
    // Gives an empty name while there is no game state, no scene, or a scene still loading. Boot()
    // relies on this to wait, and the bad-location test to see that nothing loaded.
    static std::string LocationName() {
        Scene* s = GameState::Instance() ? GameState::Instance()->CurrentGameplayScene() : nullptr;
        return s && s->IsLoaded() ? s->Name() : std::string();
    }
    /// Boots "Main" and waits for the first location scene.
    void Boot() {
        world.LoadScene("Main");
        const bool loaded = world.StepUntil([] { return !LocationName().empty(); }, 200);
        // The reason for a failed load shows up in the world's log, so the log is printed before
        // the assertion ends the helper.
        if (!loaded)
            for (auto& e : world.Log().Entries()) std::cerr << int(e.kind) << " " << e.text << "\n";
        // gtest allows ASSERT in functions returning void, and it leaves that function alone: the
        // calling test goes on after a failure here.
        ASSERT_TRUE(loaded);
    }
    /// Waits for the main menu and leaves it.
    void Play() {
        // One menu, in a scene that stays (a menu left over from a replaced level is unloading).
        ASSERT_TRUE(world.StepUntil([] { return NimbusTools::UIScreenLayout::FindScreen<MainMenuScreen>() != nullptr &&
                                                FindObjectsOfType<MainMenuScreen>(true).size() == 1; }, 60));
        NimbusTools::UIScreenLayout::FindScreen<MainMenuScreen>()->Play();
        // The start comes some frames after Play(), once the menu's exit and the opening rotation
        // are done.
        const bool started = world.StepUntil([] { return Session() && Session()->GameplayStarted(); }, 120);
        if (!started)
            for (auto& e : world.Log().Entries()) std::cerr << int(e.kind) << " " << e.text << "\n";
        ASSERT_TRUE(started);
    }
    // Returned by value, so a loop over the result stays valid while hits change the session.
    static std::vector<IProjectileTarget*> Quest() { return Session()->PriorityTargets(); }
    // Reports a hit straight to the target with null for both arguments, so no projectile has to
    // fly and the fixture targets must accept null.
    static void Hit(IProjectileTarget* t) { t->OnProjectileEnter(nullptr, nullptr); }
    // Returns null if no result opens in time, so callers check the pointer. The default number of
    // frames has to outlast the four seconds between a win and its result.
    ResultScreen* WaitForResult(int frames = 400) {
        world.StepUntil([] { return NimbusTools::UIScreenLayout::FindScreen<ResultScreen>() != nullptr; }, frames);
        return NimbusTools::UIScreenLayout::FindScreen<ResultScreen>();
    }
    /// Leaves the result screen and waits for the next location to load.
    void Leave(ResultScreenOutType out) {
        ResultScreen* result = WaitForResult();
        ASSERT_NE(result, nullptr);
        // The old scene is remembered by address because a restart loads a fresh copy with the
        // same name, which a comparison of names could not tell apart.
        Scene* before = State().CurrentGameplayScene();
        result->Leave(out);
        ASSERT_TRUE(world.StepUntil([before] { Scene* s = State().CurrentGameplayScene(); return s && s != before && s->IsLoaded(); }, 200));
    }
    /// Plays the current level to a win by hitting its quest targets in order.
    void Win() {
        Play();
        // The quest is fetched once, before the first hit, so the order of hits is fixed for the
        // whole loop.
        for (IProjectileTarget* t : Quest()) Hit(t);
    }
};
}  // namespace

TEST(LevelLoop, FirstLaunchLoadsLevelOneAfterTheSplash) {
    Loop loop({At(GameplayLocationType::Forest, {"a", "b", "c"}), At(GameplayLocationType::Level_Strike2)});
    loop.Boot();
    EXPECT_EQ(Loop::LocationName(), "Forest");
    // The splash must have taken its time before the location appeared; unscaled time is used so
    // that a changed time scale cannot affect the check.
    EXPECT_GE(Time::UnscaledElapsed(), 1.2);
    EXPECT_EQ(SceneManager::GetActiveScene(), Loop::State().CurrentGameplayScene());
    // The launch (after the splash has gone) comes before the location starts loading.
    auto entries = loop.world.Log().Entries(LogKind::Log);
    // Gives the position of the first log entry containing the text, or the number of entries when
    // none does. Comparing positions shows the order of events.
    auto at = [&](std::string_view part) {
        return std::find_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.text.find(part) != std::string::npos; }) - entries.begin();
    };
    EXPECT_LT(at("Launched."), at("Next level: 1 at Forest."));
    EXPECT_LT(at("Next level: 1 at Forest."), at("Level 1 loaded: location Forest, projectile Glow."));
    // The fixture locations place no projectile spawn point (the projectile has tests of its own):
    // that is the only error.
    for (auto& e : loop.world.Log().Entries(LogKind::Error)) EXPECT_NE(e.text.find("spawn point"), std::string::npos) << e.text;
    // The HUD shows the in-game elements, and the music plays the two loops.
    EXPECT_TRUE(HasFlags(GameHUDManager::Instance()->ActiveElements(), HUDElementType::IngameAll));
    ASSERT_NE(NimbusTools::SoundDirector::Instance(), nullptr);
    EXPECT_EQ(NimbusTools::SoundDirector::Instance()->Playlist(), GameState::MusicPlaylist());
}

TEST(LevelLoop, QuestTargetsCountInTagOrderAndTheLastOneWins) {
    // The tags a, b and c belong to the fixture targets named First, Second and Third, which makes
    // the order of the quest readable by name.
    Loop loop({At(GameplayLocationType::Forest, {"a", "b", "c"}), At(GameplayLocationType::Level_Strike2)});
    loop.Boot();
    loop.Play();
    auto quest = Loop::Quest();
    ASSERT_EQ(quest.size(), 3u);
    EXPECT_EQ(quest[0]->Name(), "First");
    EXPECT_EQ(quest[1]->Name(), "Second");
    EXPECT_EQ(quest[2]->Name(), "Third");
    auto* radar = Loop::Session()->Radar();
    // The fixture radar keeps the order of adding, so this shows that the session adds its targets
    // in quest order.
    EXPECT_EQ(radar->Targets(), quest);
    // One target at a time has priority; after a hit it passes to the next in the quest.
    EXPECT_TRUE(quest[0]->IsPriorityTarget());
    EXPECT_FALSE(quest[1]->IsPriorityTarget());
    CheckBoxHandler* boxes = GameHUDManager::Instance()->CheckBoxes();
    ASSERT_EQ(boxes->Boxes().size(), 3u);

    // A target outside the quest counts for nothing.
    for (IProjectileTarget* t : FindObjectsOfType<IProjectileTarget>())
        if (t->Name() == "Bystander") Loop::Hit(t);
    // The bystander sits in the scene without a tag of this level, so hitting it leaves the count
    // at three.
    EXPECT_EQ(Loop::Session()->TargetsLeft(), 3);

    Loop::Hit(quest[0]);
    EXPECT_EQ(Loop::Session()->TargetsLeft(), 2);
    EXPECT_TRUE(quest[1]->IsPriorityTarget());
    // The boxes follow the quest by index: the hit one shows success and the next turns active.
    EXPECT_EQ(boxes->Boxes()[0]->State(), CheckBoxState::Success);
    EXPECT_EQ(boxes->Boxes()[1]->State(), CheckBoxState::Active);
    EXPECT_TRUE(GameHUDManager::Instance()->IsPerfectActive());
    Loop::Hit(quest[1]);
    EXPECT_FALSE(Loop::Session()->Completed());
    Loop::Hit(quest[2]);
    EXPECT_TRUE(Loop::Session()->Completed());
    // The win stops the motion at once, long before the result opens.
    EXPECT_FALSE(Loop::Session()->MotionAllowed());
    EXPECT_TRUE(radar->Targets().empty());
    EXPECT_TRUE(loop.world.Log().Contains(LogKind::Log, "Quest target hit: 'Third' (3 of 3)."));
    EXPECT_TRUE(loop.world.Log().Contains(LogKind::Log, "Session completed: win."));
    // Three hits and one win must report a single completion.
    EXPECT_EQ(QuilletAnalytics::EventsNamed("level_complete").size(), 1u);

    // The boxes go one second before the result opens, which is four seconds after the win.
    const double won = Time::UnscaledElapsed();
    // 3.5 seconds falls between the two events: the boxes have gone after three seconds and the
    // result opens after four. The boxes are shrunk to zero scale, not removed, so the list can
    // still be walked.
    loop.world.Advance(3.5f);
    EXPECT_EQ(NimbusTools::UIScreenLayout::FindScreen<ResultScreen>(), nullptr);
    for (auto& box : boxes->Boxes()) EXPECT_NEAR(box->GetTransform()->LocalScale().x, 0.0f, 1e-3f);
    ResultScreen* result = loop.WaitForResult();
    ASSERT_NE(result, nullptr);
    EXPECT_GE(Time::UnscaledElapsed() - won, 4.0);
    EXPECT_TRUE(result->Shown().IsWin);
    // The pause button is off while the result is up and has to be back in the next level, as
    // checked after Leave().
    EXPECT_FALSE(HasFlags(GameHUDManager::Instance()->ActiveElements(), HUDElementType::PauseButton));

    loop.Leave(ResultScreenOutType::Get);
    EXPECT_EQ(Loop::LocationName(), "Level_Strike2");
    // The saved index counts from zero, so 1 is the second level.
    EXPECT_EQ(Loop::Save().LevelIndex(), 1);
    EXPECT_TRUE(HasFlags(GameHUDManager::Instance()->ActiveElements(), HUDElementType::PauseButton));
    EXPECT_TRUE(loop.world.Log().Contains(LogKind::Log, "Result closed: Get."));
}

TEST(LevelLoop, RestartReplaysTheLevelInAFreshCopyAndSkipMovesOnAfterALoss) {
    Loop loop({At(GameplayLocationType::Forest, {"a", "b", "c"}), At(GameplayLocationType::Level_Strike2)});
    loop.Boot();
    loop.Play();
    // False ends the session as a loss, without any hits.
    Loop::Session()->CompleteSession(false);
    // Kept for comparing addresses. Do not dereference it after Leave(), because its scene has
    // been replaced by then.
    GameSessionState* lost = Loop::Session();
    loop.Leave(ResultScreenOutType::Restart);
    EXPECT_EQ(Loop::LocationName(), "Forest");
    EXPECT_EQ(Loop::Save().LevelIndex(), 0);
    ASSERT_NE(Loop::Session(), nullptr);
    EXPECT_NE(Loop::Session(), lost);
    EXPECT_FALSE(Loop::Session()->Completed());
    // A copy of Forest that failed to unload would make this four.
    EXPECT_EQ(SceneManager::SceneCount(), 3);  // the test's own scene, Main and the location

    loop.Play();
    Loop::Session()->CompleteSession(false);
    Loop::Session()->CompleteSession(true);  // a second completion is ignored
    ResultScreen* result = loop.WaitForResult();
    ASSERT_NE(result, nullptr);
    // The first outcome stands, although a win was reported afterwards.
    EXPECT_FALSE(result->Shown().IsWin);
    loop.Leave(ResultScreenOutType::Skip);
    EXPECT_EQ(Loop::LocationName(), "Level_Strike2");
    EXPECT_EQ(Loop::Save().LevelIndex(), 1);
    // Two sessions were lost, and the ignored second completion adds neither another failure nor a
    // win.
    EXPECT_EQ(QuilletAnalytics::EventsNamed("level_fail").size(), 2u);
    EXPECT_EQ(QuilletAnalytics::EventsNamed("level_complete").size(), 0u);
}

TEST(LevelLoop, RateAppIsOfferedFromItsLevelOnWinsOnly) {
    // Four identical levels let the index run from 0 to 3 without wrapping, with no difference
    // between levels to affect the outcome.
    std::vector<Level> levels(4, At(GameplayLocationType::Level_Strike2));
    Loop loop(levels);
    ASSERT_EQ(Settings().RateAppLevel(), 3);  // as the settings asset sets it
    loop.Boot();
    struct Step {
        int levelIndex;
        bool win;
        bool showRateApp;
    };
    // The stand-in result screen marks the prompt shown when it offered it; from then on no win
    // offers it again.
    for (Step s : {Step{0, true, false}, Step{1, true, false}, Step{2, false, false}, Step{2, true, true}, Step{3, true, false}}) {
        // The setting counts levels from one, so level 3 is index 2. Wins at 0 and 1 come too
        // early, the loss at 2 offers nothing, the win at 2 offers the prompt, and the win at 3
        // finds it already shown.
        Loop::Save().SetLevelIndex(s.levelIndex);
        loop.Play();
        Loop::Session()->CompleteSession(s.win);
        ResultScreen* result = loop.WaitForResult();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->Shown().ShowRateApp, s.showRateApp) << "level index " << s.levelIndex << (s.win ? " won" : " lost");
        // Restart gives the next step a fresh session; the index is set by hand at the top of the
        // loop.
        loop.Leave(ResultScreenOutType::Restart);
    }
    EXPECT_TRUE(Loop::Save().IsRateAppShown());
}

TEST(LevelLoop, StarsCollectedInPlayOrTheBaseWhenStarsAreNotUsedInPlay) {
    // A new Loop is built for each value, so the second pass starts from its own world and
    // settings.
    for (bool useStars : {true, false}) {
        Loop loop({At(GameplayLocationType::Forest, {"a", "b", "c"})});
        Settings().SetUseStarsInGame(useStars);
        loop.Boot();
        loop.Play();
        const int before = Loop::Save().GetStars();
        Loop::Session()->CollectStars(1, "CollectInGame");
        Loop::Session()->CollectStars(1, "CollectInGame");
        // The stars reach the saved balance at once in both modes; the setting affects what the
        // result screen shows.
        EXPECT_EQ(Loop::Save().GetStars(), before + 2);
        // A separate count for the level is kept beside the balance.
        EXPECT_EQ(Loop::Save().LevelCollectedStars(), 2);
        loop.world.Advance(1.1f);  // the stars counter counts up to the new balance within a second
        EXPECT_EQ(GameHUDManager::Instance()->GetCurrencyControl(1)->Value(), before + 2);
        Loop::Session()->CompleteSession(true);
        ResultScreen* result = loop.WaitForResult();
        ASSERT_NE(result, nullptr);
        // With the setting on, the result shows the two stars collected. With it off, it shows the
        // base amount from the economy settings, whatever was picked up in play.
        EXPECT_EQ(result->Shown().CollectedStars, useStars ? 2 : Settings().EconomySettings()->ResultBaseEarnedStars()) << useStars;
    }
}

TEST(LevelLoop, MoneyChangesReportIncomeAndOutcomeWithTheBalanceBefore) {
    Loop loop({At(GameplayLocationType::Forest, {"a"})});
    loop.Boot();
    GameSaveData& save = Loop::Save();
    save.SetMoney(100, "");
    // Clears the events recorded during boot and by the line above, so the counts below cover just
    // the four changes that follow.
    QuilletAnalytics::Clear();
    save.IncMoney(50, "result_stars");
    save.IncMoney(10, "");
    save.IncStars(5, "result_stars");
    save.DecMoney(30, "shop");
    auto income = QuilletAnalytics::EventsNamed("soft_currency_income");
    auto outcome = QuilletAnalytics::EventsNamed("soft_currency_outcome");
    // Three increases leave one income event: the stars do not count as this currency, and the
    // increase of 10 goes unreported.
    ASSERT_EQ(income.size(), 1u);
    EXPECT_EQ(income[0].params["amount"], 50);
    EXPECT_EQ(income[0].params["balance"], 100);
    EXPECT_EQ(income[0].params["placement"], "result_stars");
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0].params["amount"], 30);
    // The balance is the one before the change. 100 + 50 + 10 = 160 is reported, although 130 is
    // left once the 30 is taken.
    EXPECT_EQ(outcome[0].params["balance"], 160);
}

TEST(LevelLoop, WithoutTheStartRotationTargetsAreGatheredAndTheProjectileGoesAtOnce) {
    Loop loop({At(GameplayLocationType::Forest, {"a", "b", "c"})});
    // Set before Boot(), so that the first session already starts with it.
    Settings().SetUseRotationAtSessionStart(false);
    loop.Boot();
    ASSERT_TRUE(loop.world.StepUntil([] { return NimbusTools::UIScreenLayout::FindScreen<MainMenuScreen>() != nullptr; }, 60));
    NimbusTools::UIScreenLayout::FindScreen<MainMenuScreen>()->Play();
    ASSERT_TRUE(loop.world.StepUntil([] { return Loop::Session()->GameplayStarted(); }, 60));  // the menu plays its short exit first
    // Gathering the quest must not depend on the opening rotation, which does not take place here.
    ASSERT_EQ(Loop::Quest().size(), 3u);
    for (IProjectileTarget* t : Loop::Quest()) Loop::Hit(t);
    EXPECT_TRUE(Loop::Session()->Completed());
}

TEST(LevelLoop, ALevelWithoutMarkedTargetsPlaysForOneRandomTarget) {
    // No tags are given, so the level itself marks no target.
    Loop loop({At(GameplayLocationType::Level_Strike2)});
    loop.Boot();
    loop.Play();
    // The in-level progress bar starts hidden and shows when something reports progress.
    auto bars = FindObjectsOfType<NimbusTools::ProgressBar>(true);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_FALSE(bars[0]->GetGameObject()->ActiveSelf());
    // Showing progress activates the bar's object and sets its value in one call; hiding
    // deactivates it again.
    Loop::Session()->ShowProgress(0.5f);
    EXPECT_TRUE(bars[0]->GetGameObject()->ActiveSelf());
    EXPECT_EQ(bars[0]->Value(), 0.5f);
    Loop::Session()->HideProgress();
    EXPECT_FALSE(bars[0]->GetGameObject()->ActiveSelf());
    ASSERT_EQ(Loop::Quest().size(), 1u);
    EXPECT_TRUE(Loop::Quest()[0]->IsPriorityTarget());
    Loop::Hit(Loop::Quest()[0]);
    EXPECT_TRUE(Loop::Session()->Completed());
}

// Covers two kinds of failure: a location with no scene at all, and one whose scene exists but
// does not load.
TEST(LevelLoop, BadLocationsAreLoggedAndTheGameStaysResponsive) {
    struct Case {
        GameplayLocationType location;
        const char* error;
    };
    for (Case c : {Case{GameplayLocationType::Level_Strike3, "Level 1: its location scene 'Level_Strike3' does not exist."},
                   Case{GameplayLocationType::Level_Electric1, "Level 1: its location scene 'Level_Electric1' did not load."}}) {
        Loop loop({At(c.location), At(GameplayLocationType::Level_Strike2)});
        // Boot() is not used because it waits for a loaded location, which never comes here. The
        // launch itself is awaited below.
        loop.world.LoadScene("Main");
        ASSERT_TRUE(loop.world.StepUntil([] { return GameState::Instance()->Launched(); }, 200));
        // A few more frames give the failed load time to reach the log.
        loop.world.Step(5);
        EXPECT_TRUE(loop.world.Log().Contains(LogKind::Error, c.error)) << c.error;
        EXPECT_EQ(Loop::LocationName(), "");
        ASSERT_NE(GameHUDManager::Instance(), nullptr);
        // The keys still work: W shows the result, and Get moves on to a level that loads.
        loop.world.TapKey(KeyCode::W);
        // Leaving with Get moves to the second level, which shows that the failed first load did
        // not block the loop.
        loop.Leave(ResultScreenOutType::Get);
        EXPECT_EQ(Loop::LocationName(), "Level_Strike2");
    }
}

TEST(LevelLoop, ALocationWithoutTargetsSaysSoAndCanStillBeLost) {
    Loop loop({At(GameplayLocationType::Demolition, {"a"})});
    loop.Boot();
    // Play still starts a session without targets; the error is logged and the level can end as a
    // loss.
    loop.Play();
    EXPECT_TRUE(loop.world.Log().Contains(LogKind::Error, "The location scene 'Demolition' has no target: the level cannot be won."));
    Loop::Session()->CompleteSession(false);
    EXPECT_NE(loop.WaitForResult(), nullptr);
}

TEST(LevelLoop, DebugScreenOpensWithTheKeyOrThreeFingersOnlyInADevelopmentBuild) {
    // Four runs cover both builds and both ways of opening, and the checks at the end compare with
    // dev, so a release build must show no reaction at all.
    for (bool dev : {false, true})
        for (bool fingers : {false, true}) {
            SCOPED_TRACE(std::string(dev ? "dev" : "release") + (fingers ? ", three fingers" : ", D key"));
            auto options = Engine::Testing::HeadlessWorld::DefaultOptions();
            // The development option of the run has to arrive in the settings, which is checked
            // after boot.
            options.development = dev;
            Loop loop({At(GameplayLocationType::Forest, {"a"})}, options);
            loop.Boot();
            EXPECT_EQ(Settings().IsDevelopmentBuild(), dev);
            if (dev) {
                EXPECT_TRUE(Input::MultiTouchEnabled());
            }
            if (fingers) {
                // One after another, as hands do; the third one landing opens it.
                for (int f = 0; f < 3; ++f) {
                    // The fingers land at x = 300, 400 and 500 with a frame between them, so the
                    // count reaches three gradually.
                    loop.world.TouchDown(f, {300.0f + 100 * f, 900});
                    loop.world.Step();
                }
                for (int f = 0; f < 3; ++f) loop.world.TouchUp(f, {300.0f + 100 * f, 900});
                loop.world.Step();
            } else {
                loop.world.TapKey(KeyCode::D);
            }
            loop.world.Step(5);
            EXPECT_EQ(loop.world.Log().ContainsPart(LogKind::Log, "Debug screen opened"), dev);
            EXPECT_EQ(NimbusTools::UIScreenLayout::FindScreen<DebugScreen>() != nullptr, dev);
            // The open debug screen stops game time, while in a release build it keeps running at
            // normal speed.
            EXPECT_EQ(Time::TimeScale(), dev ? 0.0f : 1.0f);
        }
}

TEST(LevelLoop, ApplyOnTheDebugScreenReloadsTheLevelAtTheTypedNumber) {
    auto options = Engine::Testing::HeadlessWorld::DefaultOptions();
    options.development = true;
    options.width = 720;  // the phone's portrait screen, where the whole debug panel fits
    options.height = 1280;
    // All three levels use the same location, so its name cannot tell which one was loaded. The
    // tags and the logged level number differ.
    Loop loop({At(GameplayLocationType::Forest, {"a"}), At(GameplayLocationType::Forest, {"b"}), At(GameplayLocationType::Forest, {"c"})},
              options);
    loop.Boot();
    // Taps reach the screens once the splash has faded away.
    ASSERT_TRUE(loop.world.StepUntil([] { return FindObjectsOfType<NimbusTools::NimbusAppSplash>(true).empty(); }, 300));
    // The screen's fields are stored under their labels. Removing a leftover value here keeps it
    // from filling the field, and the same call at the end cleans up after this test.
    KeyValueStore::Current().DeleteKey(DebugScreen::Label(DebugScreen::FieldId::Level));
    loop.world.TapKey(KeyCode::D);
    ASSERT_TRUE(loop.world.StepUntil([] { return NimbusTools::UIScreenLayout::FindScreen<DebugScreen>() != nullptr; }, 60));
    loop.world.Step(3);
    DebugScreen* debug = NimbusTools::UIScreenLayout::FindScreen<DebugScreen>();
    // The screens draw through the UI camera here: a tap goes where that camera shows the control.
    Camera* uiCamera = debug->GetCanvas()->GetRenderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : debug->GetCanvas()->WorldCamera();
    // Converts the control's position to screen pixels and taps there, so the touch takes the same
    // way as a player's. The extra frame lets the UI handle it.
    auto tap = [&](Component* c) {
        ASSERT_NE(c, nullptr);
        loop.world.Tap(0, RectTransformUtility::WorldToScreenPoint(uiCamera, c->GetTransform()->Position()));
        loop.world.Step();
    };
    InputField* level = debug->Field(DebugScreen::FieldId::Level);
    tap(level);
    ASSERT_TRUE(level->IsFocused());
    // Clears a number of up to six digits before the new one is typed.
    for (int i = 0; i < 6; ++i) loop.world.TapKey(KeyCode::Backspace);
    Input::FeedText("3");
    loop.world.Step();
    loop.world.TapKey(KeyCode::Return);
    // Marks the end of the log before the tap, so that messages from the earlier boot cannot
    // satisfy the wait below.
    const auto loadsBefore = loop.world.Log().Entries().size();
    tap(debug->ApplyButton());
    ASSERT_TRUE(loop.world.StepUntil([&] {
        // The log is read again on each try, because new entries arrive while the world steps. The
        // text must stand at the start of an entry.
        auto entries = loop.world.Log().Entries();
        for (std::size_t i = loadsBefore; i < entries.size(); ++i)
            if (entries[i].text.rfind("Level 3 loaded", 0) == 0) return true;
        return false;
    }, 300));
    // The typed number counts from one and the saved index from zero, so 3 becomes 2.
    EXPECT_EQ(Loop::Save().LevelIndex(), 2);
    EXPECT_EQ(NimbusTools::UIScreenLayout::FindScreen<DebugScreen>(), nullptr);
    // Applying closes the screen, and time has to run again.
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    KeyValueStore::Current().DeleteKey(DebugScreen::Label(DebugScreen::FieldId::Level));
}

TEST(LevelLoop, TheRemoteConfigurationIsMergedAtBootAndABadOneIsLogged) {
    {
        // The inner blocks end the first world before the second is built, so the two cases do not
        // overlap.
        Loop loop({At(GameplayLocationType::Forest, {"a"})});
        // Set after the world exists and before Boot(), which merges it.
        Quillet::SetRemoteConfigJson(R"({"_glowSpeed": 12, "_levels": [{"_target": "b", "_location": "Level_Strike2"}]})");
        loop.Boot();
        EXPECT_EQ(Settings().GlowSpeed(), 12.0f);
        // The list from the remote text replaces the catalogue. Had it been appended, Forest would
        // still come first.
        EXPECT_EQ(Loop::LocationName(), "Level_Strike2");
    }
    {
        Loop loop({At(GameplayLocationType::Forest, {"a"})});
        Quillet::SetRemoteConfigJson("this is not json");
        // Text that cannot be parsed changes nothing in the catalogue, and the boot carries on
        // with Forest.
        loop.Boot();
        EXPECT_TRUE(loop.world.Log().Contains(LogKind::Error, "Failed to apply remote config. See details below."));
        EXPECT_EQ(Loop::LocationName(), "Forest");
    }
}

TEST(LevelLoop, ARestartedProcessContinuesAtTheSavedLevel) {
    // The process number keeps test programs running side by side out of each other's folder.
    // Clearing it first removes what an earlier process with the same number may have left.
    const std::string dir = (std::filesystem::temp_directory_path() / ("glowshot-level-loop-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    auto options = Engine::Testing::HeadlessWorld::DefaultOptions();
    options.dataDir = dir;
    // The default store lives in memory and would vanish with the first world; this one writes to
    // the folder, where the second world can read it.
    options.memoryStore = false;
    const std::vector<Level> levels{At(GameplayLocationType::Forest, {"a", "b", "c"}), At(GameplayLocationType::Level_Strike2)};
    {
        Loop loop(levels, options);
        loop.Boot();
        loop.Win();
        loop.Leave(ResultScreenOutType::Get);
        EXPECT_EQ(Loop::Save().LevelIndex(), 1);
        loop.world.Quit();  // quitting saves the progress
    }
    {
        // A second world over the same folder stands for the restarted process. It gets the same
        // levels, so the different location can come from the saved index alone.
        Loop loop(levels, options);
        loop.Boot();
        EXPECT_EQ(Loop::LocationName(), "Level_Strike2");
        EXPECT_EQ(Loop::Save().LevelIndex(), 1);
    }
    std::filesystem::remove_all(dir);
}

TEST(LevelLoop, TheStandInFirstLocationIsWonByFlyingStraightThroughItsTwoTargets) {
    // The real first scene and the game's own first location, with the real projectile.
    Engine::Testing::HeadlessWorld world;
    world.LoadScene("Main");
    ASSERT_TRUE(world.StepUntil([] { return NimbusTools::UIScreenLayout::FindScreen<MainMenuScreen>() != nullptr; }, 200));
    EXPECT_EQ(Loop::LocationName(), "Level_Strike1");
    ASSERT_NE(Loop::Session()->Projectile(), nullptr);
    EXPECT_TRUE(Loop::Session()->CurrentCameraLimits()._limitDirection);  // the meadow's 60 degrees
    EXPECT_EQ(Loop::Session()->CurrentCameraLimits()._limitAngle, 60.0f);
    NimbusTools::UIScreenLayout::FindScreen<MainMenuScreen>()->Play();
    // No input is given after Play(), so the projectile has to reach both targets by flying
    // straight on, within 1200 frames.
    ASSERT_TRUE(world.StepUntil([] { return Loop::Session()->Completed(); }, 1200));
    EXPECT_TRUE(world.Log().Contains(LogKind::Log, "Quest target hit: 'r1' (1 of 2)."));
    EXPECT_TRUE(world.Log().Contains(LogKind::Log, "Quest target hit: 'dummy' (2 of 2)."));
    EXPECT_TRUE(world.Log().Contains(LogKind::Log, "Session completed: win."));
}

TEST(LevelLoop, PicturesOfPlayAndResult) {
    // Drawn offscreen into the build folder (level_loop_play.png, level_loop_result.png) for a look.
    Loop loop({At(GameplayLocationType::Forest, {"a", "b", "c"})}, Engine::Testing::OffscreenOptions(540, 960));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    loop.Boot();
    loop.Play();
    Loop::Hit(Loop::Quest()[0]);
    loop.world.Advance(0.5f);
    // The check covers the writing of the file, not what the picture shows. The half second before
    // it lets the effects of the hit appear.
    EXPECT_TRUE(RenderModule::Current()->Screenshot("level_loop_play.png"));
    for (IProjectileTarget* t : Loop::Quest()) Loop::Hit(t);
    ASSERT_NE(loop.WaitForResult(), nullptr);
    loop.world.Advance(0.5f);
    EXPECT_TRUE(RenderModule::Current()->Screenshot("level_loop_result.png"));
}

TEST(LevelLoop, DevelopmentKeysDriveTheBoxesAndTheResult) {
    Loop loop({At(GameplayLocationType::Forest, {"a", "b", "c"}), At(GameplayLocationType::Level_Strike2)});
    loop.Boot();
    CheckBoxHandler* boxes = GameHUDManager::Instance()->CheckBoxes();
    loop.world.TapKey(KeyCode::R);  // the boxes of the level
    loop.world.Step();
    ASSERT_EQ(boxes->Boxes().size(), 3u);
    // T completes the active box and activates the next one, without a target being hit.
    loop.world.TapKey(KeyCode::T);
    loop.world.Step();
    EXPECT_EQ(boxes->Boxes()[0]->State(), CheckBoxState::Success);
    EXPECT_EQ(boxes->Boxes()[1]->State(), CheckBoxState::Active);
    // E hides the boxes as the end of a level does; 0.6 seconds is enough for them to shrink to
    // nothing.
    loop.world.TapKey(KeyCode::E);
    loop.world.Advance(0.6f);
    for (auto& box : boxes->Boxes()) EXPECT_NEAR(box->GetTransform()->LocalScale().x, 0.0f, 1e-3f);
    loop.world.TapKey(KeyCode::L);  // straight to the result, without a level report
    // Ten frames are enough because this key skips the four-second wait that follows a real win.
    ResultScreen* result = loop.WaitForResult(10);
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->Shown().IsWin);
    EXPECT_TRUE(QuilletAnalytics::EventsNamed("level_fail").empty());
    loop.world.TapKey(KeyCode::W);  // one result at a time
    loop.world.Step(3);
    // Inactive screens are counted too, so a second result that was created but hidden would also
    // fail.
    EXPECT_EQ(FindObjectsOfType<ResultScreen>(true).size(), 1u);
}

TEST(LevelLoop, InterstitialsWaitForTheRateAppPrompt) {
    Engine::Testing::HeadlessWorld world;
    NimbusTools::NimbusToolsConfig config = NimbusTools::NimbusToolsConfig::CreateDefault();
    // Puts the game's own filter into the default configuration, with no scene loaded.
    GameState::ConfigureNimbusTools(config);
    ASSERT_NE(config.AdsService.InterstitialFilter, nullptr);
    EXPECT_FALSE(config.AdsService.InterstitialFilter->IsInterstitialAllowed("ad_interstitial_result"));
    GameSaveData::Instance()->SetIsRateAppShown(true);
    // The same filter now answers differently, so it looks at the save when asked and does not
    // keep the state from its creation.
    EXPECT_TRUE(config.AdsService.InterstitialFilter->IsInterstitialAllowed("ad_interstitial_result"));
}

TEST(LevelLoop, AMoveOnHoldFamilyMovesOnlyWhileTheScreenIsHeld) {
    Level car = At(GameplayLocationType::Forest, {"a", "b", "c"});
    // The family alone decides whether a hold is needed; the level otherwise matches the other
    // Forest ones.
    car.SetProjectileBaseType(ProjectileBaseType::Car);
    Loop loop({car});
    ASSERT_TRUE(Settings().GetMoveOnHold(ProjectileBaseType::Car));
    loop.Boot();
    const Vector2 middle{Screen::Width() * 0.5f, Screen::Height() * 0.5f};
    ASSERT_TRUE(loop.world.StepUntil([] { return NimbusTools::UIScreenLayout::FindScreen<MainMenuScreen>() != nullptr; }, 60));
    // The splash fades out over the first frames of the level and takes touches until it is gone.
    ASSERT_TRUE(loop.world.StepUntil([] { return FindObjectsOfType<NimbusTools::NimbusAppSplash>(true).empty(); }, 600));
    loop.world.Tap(0, middle);  // a tap leaves the menu
    ASSERT_TRUE(loop.world.StepUntil([] { return Loop::Session()->GameplayStarted(); }, 60));
    // The tap that left the menu has ended, so nothing is held and the projectile must wait even
    // though play has started.
    EXPECT_FALSE(Loop::Session()->MotionAllowed());
    loop.world.TouchDown(0, middle);
    // Two frames let the touch pass from the input to the session.
    loop.world.Step(2);
    EXPECT_TRUE(Loop::Session()->MotionAllowed());
    loop.world.TouchUp(0, middle);
    loop.world.Step(2);
    EXPECT_FALSE(Loop::Session()->MotionAllowed());
    Loop::Session()->CompleteSession(false);
    // Held on purpose after the loss: the same touch that allowed motion before must have no
    // effect now.
    loop.world.TouchDown(0, middle);
    loop.world.Step(2);
    EXPECT_FALSE(Loop::Session()->MotionAllowed());  // never again once completed
}
