#pragma once
// The framework's ragdoll set, usable on any rigged model: Ragdoll (its bodies switched between
// kinematic and simulated, passing through the no-collision layer right after activation),
// RagdollAnimator (from animation into the ragdoll and back, or a timed blend back to the
// animator), RagdollBodyPart (a recorded pose blended toward the animated one) and PullJoint
// (pulls an object toward itself every frame).
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"

namespace NimbusTools {

class Ragdoll : public Engine::Behaviour {
public:
    /// The layer the ragdoll waits on after activation, colliding with nothing.
    static constexpr int NoCollisionLayer = 10;

    bool IsActive() const;
    Engine::Vector3 Velocity() const;
    Engine::Rigidbody* Hips() const { return _hips.Get(); }
    void SetHips(Engine::Rigidbody* hips) { _hips.Reset(hips); }
    const std::vector<Engine::Ref<Engine::Rigidbody>>& Rigidbodies() const { return _rigidbodies; }

    void SetActive(bool isActive, float collisionsDelay);
    void SetVelocity(const Engine::Vector3& velocity);
    void AddTorque(const Engine::Vector3& torque, Engine::ForceMode mode);

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

protected:
    virtual void Activate();
    virtual void Deactivate() {}

private:
    Engine::Routine ActivateAfter(float seconds);

    Engine::Ref<Engine::Rigidbody> _hips;
    Engine::Ref<Engine::PhysicMaterial> _physicMaterial;
    bool _disableWhenCreated = false;
    std::vector<Engine::Ref<Engine::Rigidbody>> _rigidbodies;
    std::vector<Engine::Ref<Engine::Collider>> _colliders;
    int _baseLayer = 0;
    Engine::RoutineHandle _activation{};
};

class RagdollBodyPart : public Engine::Behaviour {
public:
    void Init(bool blendRotationOnly) { _blendRotationOnly = blendRotationOnly; }
    void Cache();
    void Blend(float t);
    bool BlendRotationOnly() const { return _blendRotationOnly; }

private:
    Engine::Vector3 _cachedPosition{0, 0, 0};
    Engine::Quaternion _cachedRotation{1, 0, 0, 0};
    bool _blendRotationOnly = true;
};

class RagdollAnimator : public Engine::Behaviour {
public:
    bool InitAnimator(Engine::AnimatorController* animatorController);
    void EnableRagdoll(const Engine::Vector3& startedVelocity);
    void DisableRagdoll();
    void BlendToAnimator();
    const std::vector<Engine::Ref<RagdollBodyPart>>& BodyParts() const { return _bodyParts; }
    void SetParts(Engine::Animator* animator, Ragdoll* ragdoll) {
        _animator.Reset(animator);
        _ragdoll.Reset(ragdoll);
    }

    void Fields(Engine::FieldVisitor& v) override;

private:
    void CollectBodyParts();
    Engine::Routine Blend(Engine::Vector3 direction);
    Engine::Vector3 FootToHead() const;

    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Ragdoll> _ragdoll;
    float _blendTime = 0.5f;
    std::string _bodyPartTag = "BodyPart";
    Engine::Ref<Engine::AnimatorController> _defaultController;
    std::vector<Engine::Ref<RagdollBodyPart>> _bodyParts;
    bool _collected = false;
};

class PullJoint : public Engine::Behaviour {
public:
    static constexpr float MinSpeed = 0.01f;
    static constexpr float MaxSpeed = 1.0f;

    float Speed() const { return _speed; }
    void SetSpeed(float speed);
    Engine::Transform* PulledObject() const { return _pulledObject.Get(); }
    void SetPulledObject(Engine::Transform* t) { _pulledObject.Reset(t); }
    void Sync();

    void Fields(Engine::FieldVisitor& v) override;
    void Update() override;

private:
    Engine::Ref<Engine::Transform> _pulledObject;
    float _speed = 0.01f;
};

}  // namespace NimbusTools
