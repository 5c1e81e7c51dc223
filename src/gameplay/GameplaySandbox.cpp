/*
 * Runs a test session in place of a level's: it throws one projectile kind, takes its outcome and
 * throws the kind again. Awake registers the object as the current session and finds the
 * spawn-point set and touch zone. Start may then call StartWith, which builds the level, prepares
 * camera, zone and spawn points, and throws. CompleteSession closes the run and, after a delay,
 * leads back into StartWith.
 */
#include "gameplay/GameplaySandbox.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/ProjectileSpawnPointSet.h"
#include "gameplay/TouchZone.h"

namespace Glowshot {

using namespace Engine;

namespace {
ProjectileType& Requested() {
    static ProjectileType type = ProjectileType::Glow;
    static const bool registered = (ResetHooks::Register("Glowshot.GameplaySandbox", [] { type = ProjectileType::Glow; }), true);
    (void)registered;
    return type;
}
}  // namespace

ProjectileType GameplaySandbox::RequestedProjectile() { return Requested(); }
void GameplaySandbox::SetRequestedProjectile(ProjectileType type) { Requested() = type; }

void GameplaySandbox::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_spawnPointSet", _spawnPointSet);
    v("_touchZone", _touchZone);
    v("_cameraLimits", _cameraLimits);
    v("_restartDelay", _restartDelay);
    v("_autoStart", _autoStart);
}

void GameplaySandbox::Awake() {
    IGameplaySession::SetCurrent(this);
    if (!_spawnPointSet) _spawnPointSet.Reset(FindFirstObjectOfType<ProjectileSpawnPointSet>());
    if (!_touchZone) _touchZone.Reset(FindFirstObjectOfType<TouchZone>());
}

void GameplaySandbox::OnDestroy() {
    IGameplaySession::ClearCurrent(this);
    // The delayed restart captures this object, so it has to be cancelled before the object goes.
    Tweens::Kill(this);
}

void GameplaySandbox::Start() {
    if (_autoStart) StartWith(RequestedProjectile());
}

// A completed session blocks motion before anything else is asked. Families that don't move on
// hold may then move freely; for the others a missing touch zone means no motion.
bool GameplaySandbox::MotionAllowed() const {
    if (_completed) return false;
    if (!GameSettings::Instance()->GetMoveOnHold(_level.GetProjectileBaseType())) return true;
    TouchZone* zone = _touchZone.Get();
    return zone && zone->MotionAllowed();
}

void GameplaySandbox::StartWith(ProjectileType type) {
    const GameSettings* s = GameSettings::Instance();
    ProjectileBaseType family = s->GetProjectileBaseType(type);
    if (family == ProjectileBaseType::None) family = ProjectileBaseType::Strike;
    _level = GameSettings::Level(family, {}, "start", GameplayLocationType::Gameplay);
    _level.SetProjectileType(type);
    _completed = false;
    // Stays false until the throw calls back, so an early return below leaves the session open but
    // not started.
    _started = false;
    if (GameplayCamera* rig = GameplayCamera::Instance()) rig->UpdateProjectileType(family);
    if (TouchZone* zone = _touchZone.Get()) zone->Initialize(family);
    ProjectileSpawnPointSet* set = _spawnPointSet.Get();
    if (!set) {
        Debug::LogError("GameplaySandbox: the scene has no projectile spawn-point set.");
        return;
    }
    set->Initialize(_level);
    if (!set->Projectile()) return;
    Debug::Log("GameplaySandbox: steering " + Enums::ToString(type) + ".");
    set->ThrowProjectile([this] { _started = true; });
}

void GameplaySandbox::CompleteSession(bool win) {
    if (_completed) return;
    _completed = true;
    ++_completions;
    Debug::Log(std::string("GameplaySandbox: session completed, ") + (win ? "win" : "loss") + ".");
    // Wins restart as well as losses. With a delay of zero or less the session stays completed
    // until StartWith is called again.
    if (_restartDelay > 0)
        Tweens::DelayedCall(this, _restartDelay, [this] {
            if (GameplayCamera* rig = GameplayCamera::Instance()) rig->ZoomIn();
            StartWith(_level.GetProjectileType());
        });
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::GameplaySandbox)
