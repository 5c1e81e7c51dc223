/*
 * Completes a quest target when a suitable projectile enters its volume. OnTriggerEnter first
 * turns away whatever doesn't count, so a wrong projectile sets off no effects. It then uses up
 * the projectile, plays effects and reactions, passes the contact on to targets in the blast
 * radius, and only after that raises ProjectileHit and moves the camera.
 */
#include "targets/ProjectileTrigger.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameSettings.h"
#include "gameplay/CustomVfx.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/IProjectile.h"

#include "targets/Character.h"
#include "targets/CharacterSpawnPoint.h"
#include "targets/TargetSupport.h"

namespace Glowshot {

using namespace Engine;

void ProjectileTrigger::Fields(FieldVisitor& v) {
    QuestElement::Fields(v);
    v("_vfxType", _vfxType);
    v("_reactions", _reactions);
    v("_projectileTypes", _projectileTypes);
    v("_cameraTarget", _cameraTarget);
    v("_additionalVfx", _additionalVfx);
    v("_characterSpawnPoints", _characterSpawnPoints);
    v("_explosionRadius", _explosionRadius);
    v("_autoFinishTransform", _autoFinishTransform);
}

bool ProjectileTrigger::IsQuestTargetFor(ProjectileBaseType type) const {
    return std::find(_projectileTypes.begin(), _projectileTypes.end(), type) != _projectileTypes.end();
}

void ProjectileTrigger::OnTriggerEnter(Collider* other) {
    if (_completed || !IsPriorityTarget() || !other) return;
    // The projectile is looked up on the rigidbody's object, because the collider that entered may
    // sit on another object of the same body.
    Rigidbody* body = other->AttachedRigidbody();
    IProjectile* projectile = body ? body->GetGameObject()->GetComponent<IProjectile>() : nullptr;
    if (!projectile) return;
    const GameSettings* settings = GameSettings::Instance();
    // Without settings the family is None, which counts only if the list names None.
    const ProjectileBaseType family = settings ? settings->GetProjectileBaseType(projectile->Type()) : ProjectileBaseType::None;
    if (!IsQuestTargetFor(family)) return;

    const Vector3 p = projectile->GetTransform()->Position();
    projectile->Use(ProjectileUsingAction::Default, p);
    CustomVfx::Create(_vfxType, p);
    for (auto& vfx : _additionalVfx)
        if (NimbusTools::Vfx* effect = vfx.Get()) effect->Play();
    // The check protects the random index below, which has no valid value for an empty list. Each
    // person draws separately, so two may show the same reaction.
    if (!_reactions.empty())
        for (auto& point : _characterSpawnPoints)
            if (CharacterSpawnPoint* sp = point.Get())
                if (Character* person = sp->GetCharacter())
                    person->SetAnimation(_reactions[static_cast<std::size_t>(Random::Range(0, static_cast<int>(_reactions.size())))]);
    // The default radius of -1 means no blast.
    if (_explosionRadius > 0) {
        const Vector3 centre = TargetSupport::ColliderPosition(other);
        const int count = Physics::OverlapSphereNonAlloc(centre, _explosionRadius, _collidersToExplode.data(), BufferSize);
        // Only the first `count` slots belong to this query; the rest of the buffer may hold older
        // results.
        std::vector<Collider*> hits(_collidersToExplode.begin(), _collidersToExplode.begin() + count);
        for (Collider* c : hits) {
            if (IProjectileTarget* target = TargetSupport::FindTarget(c)) target->OnProjectileEnter(projectile, other);
            // Sets the speed outright, with no falloff: a body 3 units to the right of the centre
            // gets (5, 0, 0), and so does one 1 unit away.
            if (Rigidbody* rb = c->AttachedRigidbody(); rb && !rb->IsKinematic())
                rb->SetVelocity(VectorMath::SafeNormalize(TargetSupport::ColliderPosition(c) - centre) * 5.0f);
        }
    }
    RaiseProjectileHit();
    // From here on the guard at the top turns away further entries.
    _completed = true;
    if (Transform* cam = _cameraTarget.Get())
        if (GameplayCamera* rig = GameplayCamera::Instance()) rig->SetTarget(cam);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::ProjectileTrigger)
