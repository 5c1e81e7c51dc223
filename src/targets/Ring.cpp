/*
 * Shows a ring while it is on the priority list or serves as decoration, and hides it after the
 * first projectile enters. A splash trigger for water sits beside it.
 */
#include "targets/Ring.h"

#include "engine/core/TypeRegistry.h"
#include "gameplay/CustomVfx.h"
#include "gameplay/IProjectile.h"
#include "targets/TargetSupport.h"

namespace Glowshot {

using namespace Engine;

void Ring::UpdatePriorityState(const std::vector<std::string>& priorityTargets) {
    SetIsPriorityTarget(IsListed(priorityTargets));
    GetGameObject()->SetActive(IsPriorityTarget() || _useAsDecoration);
}

void Ring::OnProjectileEnter(IProjectile* projectile, Collider*) {
    if (_collected) return;
    // Set before the hit is raised, so a listener that leads back here cannot count the ring
    // twice.
    _collected = true;
    RaiseProjectileHit();
    if (projectile) projectile->ShowEnterEffect();
    GetGameObject()->SetActive(false);
    if (_useAsDecoration) TargetSupport::ShowPerfect(this);
}

void WaterTrigger::OnTriggerEnter(Collider* other) {
    if (other) CustomVfx::Create(CustomVfxType::FxWaterImpact, TargetSupport::ColliderPosition(other));
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::Ring)
ENGINE_COMPONENT(Glowshot::WaterTrigger)
