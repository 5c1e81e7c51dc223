/*
 * Switches a rigged model between animation and physics, eases it back, and drags one transform
 * after another. RagdollAnimator drives the switch: EnableRagdoll turns the animator off before
 * the bodies become simulated, while BlendToAnimator makes them kinematic, records the fallen pose
 * in the body parts and then steps the animator by hand as the parts ease away from that record.
 * The hips body stands for the whole ragdoll, since its kinematic flag decides IsActive.
 */
#include "targets/Ragdoll.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Joint.h"

namespace NimbusTools {

using namespace Engine;

namespace {
void SetLayerDeep(GameObject* go, int layer) {
    go->ForEachInHierarchy([layer](GameObject* g) {
        g->SetLayer(layer);
        return true;
    });
}
}  // namespace

// ---- Ragdoll ----

void Ragdoll::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_hips", _hips);
    v("_physicMaterial", _physicMaterial);
    v("_disableWhenCreated", _disableWhenCreated);
}

void Ragdoll::Awake() {
    _rigidbodies.clear();
    _colliders.clear();
    for (Rigidbody* rb : GetComponentsInChildren<Rigidbody>(true)) _rigidbodies.emplace_back(rb);
    for (Collider* c : GetComponentsInChildren<Collider>(true)) {
        _colliders.emplace_back(c);
        if (_physicMaterial) c->SetSharedMaterial(_physicMaterial.Get());
    }
    // Without assigned hips the first body found takes the role.
    if (!_hips && !_rigidbodies.empty()) _hips = _rigidbodies.front();
    // Has to follow the gathering above, because SetActive walks _rigidbodies to make them
    // kinematic.
    if (_disableWhenCreated) SetActive(false, 0);
}

void Ragdoll::Start() {
    // Read from this object alone; Activate later puts the whole hierarchy on it, children
    // included.
    _baseLayer = GetGameObject()->Layer();
    for (Joint* j : GetComponentsInChildren<Joint>(true)) j->SetAutoConfigureConnectedAnchor(false);
}

// False without hips, so DisableRagdoll then returns early.
bool Ragdoll::IsActive() const { return _hips && !_hips->IsKinematic(); }

Vector3 Ragdoll::Velocity() const { return _hips ? _hips->Velocity() : Vector3{0, 0, 0}; }

void Ragdoll::SetActive(bool isActive, float collisionsDelay) {
    for (auto& r : _rigidbodies)
        if (Rigidbody* rb = r.Get()) rb->SetIsKinematic(!isActive);
    // Drops a delayed activation still pending; otherwise a ragdoll switched off 0.3 s into a 0.5
    // s delay would still run Activate 0.2 s later.
    if (_activation) StopRoutine(_activation);
    _activation = {};
    if (!isActive) {
        Deactivate();
        return;
    }
    SetLayerDeep(GetGameObject(), NoCollisionLayer);
    // With no delay, or on a component that is not active and enabled, the base layer returns
    // within this same call.
    if (collisionsDelay <= 0 || !IsActiveAndEnabled())
        Activate();
    else
        _activation = StartRoutine(ActivateAfter(collisionsDelay));
}

Routine Ragdoll::ActivateAfter(float seconds) {
    co_await WaitForSeconds{seconds};
    Activate();
}

void Ragdoll::Activate() { SetLayerDeep(GetGameObject(), _baseLayer); }

// Each body gets its own random extra of up to a tenth of the speed per axis, so the limbs do not
// move as one block: at speed 10 each component gains between 0 and 1.
void Ragdoll::SetVelocity(const Vector3& velocity) {
    const float size = glm::length(velocity);
    for (auto& r : _rigidbodies) {
        Rigidbody* rb = r.Get();
        if (!rb) continue;
        if (size == 0) {
            rb->SetVelocity({0, 0, 0});
            continue;
        }
        rb->SetVelocity(velocity + Vector3{Random::Range(0.0f, 0.1f * size), Random::Range(0.0f, 0.1f * size), Random::Range(0.0f, 0.1f * size)});
    }
}

