#pragma once
// IGameplaySession: what the gameplay objects (projectiles, camera, spawn points) ask of the level's
// session. The session of the current location scene registers itself with SetCurrent when it is
// created and clears it when it goes; gameplay code reaches it through Current(), which may be null
// (a scene without a session, a test): every caller then behaves as in a free flight —
// gameplay counts as started, motion as allowed, and the outcome is only logged.
//
// Kept as an interface so that the gameplay library does not link the level loop that links it.
#include "engine/core/Math.h"
#include "game/GameSettings.h"
#include "game/GameTypes.h"
#include "gameplay/CameraLimits.h"

namespace Engine {
class Transform;
}

namespace Glowshot {

class IProjectileTarget;

class IGameplaySession {
public:
    virtual ~IGameplaySession() = default;

    /// The registered session, or nullptr.
    static IGameplaySession* Current();
    /// Registers `session` (nullptr clears). A session clears only itself: ClearCurrent(this).
    static void SetCurrent(IGameplaySession* session);
    static void ClearCurrent(IGameplaySession* session);
    /// How Current() finds a session when none registered itself: the level loop's link installs
    /// a lookup of the location scene's session here.
    using Finder = IGameplaySession* (*)();
    static void SetFallback(Finder finder);

    /// The player has left the menu and the projectile is released.
    virtual bool IsGameplayStarted() const = 0;
    /// The projectile may move now (false once the session is completed, and for move-on-hold
    /// families while no finger is down).
    virtual bool MotionAllowed() const = 0;
    /// A speed the level forces on its projectile (0: none).
    virtual float CustomProjectileSpeed() const = 0;
    /// Ends the level; the session ignores everything after its first completion.
    virtual void CompleteSession(bool win) = 0;
    /// Quest targets not hit yet.
    virtual int TargetsLeft() const = 0;
    /// The level being played.
    virtual const GameSettings::Level& CurrentLevel() const = 0;
    /// The family of the level being played.
    virtual ProjectileBaseType CurrentProjectileBaseType() const = 0;
    /// The level's camera limits.
    virtual CameraLimits CurrentCameraLimits() const = 0;
    /// When the radar holds exactly one target and its marker is visible: that target, else null.
    virtual IProjectileTarget* SingleVisibleRadarTarget() const = 0;
    /// The session object's transform (the hero re-parents the thrown projectile under it).
    virtual Engine::Transform* SessionTransform() const = 0;
};

}  // namespace Glowshot
