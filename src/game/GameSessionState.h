#pragma once
// GameSessionState: the controller of one level, one per location scene (placed by the level-common
// prefab), created with the scene and destroyed with it.
//
// On start it opens the main menu and lets the spawn-point set create the projectile. When the
// player leaves the menu it gathers the quest targets (priority targets sorted by the level's tag
// list, or one random target when none is marked), places the star pick-ups, fills the radar and
// the arrow, turns the camera towards the scene and releases the projectile. It counts the quest
// targets hit (a "perfect" word and a ticked check box each) and completes as a win at the last
// one; the projectile completes it as a loss on a side wall. After the completion delay the game
// state shows the result.
//
// The scene's parts (spawn points, touch zone, radar, arrow, pick-up collections, camera, joystick,
// progress bar) are authored references; an empty reference is filled with the first component of
// that kind in the session's own scene.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/GameSettings.h"
#include "game/ILevelParts.h"
#include "gameplay/CameraLimits.h"
#include "ui/ProgressBar.h"

namespace Glowshot {

class IProjectile;
class IProjectileTarget;

class GameSessionState : public Engine::Behaviour {
public:
    /// Seconds between the completion and the result screen, by default.
    static constexpr float DefaultCompleteSessionDelay = 4.0f;

    /// The session of the loaded location scene (looked up when the cache is empty or stale), or null.
    static GameSessionState* Instance();

    /// The game state's current level (the saved progress's level without a game state).
    const GameSettings::Level& CurrentLevel() const;
    /// The current level's family.
    ProjectileBaseType CurrentProjectileType() const { return CurrentLevel().GetProjectileBaseType(); }
    bool IsAutoFinishEnabled() const { return CurrentLevel().IsAutoFinishEnabled(); }
    float AutoFinishRadius() const { return CurrentLevel().AutoFinishRadius(); }
    /// The projectile held by the spawn-point set, or null.
    IProjectile* Projectile() const;
    IRadar* Radar() const { return _radar.Get(); }
    ITouchZone* TouchZone() const { return _touchZone.Get(); }
    IProjectileSpawnPointSet* SpawnPoints() const { return _projectileSpawnPoint.Get(); }
    /// The camera bounds of this location.
    const CameraLimits& CurrentCameraLimits() const { return _cameraLimits; }
    int TargetsLeft() const { return _targetsLeft; }
    int TargetsCount() const { return _targetsCount; }
    float CustomProjectileSpeed() const { return _customProjectileSpeed; }
    bool GameplayStarted() const { return _gameplayStarted; }
    bool Completed() const { return _completed; }
    bool HideTarget() const { return _hideTarget; }
    /// The quest targets in quest order (those still on the radar and those already hit), alive.
    std::vector<IProjectileTarget*> PriorityTargets() const;
    /// False once completed; for a move-on-hold family also while the touch zone holds no finger.
    bool MotionAllowed() const;

    /// Adds stars to the saved progress (and saves), counts them for the level, animates the counter.
    void CollectStars(int amount, const std::string& placement);
    void ShowProgress(float value);
    void HideProgress();
    /// The main menu's close callback: the player starts the level.
    void StartSession();
    /// Gathers the targets, places the pick-ups, then calls `callback` with the point to look at.
    void PrepareStartSession(std::function<void(Engine::Vector3)> callback);
    /// PrepareStartSession whose callback turns the camera at once (time 0).
    void PrepareGamePlay();
    /// Releases the projectile (through the hero's throw when there is one).
    void SessionWasStarted();
    void UpdateDesaturatedTargets();
    void UpdatePriorityTarget();
    void UpdateTargetArrow();
    /// A gathered target raised ProjectileHit.
    void OnQuestCompleted(IProjectileTarget* target);
    /// The "perfect" words for a hit target.
    void ShowPerfect(IProjectileTarget* target);
    /// Ends the level once; later calls are ignored.
    void CompleteSession(bool win);
    void ChangeCurrentProjectile(ProjectileType projectileType);

    void SetCompleteSessionDelay(float seconds) { _completeSessionDelay = seconds; }
    void SetHideTarget(bool hide) { _hideTarget = hide; }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    template <class T>
    void FillFromScene(Engine::Ref<T>& part);
    void ReleaseProjectile();

    Engine::Ref<IProjectileSpawnPointSet> _projectileSpawnPoint;
    Engine::Ref<ITouchZone> _touchZone;
    Engine::Ref<IRadar> _radar;
    Engine::Ref<INavMeshCollection> _navMeshCollection;
    Engine::Ref<ICollectibleItemCollection> _collectibleItemCollection;
    Engine::Ref<NimbusTools::ProgressBar> _progressBar;
    Engine::Ref<ITargetArrow> _targetArrow;
    Engine::Ref<IGameplayCameraSetup> _gameplayCamera;
    Engine::Ref<IJoystick> _joystick;
    CameraLimits _cameraLimits;
    bool _hideTarget = false;
    float _customProjectileSpeed = 0;
    float _completeSessionDelay = DefaultCompleteSessionDelay;

    bool _gameplayStarted = false;
    bool _prepared = false;
    int _targetsLeft = 0;
    int _targetsCount = 0;
    bool _completed = false;
    bool _moveOnHold = false;
    bool _startRequested = false;
    std::vector<Engine::Ref<IProjectileTarget>> _priorityTargets;
    std::vector<Engine::EventToken> _hitTokens;
};

}  // namespace Glowshot
