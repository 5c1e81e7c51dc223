#pragma once
// Character: a person of the crowd, a pooled product of CharacterFactory (type index: its
// CharacterType). It stands animated on kinematic body parts until the projectile touches any part;
// then it counts once and turns into a ragdoll that is flung along the camera's view for half a
// second of its own clock (the parts farther than 4 m from the projectile are lifted instead), and
// leaves the quest.
//
// A person without body parts or without an animator is a content error: it says so, naming the
// object, and behaves as a plain collider that still counts its hit once.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Routine.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameTypes.h"
#include "targets/AnimationController.h"
#include "targets/AnimationTypes.h"
#include "targets/QuestElement.h"
#include "util/FactoryProduct.h"
#include "util/TypedFactory.h"

namespace Glowshot {

class CustomerController;

class Character : public ProjectileTargetBehaviour<NimbusTools::TypedFactoryProduct> {
public:
    /// Distance within which the throw pushes a part along the view (beyond it: lifts it).
    static constexpr float PushDistance = 4.0f;
    /// Seconds of the character's clock the throw lasts.
    static constexpr float ThrowTime = 0.5f;

    /// A character of `type` from the factory at `pose`'s position and rotation, tagged `tag`;
    /// nullptr (logged) when there is no factory or no template for the type.
    static Character* Create(CharacterType type, Engine::Transform* pose, const std::string& tag);

    const std::string& Tag() const override { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    void SetIsPriorityTarget(bool value) override;
    bool IsQuestTargetFor(ProjectileBaseType) const override { return true; }
    void OnProjectileEnter(IProjectile* projectile, Engine::Collider* collider) override;
    Engine::Vector3 Position() const override;
    Engine::Transform* AutoFinishTransform() const override { return _autoFinishTransform.Get(); }
    bool CameraTimeAction() const override { return !_isRagdoll; }
    Glowshot::TargetType TargetType() const override { return Glowshot::TargetType::Character; }
    bool Inactive() const override { return _isRagdoll; }
    std::int32_t TypeIndex() const override { return static_cast<std::int32_t>(_type); }

    CharacterType Type() const { return _type; }
    bool IsRagdoll() const { return _isRagdoll; }
    float CharacterThrowForce() const { return _characterThrowForce; }
    const std::vector<Engine::Ref<Engine::Rigidbody>>& Parts() const { return _parts; }
    CustomerController* GetCustomerController() const { return _customerController.Get(); }
    AnimationController* GetAnimationController() const { return _animationController.Get(); }
    /// Plays a value of any animation enumeration through the animation controller.
    template <class E>
    void SetAnimation(E value) {
        if (AnimationController* c = _animationController.Get()) c->SetAnimation(value);
    }
    void SetBeachLook();
    /// Ragdoll on (dynamic parts, animator off) or off (kinematic parts, animator on).
    void EnableRigidBodies(bool enable);

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;

private:
    Engine::Routine Throw(Engine::Vector3 projectilePosition, Engine::Ref<Engine::Transform> projectile);

    std::vector<Engine::Ref<Engine::Rigidbody>> _parts;
    std::vector<Engine::Ref<Engine::Rigidbody>> _partsToDisableForBeachLook;
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::Transform> _target;
    CharacterType _type = CharacterType::Boy;
    std::vector<ProjectileBaseType> _projectileTypes;
    Engine::Ref<AnimationController> _animationController;
    Engine::Ref<CustomerController> _customerController;
    Engine::Ref<Engine::Transform> _autoFinishTransform;
    bool _isRagdoll = false;
    float _characterThrowForce = 0;
    std::string _tag;
    bool _complete = true;
};

class CharacterFactory : public NimbusTools::TypedFactory<CharacterFactory, Character> {};

}  // namespace Glowshot
