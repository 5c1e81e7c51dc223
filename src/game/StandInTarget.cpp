/*
 * Counts a target's first projectile contact and switches its object off.
 */
#include "game/StandInTarget.h"

#include "engine/core/TypeRegistry.h"

namespace Glowshot {

void StandInTarget::OnProjectileEnter(IProjectile*, Engine::Collider*) {
    if (_hit) return;
    // Set before the report, so a repeated contact cannot count twice.
    _hit = true;
    RaiseProjectileHit();
    GetGameObject()->SetActive(false);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::StandInTarget)
