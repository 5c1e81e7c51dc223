/*
 * Stateless helpers through which targets are found from colliders, moved between layers and
 * connected to the session. The session is looked up anew on each call, so nothing here holds on
 * to it.
 */
#include "targets/TargetSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameSessionState.h"
#include "targets/IProjectileTarget.h"
#include "util/ObjectLayer.h"

namespace Glowshot {

using namespace Engine;

IProjectileTarget* TargetSupport::FindTarget(Collider* collider) {
    if (!collider || !collider->GetGameObject()) return nullptr;
    return collider->GetGameObject()->GetComponentInParent<IProjectileTarget>(true);
}

void TargetSupport::SetLayerRecursively(GameObject* object, int layer) {
    if (!object) return;
    object->ForEachInHierarchy([layer](GameObject* go) {
        go->SetLayer(layer);
        return true;
    });
}

void TargetSupport::ApplyPriorityLayer(GameObject* object, bool priority) {
    SetLayerRecursively(object, priority ? ObjectLayer::Target() : ObjectLayer::Default());
}

void TargetSupport::PayStars(int amount, const std::string& placement) {
    // Zero and negative amounts never reach the session.
    if (amount <= 0) return;
    if (GameSessionState* session = GameSessionState::Instance()) session->CollectStars(amount, placement);
}

void TargetSupport::ShowPerfect(IProjectileTarget* target) {
    if (GameSessionState* session = GameSessionState::Instance()) session->ShowPerfect(target);
}

Vector3 TargetSupport::ColliderPosition(Collider* collider) {
    return collider && collider->GetTransform() ? collider->GetTransform()->Position() : Vector3{0, 0, 0};
}

// Replaces the velocity rather than adding to it, and distance does not weaken the push: at speed
// 5 a collider 3 units to the right of the centre gets 5 along x, just as one 1 unit away does.
// The buffer belongs to the caller, and its size limits how many colliders are handled.
void TargetSupport::PushBodies(const Vector3& centre, float radius, float speed, Collider** buffer, int size) {
    const int count = Physics::OverlapSphereNonAlloc(centre, radius, buffer, size);
    for (int i = 0; i < count; ++i) {
        Collider* c = buffer[i];
        Rigidbody* body = c ? c->AttachedRigidbody() : nullptr;
        // Colliders without a body, and kinematic bodies, are passed over.
        if (!body || body->IsKinematic()) continue;
        Vector3 d = ColliderPosition(c) - centre;
        body->SetVelocity(VectorMath::SafeNormalize(d) * speed);
    }
}

}  // namespace Glowshot