void Ragdoll::AddTorque(const Vector3& torque, ForceMode mode) {
    if (Rigidbody* hips = _hips.Get()) hips->AddTorque(torque, mode);
}

// ---- RagdollBodyPart ----

void RagdollBodyPart::Cache() {
    _cachedPosition = GetTransform()->Position();
    _cachedRotation = GetTransform()->Rotation();
}

// Mixes the record with the pose the transform holds now, so the animator must be stepped first in
// each frame. At t 0.25 a part recorded at x 2 and animated to x 6 lands on x 3.
void RagdollBodyPart::Blend(float t) {
    Transform* tr = GetTransform();
    tr->SetRotation(Rotations::Slerp(_cachedRotation, tr->Rotation(), t));
    if (!_blendRotationOnly) tr->SetPosition(_cachedPosition + (tr->Position() - _cachedPosition) * t);
}

// ---- RagdollAnimator ----

void RagdollAnimator::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_animator", _animator);
    v("_ragdoll", _ragdoll);
    v("_blendTime", _blendTime);
    v("_bodyPartTag", _bodyPartTag);
    v("_defaultController", _defaultController);
}

// Returns whether a controller was given; without one the default is assigned but the animator is
// disabled.
bool RagdollAnimator::InitAnimator(AnimatorController* animatorController) {
    Animator* animator = _animator.Get();
    if (!animator) return animatorController != nullptr;
    animator->SetEnabled(animatorController != nullptr);
    animator->SetRuntimeAnimatorController(animatorController ? animatorController : _defaultController.Get());
    return animatorController != nullptr;
}

void RagdollAnimator::EnableRagdoll(const Vector3& startedVelocity) {
    Ragdoll* ragdoll = _ragdoll.Get();
    if (!ragdoll || ragdoll->IsActive()) return;
    if (Animator* a = _animator.Get()) a->SetEnabled(false);
    // Comes before the velocity and the impulse, since kinematic bodies do not respond to forces.
    ragdoll->SetActive(true, 0.5f);
    ragdoll->SetVelocity(startedVelocity);
    ragdoll->AddTorque({Random::Range(60.0f, 180.0f), Random::Range(60.0f, 180.0f), Random::Range(60.0f, 180.0f)}, ForceMode::Impulse);
}

void RagdollAnimator::DisableRagdoll() {
    Ragdoll* ragdoll = _ragdoll.Get();
    if (!ragdoll || !ragdoll->IsActive()) return;
    ragdoll->GetTransform()->SetLocalPosition({0, 0, 0});
    ragdoll->GetTransform()->SetLocalRotation(Quaternion{1, 0, 0, 0});
    ragdoll->SetActive(false, 0);
    ragdoll->SetVelocity({0, 0, 0});
    // One manual step applies the animated pose, then the animator is disabled again so it does
    // not play on.
    if (Animator* a = _animator.Get()) {
        a->SetEnabled(true);
        a->Update(Time::DeltaTime());
        a->SetEnabled(false);
    }
}

void RagdollAnimator::CollectBodyParts() {
    if (_collected) return;
    _collected = true;
    Ragdoll* ragdoll = _ragdoll.Get();
    Rigidbody* hips = ragdoll ? ragdoll->Hips() : nullptr;
    if (!hips) return;
    hips->GetGameObject()->ForEachInHierarchy([this, hips](GameObject* go) {
        if (go->CompareTag(_bodyPartTag)) {
            RagdollBodyPart* part = go->GetComponent<RagdollBodyPart>();
            if (!part) part = go->AddComponent<RagdollBodyPart>();
            // Only the hips blend their position; the other parts blend rotation alone, which
            // keeps them from being pulled away from their parent bones.
            part->Init(go != hips->GetGameObject());
            _bodyParts.emplace_back(part);
        }
        return true;
    });
}

