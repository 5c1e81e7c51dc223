#pragma once
// GameState: the game's controller for the whole run. It lives in the first scene "Main", which is
// never unloaded.
//
// When created it loads the saved progress and boots the application host: splash, publisher SDK,
// vibrations, framework plugin, then the remote configuration merge (layer CommonServices), the
// initialise action (current level from the progress), splash hidden, the launch action (HUD
// shown, first location scene loaded). It then runs the level flow: each level is a location scene
// loaded additively beside "Main"; when a session ends it shows the result screen, advances the
// level index (unless the player restarts) and replaces the location scene as a whole.
//
// Development keys, every frame: W win, L lose, R show the check boxes, E hide them, T tick the next,
// U the hero's emoji; D (or three fingers) the debug screen in a development build only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Texture.h"
#include "game/GameSettings.h"

namespace Engine {
class Scene;
enum class LoadSceneMode;
}  // namespace Engine

namespace Arbor::ApplicationHost {
class IAppHost;
}
namespace NimbusTools {
struct NimbusToolsConfig;
}

namespace Glowshot {

struct ResultScreenResult;

class GameState : public Engine::Behaviour {
public:
    /// Frames per second the game asks for.
    static constexpr int TargetFrameRate = 60;
    /// The music of the run: the sound director's playlist from the launch on.
    static const std::vector<std::string>& MusicPlaylist();
    /// Seconds between the next location's load and the transit shadow fading out.
    static constexpr float ResultHideDelay = 0.03f;

    /// The game state of the first scene (looked up when the cache is empty or stale), or null.
    static GameState* Instance();

    /// The level being played or about to be loaded.
    const GameSettings::Level& CurrentLevel() const;
    void SetCurrentLevel(const GameSettings::Level& level) { _currentLevel = level; }
    /// CurrentLevel becomes the saved progress's current level.
    void UpdateCurrentLevel();
    /// Replaces the location scene with the current level's (a fresh copy when it is the same).
    void LoadNextLevel();
    /// Shows the result of a finished session, then moves on as the result screen says.
    void CompleteSession(bool win);
    /// The framework's configuration before its plugin is made: interstitials only once the rate-app
    /// prompt has been shown.
    static void ConfigureNimbusTools(NimbusTools::NimbusToolsConfig& config);
    void OnAppInitialize(Arbor::ApplicationHost::IAppHost& appHost);
    void OnAppLaunch(Arbor::ApplicationHost::IAppHost& appHost);
    void OnSceneLoaded(Engine::Scene* scene, Engine::LoadSceneMode mode);
    void OnCurrencyChanged(int type, int total, int diff, const std::string& placement);

    /// The loaded location scene, or null before the first one has loaded.
    Engine::Scene* CurrentGameplayScene() const { return _currentGameplayScene; }
    /// The host has launched (the first level has been asked for).
    bool Launched() const { return _launched; }
    /// A result screen is open (or its answer is pending).
    bool ResultPending() const { return _resultPending; }

    /// Tests and tools: location scenes are read from `<folder>/<Name>.scene.json` instead of the
    /// game's scenes (empty: the game's).
    static void SetLocationScenesFolder(std::string folder) { _locationScenesFolder = std::move(folder); }
    /// The file or name a location scene is loaded from.
    static std::string LocationScenePath(const std::string& sceneName);

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BuildAndRunHost();
    void LoadLocation(const std::string& sceneName, int levelNumber);
    void OnResultClosed(const ResultScreenResult& result);
    void ReadDebugKeys();

    static inline std::string _locationScenesFolder;

    Engine::Ref<Engine::Sprite> _splash;
    std::optional<GameSettings::Level> _currentLevel;
    Engine::Scene* _currentGameplayScene = nullptr;
    std::function<void()> _resultHideTransition;
    Engine::EventToken _sceneLoadedToken = 0;
    Engine::EventToken _currencyToken = 0;
    bool _launched = false;
    bool _resultPending = false;
    bool _loading = false;
};

}  // namespace Glowshot
