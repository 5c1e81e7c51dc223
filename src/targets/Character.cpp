/*
 * Makes people, keeps them animated while whole, and turns them into a thrown ragdoll on the first
 * contact. Awake gathers the body parts and animator, works out the throw force and leaves physics
 * control off. OnProjectileEnter counts the hit and starts Throw, which hands the body from the
 * animator to physics and pushes the parts for a limited time. A character with missing parts
 * counts its hit but is never thrown.
 */
#include "targets/Character.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/GameSaveData.h"
#include "game/GameSettings.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/IProjectile.h"
#include "targets/CustomerController.h"
#include "targets/TargetSupport.h"

namespace Glowshot {

using namespace Engine;

void Character::Fields(FieldVisitor& v) {
    TypedFactoryProduct::Fields(v);
    v("_parts", _parts);
    v("_partsToDisableForBeachLook", _partsToDisableForBeachLook);
    v("_animator", _animator);
    v("_target", _target);
    v("_type", _type);
    v("_projectileTypes", _projectileTypes);
    v("_animationController", _animationController);
    v("_customerController", _customerController);
    v("_autoFinishTransform", _autoFinishTransform);
}

Character* Character::Create(CharacterType type, Transform* pose, const std::string& tag) {
    CharacterFactory* factory = CharacterFactory::Instance();
    if (!factory) {
        Debug::LogError("No character factory in the loaded scenes: no " + Enums::ToString(type) + " was made.");
        return nullptr;
    }
    // An exception from the factory is logged and becomes nullptr, so callers have a single
    // failure result to check.
    try {
        Character* c = factory->Create(static_cast<int>(type), nullptr);
        if (!c) return nullptr;
        // Detaches the character from any parent while keeping its world pose; the pose, when
        // given, then replaces position and rotation.
        c->GetTransform()->SetParent(nullptr, true);
        if (pose) c->GetTransform()->SetPositionAndRotation(pose->Position(), pose->Rotation());
        c->SetTag(tag);
        return c;
    } catch (const std::exception& e) {
        Debug::LogError("No " + Enums::ToString(type) + " was made: " + e.what());
        return nullptr;
    }
}

void Character::Awake() {
    const GameSettings* settings = GameSettings::Instance();
    // The force is fixed here: the settings' value plus the saved power boost, or 240 without
    // settings. A boost that changes later does not reach a character that is already awake.
    _characterThrowForce = settings ? settings->CharacterThrowForce() : 240.0f;
    if (settings)
        if (GameSaveData* save = NimbusTools::NimbusGameSaveData<GameSaveData>::Instance())
            _characterThrowForce += settings->GetPowerBoostValue(save->PowerBoost());
    if (_parts.empty())
        for (Rigidbody* rb : GetComponentsInChildren<Rigidbody>(true)) _parts.emplace_back(rb);
    if (!_animator) _animator.Reset(GetComponentInChildren<Animator>(true));
    if (!_animationController) _animationController.Reset(GetComponent<AnimationController>());
    if (!_customerController) _customerController.Reset(GetComponent<CustomerController>());
    std::string missing;
    if (_parts.empty()) missing = "no body parts";
    if (!_animator) missing += missing.empty() ? "no animator" : " and no animator";
    _complete = missing.empty();
    if (!_complete) Debug::LogError("Character '" + GetGameObject()->Name() + "' has " + missing + ": it stands still and only counts its hit.");
    EnableRigidBodies(false);
}

// Animator and physics are switched in opposite directions, because an enabled animator would keep
// posing the same bones that the rigid bodies should move.
void Character::EnableRigidBodies(bool enable) {
    for (auto& p : _parts)
        if (Rigidbody* rb = p.Get()) rb->SetIsKinematic(!enable);
    if (Animator* a = _animator.Get()) a->SetEnabled(!enable);
}

void Character::SetIsPriorityTarget(bool value) {
    _isPriorityTarget = value;
    TargetSupport::ApplyPriorityLayer(GetGameObject(), value);
}

Vector3 Character::Position() const {
    if (Transform* t = _target.Get()) return t->Position();
    // Without a target point, aims one up vector above the object's origin.
    return GetTransform()->Position() + Vectors::Up;
}

void Character::SetBeachLook() {
    // Only collision detection of the listed parts is turned off; the rest of the look is left to
    // the customer controller.
    for (auto& p : _partsToDisableForBeachLook)
        if (Rigidbody* rb = p.Get()) rb->SetDetectCollisions(false);
    if (CustomerController* c = _customerController.Get()) c->SetBeachLook();
}

void Character::OnProjectileEnter(IProjectile* projectile, Collider*) {
    if (_isRagdoll) return;
    // Set before the hit is raised, so further contacts, including any caused by a listener, are
    // not counted again.
    _isRagdoll = true;
    RaiseProjectileHit();
    if (!_complete) return;
    Transform* pt = projectile ? projectile->GetTransform() : nullptr;
    // Passes both the position and a reference: the routine follows the projectile while it exists
    // and keeps its last position afterwards. With no projectile, the character's own position
    // serves.
    StartRoutine(Throw(pt ? pt->Position() : GetTransform()->Position(), Ref<Transform>(pt)));
}

Routine Character::Throw(Vector3 projectilePosition, Ref<Transform> projectile) {
    EnableRigidBodies(true);
    Vector3 forward = GetTransform()->Forward();
    if (GameplayCamera* rig = GameplayCamera::Instance())
        if (Camera* cam = rig->GetCamera()) forward = cam->GetTransform()->Forward();
    // Flattens the direction so the push is horizontal; the camera's forward is preferred over the
    // character's own.
    forward.y = 0;
    const Vector3 push = VectorMath::SafeNormalize(forward) * _characterThrowForce;
    // Parts out of the projectile's reach are only lifted, with a tenth of the force: at 240 the
    // push is 240 and the lift 24.
    const Vector3 lift = Vectors::Up * (_characterThrowForce / 10.0f);
    float t = 0;
    do {
        // The duration follows the character's own time source when it has one, while the force
        // below is scaled by the global frame time. The loop tests at its end, so at least one
        // push is applied.
        t += GetTime() ? GetTime()->DeltaTime() : Time::DeltaTime();
        if (Transform* p = projectile.Get()) projectilePosition = p->Position();
        const float dt = Time::DeltaTime();
        for (auto& part : _parts) {
            Rigidbody* rb = part.Get();
            if (!rb) continue;
            const bool near = VectorMath::Distance(rb->GetTransform()->Position(), projectilePosition) <= PushDistance;
            rb->AddForce((near ? push : lift) * dt);
        }
        co_await NextFrame{};
    } while (t < ThrowTime);
    // The priority mark and its layer stay on during the throw and are removed only once it is
    // over.
    if (IsPriorityTarget()) SetIsPriorityTarget(false);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::Character)
ENGINE_COMPONENT(Glowshot::CharacterFactory)
