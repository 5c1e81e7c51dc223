#pragma once
// GameplaySandbox: the session of the "GameplaySandbox" scene, where a person steers any projectile
// kind over a flat test ground (`--scene GameplaySandbox --projectile Car`). It stands in for the
// level's session: it makes the chosen projectile at the spawn point, releases it at once, and
// after a loss (a side wall) puts it back at the start two seconds later.
#include <string>

#include "engine/core/Behaviour.h"
#include "gameplay/IGameplaySession.h"

namespace Glowshot {

class ProjectileSpawnPointSet;
class TouchZone;

class GameplaySandbox : public Engine::Behaviour, public IGameplaySession {
public:
    /// The projectile kind the command line asked for (Glow when never set).
    static ProjectileType RequestedProjectile();
    static void SetRequestedProjectile(ProjectileType type);

    bool IsGameplayStarted() const override { return _started; }
    bool MotionAllowed() const override;
    float CustomProjectileSpeed() const override { return 0; }
    void CompleteSession(bool win) override;
    int TargetsLeft() const override { return 1; }
    const GameSettings::Level& CurrentLevel() const override { return _level; }
    ProjectileBaseType CurrentProjectileBaseType() const override { return _level.GetProjectileBaseType(); }
    CameraLimits CurrentCameraLimits() const override { return _cameraLimits; }
    IProjectileTarget* SingleVisibleRadarTarget() const override { return nullptr; }
    Engine::Transform* SessionTransform() const override { return GetTransform(); }

    /// Makes the projectile of `type` and releases it.
    void StartWith(ProjectileType type);
    bool Completed() const { return _completed; }
    int Completions() const { return _completions; }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Ref<ProjectileSpawnPointSet> _spawnPointSet;
    Engine::Ref<TouchZone> _touchZone;
    CameraLimits _cameraLimits;
    float _restartDelay = 2;
    bool _autoStart = true;
    GameSettings::Level _level;
    bool _started = false;
    bool _completed = false;
    int _completions = 0;
};

}  // namespace Glowshot
