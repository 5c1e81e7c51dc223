#pragma once
// IProjectile: what targets, triggers and the session may ask of the object the player steers.
// The projectile classes (standard, breakable, car, animal) implement it; a target receives it in
// OnProjectileEnter and never needs the concrete class.
//
// A class that is both an engine component and an IProjectile resolves the transform accessor once:
//     Engine::Transform* GetTransform() const override { return Component::GetTransform(); }
#include <functional>

#include "engine/core/Math.h"
#include "game/GameTypes.h"

namespace Engine {
class Transform;
}

namespace Glowshot {

class IProjectile {
public:
    virtual ~IProjectile() = default;

    /// The concrete kind; also the projectile factory's type index.
    virtual ProjectileType Type() const = 0;
    /// The projectile object's transform.
    virtual Engine::Transform* GetTransform() const = 0;
    /// Finishes the level as a win and runs the finishing action chosen by the last target
    /// (`Default` tumbles or shatters the projectile, `Charge` discharges at `contactPoint`).
    virtual void Use(ProjectileUsingAction usingAction, const Engine::Vector3& contactPoint) = 0;
    /// Set once the level's outcome is decided: no movement, no collision processing, no reports.
    virtual bool Inactive() const = 0;
    /// Turns the camera rig towards `agentPosition` (horizontally) over `time` seconds; `callback`
    /// may be empty. Called by the session at preparation (time 0) and at the start (time 1).
    virtual void DoCameraAction(const Engine::Vector3& agentPosition, std::function<void()> callback, float time) = 0;
    /// The shop's lock shading on the projectile's renderers.
    virtual void SetLockState(bool locked) = 0;
    /// Plays the optional enter effect (collectibles and rings call it).
    virtual void ShowEnterEffect() = 0;
    /// The parent collected things stack under, or nullptr when the projectile has none.
    virtual Engine::Transform* CollectibleAnchor() const = 0;
    /// Height (world units) of the stack of collected things on the anchor.
    virtual float CollectedHeight() const = 0;
    virtual void SetCollectedHeight(float height) = 0;
};

}  // namespace Glowshot