// The flattened direction from the midpoint of the feet to the head, which tells how a lying body
// points. Feet at x 0 and x 1 with the head at x 3 give x 2.5. Its length is not normalized and is
// near zero for an upright pose.
Vector3 RagdollAnimator::FootToHead() const {
    Animator* a = _animator.Get();
    if (!a) return Vectors::Forward;
    Transform* l = a->GetBoneTransform(HumanBodyBones::LeftFoot);
    Transform* r = a->GetBoneTransform(HumanBodyBones::RightFoot);
    Transform* h = a->GetBoneTransform(HumanBodyBones::Head);
    if (!l || !r || !h) return Vectors::Forward;
    Vector3 d = h->Position() - (l->Position() + r->Position()) * 0.5f;
    d.y = 0;
    return d;
}

void RagdollAnimator::BlendToAnimator() {
    Ragdoll* ragdoll = _ragdoll.Get();
    if (!ragdoll) return;
    ragdoll->GetTransform()->SetLocalPosition({0, 0, 0});
    ragdoll->SetActive(false, 0);
    ragdoll->SetVelocity({0, 0, 0});
    CollectBodyParts();
    // The pose must be recorded before the routine starts, because its first animator step
    // overwrites the bones.
    for (auto& p : _bodyParts)
        if (RagdollBodyPart* part = p.Get()) part->Cache();
    // The argument is measured on the fallen pose, and Blend keeps turning the model toward it.
    StartRoutine(Blend(FootToHead()));
}

Routine RagdollAnimator::Blend(Vector3 direction) {
    float elapsed = 0;
    Animator* animator = _animator.Get();
    while (elapsed < _blendTime) {
        const float dt = Time::DeltaTime();
        elapsed += dt;
        if (animator) {
            animator->Update(dt);
            Vector3 current = FootToHead();
            // Too short a vector has no usable direction, as when the body is upright, so the
            // model keeps its rotation for that frame.
            if (glm::length(current) > 1e-4f && glm::length(direction) > 1e-4f) {
                Transform* model = animator->GetTransform();
                model->SetRotation(model->Rotation() * Rotations::FromToRotation(current, direction));
            }
        }
        // The last frame usually overshoots: 0.51 s of a 0.5 s blend would give 1.02, so it is
        // capped at the full animated pose.
        const float t = std::min(1.0f, elapsed / _blendTime);
        for (auto& p : _bodyParts)
            if (RagdollBodyPart* part = p.Get()) part->Blend(t);
        co_await NextFrame{};
    }
    // The animator runs by itself only from here on; during the blend it is stepped by hand above.
    if (animator) animator->SetEnabled(true);
}

// ---- PullJoint ----

void PullJoint::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_pulledObject", _pulledObject);
    v("_speed", _speed);
}

// Above 1 a step in Update would overshoot the target, and at 0 the object would stay put.
void PullJoint::SetSpeed(float speed) { _speed = std::clamp(speed, MinSpeed, MaxSpeed); }

// Covers the fraction _speed of the remaining distance per frame, so the object slows as it nears:
// from 10 units away at speed 0.1 it moves 1, then 0.9. Under 0.01 units it rests.
void PullJoint::Update() {
    Transform* pulled = _pulledObject.Get();
    if (!pulled) return;
    const Vector3 target = GetTransform()->Position();
    const Vector3 d = target - pulled->Position();
    const float distance = glm::length(d);
    if (distance < 0.01f) return;
    pulled->SetPosition(pulled->Position() + VectorMath::SafeNormalize(d) * (distance * _speed));
}

void PullJoint::Sync() {
    if (Transform* pulled = _pulledObject.Get()) pulled->SetPosition(GetTransform()->Position());
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::Ragdoll)
ENGINE_COMPONENT(NimbusTools::RagdollAnimator)
ENGINE_COMPONENT(NimbusTools::RagdollBodyPart)
ENGINE_COMPONENT(NimbusTools::PullJoint)
