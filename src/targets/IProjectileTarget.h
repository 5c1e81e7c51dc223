#pragma once
// IProjectileTarget: everything a projectile can hit and count for the level's quest.
//
// The projectile calls OnProjectileEnter on contact; the target reacts once and, when its part of
// the quest is done, raises ProjectileHit with itself. The session listens only to the targets it
// gathered at preparation (priority targets, ordered by the level's tag list).
//
// Targets are engine components; derive from ProjectileTargetBehaviour (QuestElement.h) or resolve
// the two accessors that clash with Component yourself:
//     Engine::Transform* GetTransform() const override { return Component::GetTransform(); }
//     const std::string& Name() const override { return GetGameObject()->Name(); }
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/GameTypes.h"

namespace Engine {
class Collider;
class Transform;
}  // namespace Engine

namespace Glowshot {

class IProjectile;

class IProjectileTarget {
public:
    virtual ~IProjectileTarget() = default;

    /// The quest tag the level's target list refers to (may be empty: never part of a quest).
    virtual const std::string& Tag() const = 0;
    /// Raised once the target's quest part is done, with the target itself.
    virtual Engine::Event<IProjectileTarget*>& ProjectileHit() = 0;
    /// Part of the quest; after preparation only the current target keeps it.
    virtual bool IsPriorityTarget() const = 0;
    virtual void SetIsPriorityTarget(bool value) = 0;
    /// Whether a hit counts for a level whose projectile family is `type`.
    virtual bool IsQuestTargetFor(ProjectileBaseType type) const = 0;
    /// Contact with `projectile` through `collider` (which may belong to another object, for
    /// example the collider an explosion reached this target through).
    virtual void OnProjectileEnter(IProjectile* projectile, Engine::Collider* collider) = 0;
    /// The point the radar and the target arrow aim at (world space).
    virtual Engine::Vector3 Position() const = 0;
    /// The object's name.
    virtual const std::string& Name() const = 0;
    /// A hit gives slow motion, a punch effect and the projectile's TargetAttacked.
    virtual bool CameraTimeAction() const = 0;
    /// The target object's transform.
    virtual Engine::Transform* GetTransform() const = 0;
    /// The point auto-finish steers to, or nullptr.
    virtual Engine::Transform* AutoFinishTransform() const = 0;
    /// The projectile's finishing action when this is the last priority target.
    virtual Glowshot::ProjectileUsingAction ProjectileUsingAction() const = 0;
    /// The kind of target (the HUD's perfect-label table is keyed by it).
    virtual Glowshot::TargetType TargetType() const = 0;
    /// The target has already reacted.
    virtual bool Inactive() const = 0;
};

}  // namespace Glowshot
