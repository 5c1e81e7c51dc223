/*
 * Shows a quest thing when it is listed or serves as decoration, and handles its first contact
 * with a projectile. That contact raises the hit, then either hangs the thing on the projectile's
 * anchor or hides it. The projectile carries the height collected so far, which is how successive
 * things pile up without knowing of each other.
 */
#include "targets/CollectibleThing.h"

#include "engine/core/TypeRegistry.h"
#include "gameplay/IProjectile.h"
#include "targets/TargetSupport.h"

namespace Glowshot {

using namespace Engine;

void CollectibleThing::OnEnable() { _boxCollider.Reset(GetComponent<BoxCollider>()); }

void CollectibleThing::UpdatePriorityState(const std::vector<std::string>& priorityTargets) {
    SetIsPriorityTarget(IsListed(priorityTargets));
    GetGameObject()->SetActive(IsPriorityTarget() || _useAsDecoration);
}

void CollectibleThing::SetIsPriorityTarget(bool value) {
    _isPriorityTarget = value;
    TargetSupport::ApplyPriorityLayer(GetGameObject(), value);
}

void CollectibleThing::OnProjectileEnter(IProjectile* projectile, Collider*) {
    if (_collected) return;
    // Set before the hit is raised, so a contact arriving during the event cannot count again.
    _collected = true;
    RaiseProjectileHit();
    if (projectile) projectile->ShowEnterEffect();
    Transform* anchor = projectile ? projectile->CollectibleAnchor() : nullptr;
    if (anchor) {
        float h = 0;
        // The height is measured in world scale before the new parent can change it: a box 2 high
        // at scale 0.5 gives 1. Without a box collider it stays 0 and adds nothing to the stack.
        if (BoxCollider* box = _boxCollider.Get()) h = box->Size().y * GetTransform()->LossyScale().y;
        GetTransform()->SetParent(anchor, false);
        // With heights 0.5 and then 0.3, the first thing sits at 0.5 and the second at 0.8, the
        // total then stored on the projectile.
        GetTransform()->SetLocalPosition(Vectors::Up * (h + projectile->CollectedHeight()));
        GetTransform()->SetLocalRotation(Quaternion{1, 0, 0, 0});
        projectile->SetCollectedHeight(projectile->CollectedHeight() + h);
    } else {
        GetGameObject()->SetActive(false);
    }
    if (_useAsDecoration) TargetSupport::ShowPerfect(this);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::CollectibleThing)
