#include "game/StandInTarget.h"

#include "engine/core/TypeRegistry.h"

namespace Glowshot {

void StandInTarget::Fields(Engine::FieldVisitor& v) {
    QuestElement::Fields(v);
    v("_look", _look);
}

void StandInTarget::OnProjectileEnter(IProjectile*, Engine::Collider*) {
    if (_hit) return;
    _hit = true;
    if (Engine::GameObject* look = _look.Get()) look->SetActive(false);
    RaiseProjectileHit();
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::StandInTarget)
