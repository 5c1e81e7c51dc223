/*
 * Drives the run as a loop that starts in Awake, which subscribes to scene and currency events and
 * then runs the application host. The host's launch action calls LoadNextLevel, which unloads the
 * old scenes and passes on to LoadLocation, and OnSceneLoaded records the scene that arrives.
 * CompleteSession opens the result screen, and its answer reaches OnResultClosed, which calls
 * LoadNextLevel again. The steps share the stored level, the current location scene, the
 * pending-result flag and a transition left for the next scene load. Callbacks that may run after
 * this object is gone hold a Ref and check it first.
 */
#include "game/GameState.h"

#include <exception>
#include <memory>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/publisher/Quillet.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "game/AnalyticsHelper.h"
#include "game/GameSaveData.h"
#include "game/GameSessionState.h"
#include "game/LaunchOptions.h"
#include "game/RemoteConfig.h"
#include "host/AppHost.h"
#include "screens/IGameHUD.h"
#include "services/IAdsService.h"
#include "services/NimbusAppSplash.h"
#include "services/NimbusToolsPlugin.h"
#include "services/NimbusVibrations.h"
#include "services/QuilletPlugin.h"
#include "services/SoundDirector.h"
#include "screens/GameScreens.h"

namespace Glowshot {

namespace ah = Arbor::ApplicationHost;

namespace {
Engine::Ref<GameState> g_instance;

GameSettings& Settings() { return *GameSettings::Instance(); }

}  // namespace

GameState* GameState::Instance() {
    // A cached object already marked for destruction is passed over in favour of a fresh search.
    // The search result is stored even when it is null, so the next call simply searches again.
    if (GameState* cached = g_instance.Get(); cached && !cached->IsDestroyRequested()) return cached;
    GameState* found = Engine::FindFirstObjectOfType<GameState>();
    g_instance.Reset(found);
    return found;
}

void GameState::Fields(Engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_splash", _splash);
}

// Until a level has been stored, the answer comes from the save. Afterwards the reference points
// into _currentLevel, so a later update changes what an earlier caller still holds.
const GameSettings::Level& GameState::CurrentLevel() const {
    if (_currentLevel) return *_currentLevel;
    return GameSaveData::Instance()->GetCurrentLevel();
}

// Keeps a copy, so advancing the index in the save does not show in CurrentLevel until this runs
// again.
void GameState::UpdateCurrentLevel() { _currentLevel = GameSaveData::Instance()->GetCurrentLevel(); }

void GameState::Awake() {
    g_instance.Reset(this);
    Engine::Application::SetTargetFrameRate(TargetFrameRate);
    // Both subscriptions are made before BuildAndRunHost, because its launch action asks for the
    // first location and that load must be heard. The handlers capture this directly, so OnDestroy
    // has to unsubscribe them.
    _sceneLoadedToken = Engine::SceneManager::SceneLoaded().Subscribe([this](Engine::Scene* s, Engine::LoadSceneMode m) { OnSceneLoaded(s, m); });
    GameSaveData::Preload();
    GameSaveData* save = GameSaveData::Instance();
    _currencyToken = save->CurrencyChanged.Subscribe([this](int slot, int total, int diff, const std::string& placement) {
        OnCurrencyChanged(slot, total, diff, placement);
    });
    // --dev makes the whole run a development build, before anything reads the flag.
    if (Engine::Application::IsDevelopmentBuild()) Settings().SetIsDevelopmentBuild(true);
    // The option counts from 1 and the saved index from 0, so level 5 is stored as index 4. Zero
    // or less leaves the saved progress alone. This has to precede the host, whose initialise
    // action reads the current level.
    if (const int level = LaunchOptions::TakeStartLevel(); level > 0) {
        save->SetLevelIndex(level - 1);
        Engine::Debug::Log("Starting at level " + std::to_string(level) + " (--level).");
    }
    // The three-finger gesture in ReadDebugKeys needs several touches reported at once.
    if (Settings().IsDevelopmentBuild()) Engine::Input::SetMultiTouchEnabled(true);
    BuildAndRunHost();
    // The reference is given up only after BuildAndRunHost has passed the splash pointer to the
    // builder; resetting it sooner would pass null.
    _splash.Reset();
}

void GameState::BuildAndRunHost() {
    std::shared_ptr<ah::IAppHostBuilder> builder = Arbor::AppHost::CreateDefault();
    NimbusTools::NimbusAppSplashExtensions::SetNimbusApplicationSplash(*builder, _splash.Get());
    NimbusTools::QuilletPluginExtensions::AddQuillet(*builder);
    NimbusTools::NimbusVibrations::NimbusVibrationsPluginExtensions::AddNimbusVibrations(*builder);
    NimbusTools::NimbusToolsExtensions::AddNimbusTools(*builder, [](NimbusTools::NimbusToolsConfig& config) { ConfigureNimbusTools(config); });
    // The configuration text is passed as a function, which leaves the moment of reading it to
    // ApplyRemoteConfig.
    NimbusTools::RemoteConfig::ApplyRemoteConfig(*builder, &Settings(),
                                                 std::function<std::string()>([] { return Engine::Quillet::RemoteConfigJson(); }));
    Engine::Ref<GameState> self(this);
    ah::Run(
        *builder,
        [self](ah::IAppHost& host) {
            if (GameState* s = self.Get()) s->OnAppInitialize(host);
        },
        [self](ah::IAppHost& host) {
            if (GameState* s = self.Get()) s->OnAppLaunch(host);
        });
}

void GameState::ConfigureNimbusTools(NimbusTools::NimbusToolsConfig& config) {
    // No interstitial before the rate-app prompt has been shown once.
    config.AdsService.InterstitialFilter = std::make_shared<NimbusTools::InterstitialAdsFilterFunc>([](const std::string&) {
        // Evaluated on each call of the filter, so interstitials open up as soon as the save
        // records the prompt, with no reconfiguration. A missing save counts as not shown.
        GameSaveData* save = GameSaveData::Instance();
        return save && save->IsRateAppShown();
    });
}

void GameState::OnAppInitialize(ah::IAppHost&) { UpdateCurrentLevel(); }

const std::vector<std::string>& GameState::MusicPlaylist() {
    static const std::vector<std::string> playlist{"Audio/MusicLoop1", "Audio/MusicLoop2"};
    return playlist;
}

void GameState::OnAppLaunch(ah::IAppHost&) {
    _launched = true;
    Engine::Debug::Log("Launched.");
    // Music and HUD are optional here: without either one the first level is still requested.
    if (NimbusTools::SoundDirector* director = NimbusTools::SoundDirector::Instance()) director->PlayMusic(MusicPlaylist());
    if (IGameHUD* hud = IGameHUD::Instance()) {
        hud->ShowUI(HUDElementType::IngameAll, true);
        hud->SetActiveCounters(true);
    }
    LoadNextLevel();
}

void GameState::LoadNextLevel() {
    // The location loads once the scenes it replaces are gone: an open main menu (a screen scene of
    // the same name would otherwise still be loaded when the new session opens its own) and the
    // current location.
    std::vector<Engine::AsyncOperationPtr> unloads;
    if (Engine::Scene* menu = Engine::SceneManager::GetSceneByName(GameScreens::MainMenuSceneName); menu && menu->IsLoaded())
        unloads.push_back(Engine::SceneManager::UnloadSceneAsync(menu));
    UpdateCurrentLevel();
    const GameSettings::Level& level = CurrentLevel();
    // Name and number are taken by value because the unload callbacks below can run after this
    // method has returned.
    const std::string sceneName = level.LocationScene();
    const int number = GameSaveData::Instance()->Level();
    Engine::Debug::Log("Next level: " + std::to_string(number) + " at " + sceneName + ".");
    // The pointer is cleared at once so that nobody is handed a scene on its way out; it stays
    // null until OnSceneLoaded sets the new one.
    if (_currentGameplayScene && _currentGameplayScene->IsLoaded()) unloads.push_back(Engine::SceneManager::UnloadSceneAsync(_currentGameplayScene));
    _currentGameplayScene = nullptr;
    // A null operation cannot be subscribed to, and a finished one may not raise completed again.
    // Counting either would keep the counter above zero and the location would never load.
    std::erase_if(unloads, [](const Engine::AsyncOperationPtr& op) { return !op || op->IsDone(); });
    if (unloads.empty()) {
        LoadLocation(sceneName, number);
        return;
    }
    // The counter is shared by all the callbacks, and the last to finish starts the load. With two
    // unloads it goes from 2 to 1, which returns, then to 0, which calls LoadLocation.
    auto pending = std::make_shared<std::size_t>(unloads.size());
    Engine::Ref<GameState> self(this);
    for (auto& op : unloads)
        op->completed.Subscribe([self, pending, sceneName, number](Engine::AsyncOperation&) {
            if (--*pending > 0) return;
            if (GameState* s = self.Get()) s->LoadLocation(sceneName, number);
        });
}

std::string GameState::LocationScenePath(const std::string& sceneName) {
    // With the folder "maps" and the scene "Cave" the result is "maps/Cave.scene.json"; with no
    // folder it is just "Cave".
    return _locationScenesFolder.empty() ? sceneName : _locationScenesFolder + "/" + sceneName + ".scene.json";
}

void GameState::LoadLocation(const std::string& sceneName, int levelNumber) {
    const std::string path = LocationScenePath(sceneName);
    if (!Engine::SceneManager::SceneExists(path)) {
        Engine::Debug::LogError("Level " + std::to_string(levelNumber) + ": its location scene '" + sceneName + "' does not exist.");
        return;
    }
    try {
        // Additive loading keeps the scene that holds this object; replacing it would end the
        // controller along with it.
        Engine::SceneManager::LoadScene(path, Engine::LoadSceneMode::Additive);
    } catch (const std::exception& e) {
        Engine::Debug::LogError("Level " + std::to_string(levelNumber) + ": its location scene '" + sceneName + "' did not load.");
        Engine::Debug::LogException(e);
    }
}

void GameState::OnSceneLoaded(Engine::Scene* scene, Engine::LoadSceneMode) {
    // The event also reports scenes that are not locations, such as screens, and those must not
    // replace the current gameplay scene.
    if (!scene || !GameSettings::IsLocationScene(scene->Name())) return;
    _currentGameplayScene = scene;
    Engine::SceneManager::SetActiveScene(scene);
    const GameSettings::Level& level = CurrentLevel();
    Engine::Debug::Log("Level " + std::to_string(GameSaveData::Instance()->Level()) + " loaded: location " + scene->Name() + ", projectile " +
                       Engine::Enums::ToString(level.GetProjectileType()) + ".");
    // Nothing is waiting on the first level, since only OnResultClosed stores a transition. It is
    // moved out and cleared before the call, so it runs once and anything stored during the call
    // survives.
    if (_resultHideTransition) {
        auto transition = std::move(_resultHideTransition);
        _resultHideTransition = nullptr;
        transition();
    }
}

void GameState::CompleteSession(bool win) {
    // One result at a time: a development key pressed while the result is open changes nothing.
    if (_resultPending) return;
    // Raised before the screen opens because the closing callback may run inside this very call,
    // as it does without a result screen. Raised afterwards, the flag would stay set and block
    // every later result.
    _resultPending = true;
    GameSaveData* save = GameSaveData::Instance();
    ResultScreenParameters parameters;
    parameters.IsWin = win;
    const GameSettings::GameEconomySettings* economy = Settings().EconomySettings();
    // With stars switched off, the count is the economy's base award, or the default-constructed
    // settings' value when no economy settings exist.
    parameters.CollectedStars = Settings().UseStarsInGame() ? save->LevelCollectedStars()
                                                           : (economy ? economy->ResultBaseEarnedStars() : GameSettings::GameEconomySettings().ResultBaseEarnedStars());
    // The index counts from 0, so adding 1 gives the level just played: with a rate-app level of
    // 3, a win at index 2 is the first to qualify. Later wins qualify too until the save records
    // the prompt as shown.
    parameters.ShowRateApp = win && !save->IsRateAppShown() && save->LevelIndex() + 1 >= Settings().RateAppLevel();
    if (IGameHUD* hud = IGameHUD::Instance()) {
        hud->HideUI(HUDElementType::PauseButton);
        hud->HideProgressBar();
    }
    Engine::Debug::Log(std::string("Result shown: ") + (win ? "win" : "loss") + ", " + std::to_string(parameters.CollectedStars) + " star(s)" +
                       (parameters.ShowRateApp ? ", rate-app prompt" : "") + ".");
    Engine::Ref<GameState> self(this);
    auto closed = [self](ResultScreenResult result) {
        if (GameState* s = self.Get()) s->OnResultClosed(result);
    };
    if (GameScreens::ShowResult) {
        GameScreens::ShowResult(parameters, closed);
    } else {
        Engine::Debug::LogWarning("No result screen in this build: the level counts as taken.");
        // A default result takes the same path as a real answer, so the pending flag is cleared
        // and the flow goes on.
        closed(ResultScreenResult{});
    }
}

void GameState::OnResultClosed(const ResultScreenResult& result) {
    _resultPending = false;
    Engine::Debug::Log("Result closed: " + Engine::Enums::ToString(result.OutType) + ".");
    // Only the way out of the screen counts here, not win or loss. The index must move before
    // LoadNextLevel, which reads the level from the save.
    if (result.OutType != ResultScreenOutType::Restart) GameSaveData::Instance()->IncrementLevelIndex();
    if (IGameHUD* hud = IGameHUD::Instance()) hud->ShowUI(HUDElementType::PauseButton, true);
    LoadNextLevel();
    Engine::Ref<GameState> self(this);
    // Left for OnSceneLoaded to run, so the shadow is not lifted here while the locations are
    // being swapped.
    _resultHideTransition = [self] {
        GameState* s = self.Get();
        if (!s) return;
        // The delayed call is tied to this object, which lets the Kill in OnDestroy cancel it.
        Engine::Tweens::DelayedCall(s, ResultHideDelay, [] {
            if (IGameHUD* hud = IGameHUD::Instance()) hud->HideTransitShadow();
        });
    };
}

void GameState::OnCurrencyChanged(int type, int total, int diff, const std::string& placement) {
    // Other currency slots, zero changes and changes without a placement are not reported.
    if (type != GameSaveData::MoneySlot || diff == 0 || placement.empty()) return;
    // The amount is sent as a positive number, with the balance before the change. A total of 120
    // after a gain of 20 reports 20 and 100; a total of 70 after spending 30 reports 30 and 100.
    if (diff > 0)
        AnalyticsHelper::TrackSoftCurrencyIncome(diff, total - diff, placement);
    else
        AnalyticsHelper::TrackSoftCurrencyOutcome(-diff, total - diff, placement);
}

void GameState::Update() { ReadDebugKeys(); }

void GameState::ReadDebugKeys() {
    using Engine::Input;
    using Engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::W)) CompleteSession(true);
    if (Input::GetKeyDown(KeyCode::L)) CompleteSession(false);
    IGameHUD* hud = IGameHUD::Instance();
    if (Input::GetKeyDown(KeyCode::R) && hud) hud->ShowProgressBar();
    if (Input::GetKeyDown(KeyCode::E) && hud) hud->HideProgressBar();
    if (Input::GetKeyDown(KeyCode::T) && hud) hud->ProgressBarBoxComplete();
    if (Input::GetKeyDown(KeyCode::U))
        if (GameSessionState* session = GameSessionState::Instance())
            if (IProjectileSpawnPointSet* set = session->SpawnPoints()) set->ShowOwnerEmoji();
    if (Settings().IsDevelopmentBuild()) {
        // Three fingers: the moment the third one lands, whichever finger that is.
        bool threeFingers = false;
        // Exactly three touches are needed, one of them new in this frame. Two moving fingers and
        // one that has just begun count; holding all three on the next frame does not, so the
        // screen is requested once per gesture.
        if (Input::TouchCount() == 3)
            for (const Engine::Touch& t : Input::Touches()) threeFingers = threeFingers || t.phase == Engine::TouchPhase::Began;
        if (Input::GetKeyDown(KeyCode::D) || threeFingers) {
            if (GameScreens::ShowDebug)
                GameScreens::ShowDebug();
            else
                Engine::Debug::Log("Debug screen requested (not part of this build).");
        }
    }
}

void GameState::OnDestroy() {
    Engine::Tweens::Kill(this);
    Engine::SceneManager::SceneLoaded().Unsubscribe(_sceneLoadedToken);
    if (GameSaveData* save = GameSaveData::Instance()) save->CurrencyChanged.Unsubscribe(_currencyToken);
    // Another instance may have taken the cache in its own Awake, so it is cleared only when it
    // still points here.
    if (g_instance.Get() == this) g_instance.Reset();
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::GameState)
