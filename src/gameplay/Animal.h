#pragma once
// Animal: the raccoon. As the projectile of the animal family it walks on a capsule character
// controller where the camera rig looks, falls with a sixth of gravity, leaps at the head of the
// last target and clings to it; cages, parties and washers react to it walking in. As the hero of
// the other families it stands at the spawn point, holds the level's projectile and throws it when
// the session starts (CreateAsHero, TakeProjectile, ThrowProjectile).
//
// The animator must offer a trigger per AnimalAnimation value (named after it) and the integer
// "IdleIndex" (0 normal, 1 opening a cage, 2 after biting a party's wire).
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Enum.h"
#include "engine/physics/CharacterController.h"
#include "gameplay/ProjectileBase.h"
#include "gameplay/ProjectileHero.h"

namespace Engine {
class SphereCollider;
}

namespace Glowshot {

enum class AnimalAnimation {
    Idle = 0,
    Run = 1,
    Jump_Begin = 2,
    Jump_Finish = 3,
    Face_Attack = 4,
    Face_Grab = 5,
    Washing = 6,
    Throw_Idle = 7,
    Throw = 8,
};
ENGINE_ENUM(AnimalAnimation, Idle, Run, Jump_Begin, Jump_Finish, Face_Attack, Face_Grab, Washing, Throw_Idle, Throw)

class Animal : public ProjectileBase, public IProjectileHero {
public:
    /// Seconds from the throw animation's start to the projectile leaving the hand.
    static constexpr float ThrowDelay = 1.7f;

    /// The animal type the player has chosen for the animal family, made at `point` as a hero.
    /// Throws like ProjectileBase::Create when there is no factory or template.
    static Animal* CreateAsHero(ISpawnPoint* point);

    void SetAnimation(AnimalAnimation type);
    void SetIdleIndex(int index);
    int IdleIndex() const;

    void Use(ProjectileUsingAction usingAction, const Engine::Vector3& contactPoint) override;
    void Kill(const Engine::Vector3& contactPoint) override;
    void Restore(float height, const Engine::Vector3& cameraPosition, const Engine::Quaternion& cameraRotation) override;
    void Initialize(ISpawnPoint* point) override;

    // ---- the hero ----
    void MakeNotPlayable();
    bool Playable() const { return _playable; }
    void TakeProjectile(IProjectile* projectile, ISpawnPoint* point) override;
    void ThrowProjectile(std::function<void()> callback) override;
    /// The camera starts where the held projectile's flight starts (the animal's own place without one).
    void PlaceCamera(ISpawnPoint* point) override;
    IProjectile* ProjectileInHand() const override;

    // ---- movement ----
    /// One step along `forward` (height ignored by the caller) at Speed x factor, with the falling speed.
    void Move(const Engine::Vector3& forward, float factor);
    /// One step straight along `direction` (towards a head), no gravity.
    void MoveDirectly(const Engine::Vector3& direction);

    Engine::CharacterController* Controller() const { return _characterController.Get(); }
    /// The animator of the body shown (the authored one without bodies).
    Engine::Animator* GetAnimator() const;
    Engine::Transform* Hand() const { return _hand.Get(); }
    float VerticalSpeed() const { return _verticalSpeed; }
    Engine::Collider* HeadTarget() const { return _target.Get(); }
    bool Running() const { return _running; }
    bool Washing() const { return _washing; }
    bool InFaceAttack() const { return _inFaceAttack; }
    bool Attacked() const { return _attacked; }
    /// The last animation asked for (tests and the screens' previews).
    AnimalAnimation LastAnimation() const { return _lastAnimation; }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnControllerColliderHit(const Engine::ControllerColliderHit& hit) override;

protected:
    void PhysicsStep() override;

private:
    void OnTargetAttacked();
    void SenseHeads();
    void ForEachAnimator(const std::function<void(Engine::Animator*)>& action);
    void MoveRigTowardsAnchor(float t);

    Engine::Ref<Engine::CharacterController> _characterController;
    float _zoomOutSpeedFactor = 1;
    // The controller made at Awake when the object has none.
    float _controllerHeight = 0.6f;
    float _controllerRadius = 0.24f;
    float _slopeLimit = 45;
    float _stepOffset = 0.3f;
    Engine::Ref<Engine::Animator> _animator;
    std::vector<Engine::Ref<Engine::Animator>> _bodyAnimators;
    Engine::Ref<Engine::Transform> _hand;
    float _verticalSpeed = 0;
    Engine::Ref<Engine::Collider> _target;
    bool _running = false;
    bool _washing = false;
    bool _inFaceAttack = false;
    bool _attacked = false;
    bool _playable = true;
    IProjectile* _projectileInHand = nullptr;
    Engine::Ref<Engine::Object> _projectileInHandObject;
    ISpawnPoint* _projectileSpawnPoint = nullptr;
    Engine::EventToken _attackToken = 0;
    bool _attackSubscribed = false;
    AnimalAnimation _lastAnimation = AnimalAnimation::Idle;
    Engine::Ref<Engine::SphereCollider> _sensor;
    std::vector<Engine::Ref<Engine::Collider>> _sensed;
};

/// The skin switcher: one object per body and per hat, exactly the chosen ones shown.
enum class AnimalBody { RaccoonDefault = 0, RaccoonBee = 1, RaccoonPink = 2 };
ENGINE_ENUM(AnimalBody, RaccoonDefault, RaccoonBee, RaccoonPink)

enum class AnimalHat {
    None = -1,
    AcademyCap = 0,
    Cap = 1,
    Crown = 2,
    Cylinder = 3,
    GasMask = 4,
    Glasses = 5,
    HelmThor = 6,
    HelmViking = 7,
    WeddingB = 8,
    WeddingD = 9,
};
ENGINE_ENUM(AnimalHat, None, AcademyCap, Cap, Crown, Cylinder, GasMask, Glasses, HelmThor, HelmViking, WeddingB, WeddingD)

class AnimalSkinSelector : public Engine::Behaviour {
public:
    struct BodyEntry {
        AnimalBody value = AnimalBody::RaccoonDefault;
        Engine::Ref<Engine::GameObject> object;
        void Fields(Engine::FieldVisitor& v);
    };
    struct HatEntry {
        AnimalHat value = AnimalHat::None;
        Engine::Ref<Engine::GameObject> object;
        void Fields(Engine::FieldVisitor& v);
    };

    void Switch(AnimalBody body, AnimalHat hat);
    const std::vector<BodyEntry>& Bodies() const { return _bodies; }
    const std::vector<HatEntry>& Hats() const { return _hats; }
    void Fields(Engine::FieldVisitor& v) override;

private:
    std::vector<BodyEntry> _bodies;
    std::vector<HatEntry> _hats;
};

/// Installs the animal as the hero of the spawn-point sets (the game does it when it loads; tests
/// call it after their world has reset the hooks). A level without an animal template falls back
/// to the stand-in hero, with an error naming the spawn point.
void InstallAnimalHero();

}  // namespace Glowshot
