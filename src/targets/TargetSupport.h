#pragma once
// TargetSupport: what the target kinds share — finding the target a collider belongs to, moving a
// quest target to the "Target" layer, and the two things targets ask of the level's session
// (stars paid and the "perfect" word for a decoration), which do nothing without a session.
#include <string>

#include "engine/core/Math.h"

namespace Engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace Engine

namespace Glowshot {

class IProjectileTarget;

class TargetSupport {
public:
    /// The target on the collider's object or its nearest parent, or nullptr.
    static IProjectileTarget* FindTarget(Engine::Collider* collider);
    /// Puts `object` and every descendant on `layer`.
    static void SetLayerRecursively(Engine::GameObject* object, int layer);
    /// "Target" when `priority`, else "Default".
    static void ApplyPriorityLayer(Engine::GameObject* object, bool priority);
    /// Pays stars through the session (nothing without one).
    static void PayStars(int amount, const std::string& placement);
    /// Shows the perfect word for `target` through the session (nothing without one).
    static void ShowPerfect(IProjectileTarget* target);
    /// The world position of a collider (its object's position).
    static Engine::Vector3 ColliderPosition(Engine::Collider* collider);
    /// Gives every non-kinematic rigid body found within `radius` of `centre` the velocity
    /// speed × the direction from the centre to its collider; `buffer` holds up to `size` colliders.
    static void PushBodies(const Engine::Vector3& centre, float radius, float speed, Engine::Collider** buffer, int size);
};

}  // namespace Glowshot
