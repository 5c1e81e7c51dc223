#pragma once
// The parts of a location scene that the level's session drives, as small interfaces: the
// gameplay and target components implement them, and the session reaches them through authored
// references ("@id" of the object that carries the component) or, when a reference is left empty,
// as the first component of its kind in the session's own scene. Tests drive the session with
// fixture parts.
//
// Header only, so any library may implement a part without linking the level loop.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/GameSettings.h"
#include "game/GameTypes.h"

namespace Engine {
class Transform;
}

namespace Glowshot {

class IProjectile;
class IProjectileTarget;

/// The spawn-point set: creates the level's projectile and holds it (and its owner, the hero).
class IProjectileSpawnPointSet {
public:
    virtual ~IProjectileSpawnPointSet() = default;
    /// Creates the level's projectile at the level's spawn point.
    virtual void Initialize(const GameSettings::Level& level) = 0;
    /// The projectile, or nullptr when none could be made.
    virtual IProjectile* Projectile() const = 0;
    /// Whether a hero holds the projectile and throws it at the start.
    virtual bool HasOwner() const = 0;
    /// The hero throws the projectile; `thrown` runs when the throw ends (at once without a hero).
    virtual void ThrowProjectile(std::function<void()> thrown) = 0;
    /// The hero shows its emoji (nothing without a hero).
    virtual void ShowOwnerEmoji() = 0;
    /// Replaces the projectile with one of `type` (the main menu's shop).
    virtual void ChangeCurrentProjectile(ProjectileType type) = 0;
};

/// The touch zone that steers the camera rig.
class ITouchZone {
public:
    virtual ~ITouchZone() = default;
    virtual void Initialize(ProjectileBaseType family) = 0;
    /// For move-on-hold families: a finger (or button) is holding the screen.
    virtual bool AllowMotion() const = 0;
};

/// The on-screen joystick (levels that use one).
class IJoystick {
public:
    virtual ~IJoystick() = default;
    virtual void Hide() = 0;
};

/// The radar of the remaining quest targets, in quest order.
class IRadar {
public:
    virtual ~IRadar() = default;
    virtual void AddTarget(IProjectileTarget* target) = 0;
    virtual void RemoveTarget(IProjectileTarget* target) = 0;
    virtual std::vector<IProjectileTarget*> Targets() const = 0;
    /// The target when the radar holds exactly one, else nullptr (asked every physics step: a
    /// radar should answer without building the list).
    virtual IProjectileTarget* OnlyTarget() const {
        const std::vector<IProjectileTarget*> targets = Targets();
        return targets.size() == 1 ? targets[0] : nullptr;
    }
    /// Whether the target's marker is on screen now.
    virtual bool IsMarkerVisible(IProjectileTarget* target) const = 0;
};

/// The 3D arrow over the priority target.
class ITargetArrow {
public:
    virtual ~ITargetArrow() = default;
    /// The target's pivot for the arrow (a marker below it), or nullptr.
    virtual Engine::Transform* FindPivot(IProjectileTarget* target) const = 0;
    virtual void ShowAt(const Engine::Vector3& position) = 0;
    virtual void Hide() = 0;
};

/// Star pick-ups placed at spawn points named by tag.
class ICollectibleItemCollection {
public:
    virtual ~ICollectibleItemCollection() = default;
    /// Creates items at the points named in `tags`; calls `callback` with the first tag's point.
    virtual void CreateItems(const std::vector<std::string>& tags, std::function<void(Engine::Vector3)> callback) = 0;
};

/// Star pick-ups laid along a navigation path.
class INavMeshCollection {
public:
    virtual ~INavMeshCollection() = default;
    /// Lays pick-ups from `from` towards `to` for `family`; calls `callback` with the point to look at.
    virtual void CreateTrail(const Engine::Vector3& from, const Engine::Vector3& to, ProjectileBaseType family,
                             std::function<void(Engine::Vector3)> callback) = 0;
};

/// The gameplay camera's setting per level.
class IGameplayCameraSetup {
public:
    virtual ~IGameplayCameraSetup() = default;
    virtual void SetProjectileBaseType(ProjectileBaseType family) = 0;
};

/// A renderer that draws desaturated scenery; quest targets get their coloured material back.
class IDesaturatedRender {
public:
    virtual ~IDesaturatedRender() = default;
    virtual void SetBaseMaterial() = 0;
};

}  // namespace Glowshot
