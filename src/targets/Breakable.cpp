/*
 * Swaps a whole object for its shards on contact, and for explodables spreads that contact to
 * other targets nearby. Awake sets the whole form and records in _partsComplete whether the swap
 * is possible; Break then switches the form, raises the hit and pays the reward. Explodable puts
 * its own _used flag in front of Break, calls OnProjectileEnter on every other target it reached,
 * and only then pushes bodies and throws its shards.
 */
#include "targets/Breakable.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "gameplay/CustomVfx.h"
#include "targets/TargetSupport.h"

namespace Glowshot {

using namespace Engine;

void Breakable::Fields(FieldVisitor& v) {
    QuestElement::Fields(v);
    v("_body", _body);
    v("_shards", _shards);
    v("_forceCameraAction", _forceCameraAction);
    v("_starReward", _starReward);
    v("_autoFinishTransform", _autoFinishTransform);
    v("_targetTransform", _targetTransform);
}

void Breakable::SetParts(GameObject* body, std::vector<Ref<Rigidbody>> shards) {
    _body.Reset(body);
    _shards = std::move(shards);
    // Awake runs again because _partsComplete and the visible form depend on the parts just
    // replaced.
    Awake();
}

void Breakable::Awake() {
    _partsComplete = true;
    std::string missing;
    if (!_body) missing = "no body";
    bool anyShard = false;
    // A list holding nothing but empty references counts as having no shards. With the body
    // missing too, the message reads "no body and no shards".
    for (auto& s : _shards) anyShard = anyShard || s.Get();
    if (!anyShard) missing += missing.empty() ? "no shards" : " and no shards";
    if (!missing.empty()) {
        _partsComplete = false;
        Debug::LogError("Breakable '" + GetGameObject()->Name() + "' has " + missing + ": it stays whole and only counts its hit.");
    }
    if (GameObject* body = _body.Get()) body->SetActive(true);
    for (auto& s : _shards)
        if (Rigidbody* shard = s.Get()) shard->GetGameObject()->SetActive(false);
}

void Breakable::UpdatePriorityState(const std::vector<std::string>& priorityTargets) { SetIsPriorityTarget(IsListed(priorityTargets)); }

void Breakable::SetIsPriorityTarget(bool value) {
    _isPriorityTarget = value;
    // The layer goes on the body when there is one, otherwise on the whole object.
    TargetSupport::ApplyPriorityLayer(_body ? _body.Get() : GetGameObject(), value);
}

Vector3 Breakable::Position() const {
    if (Transform* t = _targetTransform.Get()) return t->Position();
    if (GameObject* body = _body.Get()) return body->GetTransform()->Position();
    return GetTransform()->Position();
}

// Does not test _broken itself, so callers must. The flag is set first, which means listeners of
// the hit already see the target as Inactive; hit and reward follow even when parts are missing
// and nothing is swapped.
void Breakable::Break() {
    _broken = true;
    if (_partsComplete) {
        _body->SetActive(false);
        for (auto& s : _shards)
            if (Rigidbody* shard = s.Get()) shard->GetGameObject()->SetActive(true);
    }
    RaiseProjectileHit();
    if (_starReward > 0) TargetSupport::PayStars(_starReward, "Statue");
}

void Breakable::OnProjectileEnter(IProjectile*, Collider*) {
    if (_broken) return;
    Break();
}

// ---- Explodable ----

void Explodable::Fields(FieldVisitor& v) {
    Breakable::Fields(v);
    v("_explosionSpeed", _explosionSpeed);
    v("_explosionRadius", _explosionRadius);
}

void Explodable::UpdatePriorityState(const std::vector<std::string>& priorityTargets) {
    Breakable::UpdatePriorityState(priorityTargets);
    GetGameObject()->SetActive(IsPriorityTarget() || _useAsDecoration);
}

void Explodable::OnProjectileEnter(IProjectile* projectile, Collider* collider) {
    if (_used) return;
    _used = true;  // first, so a chain of blasts never comes back in here
    // An already broken explodable still blasts, but does not raise its hit or pay its reward a
    // second time.
    if (!_broken) Break();
    if (_explosionRadius > 0) {
        // Centres the blast on the collider that was touched, or on the target's own position when
        // the contact came without one.
        const Vector3 centre = collider ? TargetSupport::ColliderPosition(collider) : Position();
        int count = Physics::OverlapSphereNonAlloc(centre, _explosionRadius, _collidersToExplode.data(), BufferSize);
        // A chained target runs its own blast into its own buffer; the targets reached are copied
        // first, each with the collider the blast reached it through, which centres its blast.
        std::vector<std::pair<IProjectileTarget*, Collider*>> reached;
        reached.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            IProjectileTarget* target = TargetSupport::FindTarget(_collidersToExplode[i]);
            // Skips colliders that belong to no target, and this object itself, whose own
            // colliders can lie inside the radius.
            if (!target || target == this) continue;
            bool listed = false;
            // A target with several colliders in range gets one contact only, through the first
            // collider found.
            for (auto& r : reached) listed = listed || r.first == target;
            if (!listed) reached.emplace_back(target, _collidersToExplode[i]);
        }
        Ref<Explodable> self(this);
        for (auto& [target, through] : reached) {
            target->OnProjectileEnter(projectile, through);
            // A reached target's reaction may destroy this object, so the weak check comes before
            // any member is touched again.
            if (!self) return;
        }
        TargetSupport::PushBodies(centre, _explosionRadius, 5.0f, _collidersToExplode.data(), BufferSize);
    }
    CustomVfx::Create(CustomVfxType::FxExplosion, Position());
    // Throws each shard away from the parent's origin at the same speed whatever its distance:
    // local position (3, 0, 4) with speed 10 gives (6, 0, 8). This also happens with a radius of
    // 0, where the blast above is skipped.
    for (auto& s : _shards)
        if (Rigidbody* shard = s.Get()) shard->SetVelocity(VectorMath::SafeNormalize(shard->GetTransform()->LocalPosition()) * _explosionSpeed);
    if (_useAsDecoration) TargetSupport::ShowPerfect(this);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::Breakable)
ENGINE_COMPONENT(Glowshot::Explodable)
