/*
 * Drives an animal that either walks as the projectile itself or stands as a hero who holds and
 * throws another one. PhysicsStep picks one mode per step: rush at a chosen head, walk, or stand
 * while the camera catches up. Contacts arrive from the character controller and from an overlap
 * query; a side wall kills the animal, and a head on the last priority target starts the attack.
 * The state flags stop these paths from requesting the same animation at every step, and Restore
 * clears them for another try. MakeNotPlayable turns an animal into a hero by shutting off walking
 * and contacts.
 */
#include "gameplay/Animal.h"

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tweens.h"
#include "game/GameSaveData.h"
#include "game/GameSettings.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/IGameplaySession.h"
#include "targets/IProjectileTarget.h"
#include "util/ObjectLayer.h"

namespace Glowshot {

using namespace Engine;

namespace {
int IdleIndexId() {
    static const int id = Animator::StringToHash("IdleIndex");
    return id;
}
// The result is not normalised again: a forward pitched 60 degrees down flattens to length 0.5, so
// Move covers half the ground in that step.
Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}
}  // namespace

void Animal::Fields(FieldVisitor& v) {
    ProjectileBase::Fields(v);
    v("_characterController", _characterController);
    v("_zoomOutSpeedFactor", _zoomOutSpeedFactor);
    v("_animator", _animator);
    v("_hand", _hand);
    v("_controllerHeight", _controllerHeight);
    v("_controllerRadius", _controllerRadius);
    v("_slopeLimit", _slopeLimit);
    v("_stepOffset", _stepOffset);
}

void Animal::Awake() {
    ProjectileBase::Awake();
    // Walking into walls is how the raccoon dies; the base's side-wall rule stays for contacts
    // the controller does not report.
    if (!_characterController) _characterController.Reset(GetComponent<CharacterController>());
    if (!_characterController) {
        // Made here from the animal's own settings: a controller authored in a template does not
        // survive the template being read alongside the animal.
        CharacterController* c = GetGameObject()->AddComponent<CharacterController>();
        c->SetHeight(_controllerHeight);
        c->SetRadius(_controllerRadius);
        // Half the height plus the contact offset puts the capsule's bottom one offset above the
        // animal's origin. A height of 1 gives a centre at 0.5 plus the offset.
        c->SetCenter({0, _controllerHeight / 2 + CharacterController::ContactOffset, 0});
        c->SetSlopeLimit(_slopeLimit);
        c->SetStepOffset(_stepOffset);
        _characterController.Reset(c);
    }
    // Every body of the skin switcher has its own animator; they all hear the animal, so the one
    // shown is always in step.
    for (Animator* a : GetComponentsInChildren<Animator>(true)) _bodyAnimators.emplace_back(a);
    // An assigned animator wins, then one found among the children, then the first body collected
    // above.
    if (!_animator) _animator.Reset(GetComponentInChildren<Animator>(false));
    if (!_animator && !_bodyAnimators.empty()) _animator = _bodyAnimators.front();
    if (!_characterController) Debug::LogError("Animal '" + GetGameObject()->Name() + "' has no character controller; it cannot walk.");
    if (!_animator) Debug::LogError("Animal '" + GetGameObject()->Name() + "' has no animator; it will not animate.");
}

void Animal::OnDestroy() {
    // The subscribed callback captures this object, so it has to be removed before the object goes
    // away.
    if (_attackSubscribed) TargetAttacked.Unsubscribe(_attackToken);
    _attackSubscribed = false;
    ProjectileBase::OnDestroy();
}

// ---- animation ----

void Animal::SetAnimation(AnimalAnimation type) {
    // The washing flag keeps Use and the standing branch of PhysicsStep from replacing this
    // animation with Idle. Clearing _running lets the next permitted motion ask for Run again.
    if (type == AnimalAnimation::Washing) {
        _running = false;
        _washing = true;
    }
    _lastAnimation = type;
    const std::string name = Enums::ToString(type);
    ForEachAnimator([&](Animator* a) {
        // A trigger no transition takes stays set (Idle while already idle): clear the others so
        // a stale one cannot pull the animal out of the animation asked for now.
        for (AnimalAnimation other : Enums::Values<AnimalAnimation>())
            if (other != type) a->ResetTrigger(Enums::ToString(other));
        a->SetTrigger(name);
    });
}

void Animal::SetIdleIndex(int index) {
    ForEachAnimator([&](Animator* a) { a->SetInteger(IdleIndexId(), index); });
}

int Animal::IdleIndex() const {
    Animator* a = GetAnimator();
    return a ? a->GetInteger(IdleIndexId()) : 0;
}

// Reads come from the first body animator that is active and enabled, so they match the body on
// show. The result can be null when there is no animator at all.
Animator* Animal::GetAnimator() const {
    for (auto& a : _bodyAnimators)
        if (Animator* animator = a.Get(); animator && animator->IsActiveAndEnabled()) return animator;
    return _animator.Get();
}

void Animal::ForEachAnimator(const std::function<void(Animator*)>& action) {
    // _animator is often one of the bodies as well; this flag makes sure it gets the action once,
    // whether or not it is in the list.
    bool ownDone = false;
    for (auto& a : _bodyAnimators)
        if (Animator* animator = a.Get()) {
            action(animator);
            ownDone = ownDone || animator == _animator.Get();
        }
    if (!ownDone)
        if (Animator* animator = _animator.Get()) action(animator);
}

// ---- outcome and placement ----

void Animal::Use(ProjectileUsingAction usingAction, const Vector3& contactPoint) {
    ProjectileBase::Use(usingAction, contactPoint);
    if (!_inFaceAttack) {
        Transform* anchor = _collectibleAnchor.Get();
        // A child under the collectible anchor means something is being carried, and then the
        // current animation is left alone.
        const bool carrying = anchor && anchor->ChildCount() > 0;
        if (!carrying && !_washing) SetAnimation(AnimalAnimation::Idle);
    }
    // Cleared in every case, so that the next walking step requests Run again.
    _running = false;
}

void Animal::Kill(const Vector3& contactPoint) { ProjectileBase::Kill(contactPoint); }

void Animal::Initialize(ISpawnPoint* point) {
    ProjectileBase::Initialize(point);
    Vector3 p = GetTransform()->Position();
    // The base class has placed the animal at the spawn point; this drops it to ground level, so
    // (2, 1.5, 4) becomes (2, 0, 4).
    p.y = 0;
    GetTransform()->SetPosition(p);
}

void Animal::Restore(float height, const Vector3& cameraPosition, const Quaternion& cameraRotation) {
    Vector3 cam = cameraPosition;
    // The base receives a camera position lowered by the given height: y 3 with height 1.2 is
    // passed on as 1.8.
    cam.y -= height;
    ProjectileBase::Restore(height, cam, cameraRotation);
    _verticalSpeed = 0;
    _target.Reset();
    _running = _washing = _inFaceAttack = _attacked = false;
    if (_attackSubscribed) TargetAttacked.Unsubscribe(_attackToken);
    _attackSubscribed = false;
    // A hero's controller stays off, since MakeNotPlayable disabled it on purpose.
    if (_playable)
        if (CharacterController* c = _characterController.Get()) c->SetEnabled(true);
}

// ---- the physics step ----

void Animal::PhysicsStep() {
    if (!_playable || !GameplayStarted()) return;

    if (Collider* head = _target.Get()) {
        if (!_inFaceAttack) {
            SetAnimation(AnimalAnimation::Face_Attack);
            _inFaceAttack = true;
        }
        // Once the head is grabbed the animal hangs on it as a child, so it must no longer steer
        // itself.
        if (!_attacked) MoveDirectly(VectorMath::SafeNormalize(head->GetTransform()->Position() - GetTransform()->Position()));
        return;
    }

    // A head chosen here takes effect on the next step; this step still walks or stands as usual.
    SenseHeads();

    GameplayCamera* rig = Rig();
    if (MotionAllowedNow()) {
        if (!_running) {
            SetAnimation(AnimalAnimation::Run);
            _running = true;
        }
        // While the rig has a target of its own, the animal keeps its heading at the zoom-out
        // speed and leaves the camera alone.
        if (rig && rig->HasTarget()) {
            Move(Flat(GetTransform()->Forward()), _zoomOutSpeedFactor);
            return;
        }
        if (rig && _cameraAnchor) rig->Move(_cameraAnchor->Position());
        Vector3 forward = rig && rig->RollAnchor() ? rig->RollAnchor()->Forward() : GetTransform()->Forward();
        Move(Flat(forward), 1);
        return;
    }

    if (_running && !_washing) {
        SetAnimation(AnimalAnimation::Idle);
        _running = false;
    }
    // With a fixed step of 0.02 the factor is 0.1, so a gap of 10 shrinks to 9, then 8.1: a smooth
    // approach that slows near the anchor.
    MoveRigTowardsAnchor(5 * Time::FixedDeltaTime());
}

void Animal::MoveRigTowardsAnchor(float t) {
    GameplayCamera* rig = Rig();
    Transform* anchor = _cameraAnchor.Get();
    if (!rig || !anchor) return;
    Transform* r = rig->GetTransform();
    r->SetPosition(glm::mix(r->Position(), anchor->Position(), Mathf::Clamp01(t)));
}

void Animal::Move(const Vector3& forward, float factor) {
    const float t = GetTime()->FixedDeltaTime();
    CharacterController* c = _characterController.Get();
    if (c && c->Enabled()) {
        // _verticalSpeed is an offset per step and is therefore not multiplied by t, unlike the
        // horizontal part.
        c->Move((forward * Speed() * t + Vectors::Up * _verticalSpeed) * factor);
        if (c->IsGrounded()) _verticalSpeed = 0;
    }
    // Added after the grounded reset, so a standing animal still starts the next step with a small
    // downward push. With gravity -9.81 and a step of 0.02 that is about -0.033.
    _verticalSpeed += Physics::Gravity().y * t / 6;
    // A forward pointing straight up or down flattens to zero and gives no heading, so the old
    // rotation is kept.
    if (glm::length(forward) > 1e-5f) GetTransform()->SetRotation(Rotations::LookRotation(VectorMath::SafeNormalize(forward)));
}

// Applies no gravity and does not flatten the direction, so the animal can rise to a head. The
// direction must have unit length, because its length scales the speed.
void Animal::MoveDirectly(const Vector3& direction) {
    const float t = GetTime()->FixedDeltaTime();
    if (CharacterController* c = _characterController.Get())
        if (c->Enabled()) c->Move(direction * Speed() * t);
    if (glm::length(direction) > 1e-5f) GetTransform()->SetRotation(Rotations::LookRotation(direction));
}

// ---- contacts ----

void Animal::OnControllerColliderHit(const ControllerColliderHit& hit) {
    if (!_playable) return;
    Collider* collider = hit.GetCollider();
    if (!collider) return;
    ProcessCollision(collider, hit.Point());
    GameObject* go = collider->GetGameObject();
    // Only steep faces count as walls: a floor's normal has y 1 and a 45 degree slope about 0.71,
    // while a value below 0.1 means steeper than roughly 84 degrees. Colliders with a rigidbody
    // are left out.
    if (hit.Normal().y < 0.1f && !hit.GetRigidbody() && go && go->Layer() == ObjectLayer::SideCollider()) {
        ShowPunchEffect(GetTransform()->Position());
        Kill(hit.Point());
        // Move skips a disabled controller, so the dead animal stays put until Restore enables it
        // again.
        if (CharacterController* c = _characterController.Get()) c->SetEnabled(false);
        SetAnimation(AnimalAnimation::Idle);
        _running = false;
    }
}

void Animal::SenseHeads() {
    // The trigger volume looks ahead of the animal for heads. It is moved by the controller, not
    // by its body, so it asks the physics world what it overlaps instead of waiting for contacts.
    if (!_sensor) {
        for (SphereCollider* s : GetComponents<SphereCollider>())
            if (s->IsTrigger()) _sensor.Reset(s);
        if (!_sensor) return;
    }
    SphereCollider* sensor = _sensor.Get();
    Transform* t = GetTransform();
    const Vector3 center = t->TransformPoint(sensor->Center());
    Collider* found[16];
    // The query fills at most 16 entries, and Collide includes trigger colliders in the results.
    const int n = Physics::OverlapSphereNonAlloc(center, sensor->Radius(), found, 16, Physics::AllLayers, QueryTriggerInteraction::Collide);
    std::vector<Ref<Collider>> now;
    for (int i = 0; i < n && !_target; ++i) {
        Collider* c = found[i];
        if (!c || c->GetGameObject() == GetGameObject() || !c->GetGameObject()->CompareTag("Head")) continue;
        now.emplace_back(c);
        // Comparing with the previous step's list imitates an enter event: a head overlapped in
        // steps 1 to 3 is reported in step 1 alone, and again if it leaves and comes back.
        bool before = false;
        for (auto& p : _sensed) before = before || p.Get() == c;
        if (!before) OnTriggerEnter(c);
    }
    _sensed = std::move(now);
}

void Animal::OnTriggerEnter(Collider* other) {
    if (!_playable || _target || !other) return;
    GameObject* go = other->GetGameObject();
    if (!go || !go->CompareTag("Head")) return;
    IProjectileTarget* target = go->GetComponentInParent<IProjectileTarget>();
    if (!target || !target->IsPriorityTarget()) return;
    IGameplaySession* session = Session();
    // The face attack is kept for the last target: with two left, the animal walks on as before.
    if (!session || session->TargetsLeft() != 1) return;
    _target.Reset(other);
    if (!_attackSubscribed) {
        _attackToken = TargetAttacked.Subscribe([this] { OnTargetAttacked(); });
        _attackSubscribed = true;
    }
}

void Animal::OnTargetAttacked() {
    Collider* head = _target.Get();
    // The event may arrive twice or without a chosen head; both cases are ignored.
    if (_attacked || !head) return;
    _attacked = true;
    SetAnimation(AnimalAnimation::Face_Grab);
    // The controller goes off before the animal is attached, so it cannot push it away from the
    // head. Zeroing the local position then seats it at the head's origin.
    if (CharacterController* c = _characterController.Get()) c->SetEnabled(false);
    GetTransform()->SetParent(head->GetTransform(), false);
    GetTransform()->SetLocalPosition(Vectors::Zero);
}

// ---- the hero ----

Animal* Animal::CreateAsHero(ISpawnPoint* point) {
    ProjectileType type = GameSettings::Instance()->GetDefaultProjectileType(ProjectileBaseType::Animal);
    // The saved choice overrides the default type, which serves when there is no save data.
    if (GameSaveData* save = GameSaveData::Instance()) type = save->GetCurrentProjectile(ProjectileBaseType::Animal);
    ProjectileBase* made = ProjectileBase::Create(type, point);
    auto* animal = dynamic_cast<Animal*>(made);
    if (!animal) {
        // Destroyed before the throw, so that no stray projectile stays in the scene.
        if (made) made->Destroy();
        throw InvalidOperationException("The animal family's projectile " + Enums::ToString(type) + " is not an animal.");
    }
    animal->MakeNotPlayable();
    return animal;
}

void Animal::MakeNotPlayable() {
    _playable = false;
    if (CharacterController* c = _characterController.Get()) c->SetEnabled(false);
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetDetectCollisions(false);
    Transform* t = GetTransform();
    // Turns the animal a quarter turn to face what was its right, so a second call would turn it
    // further.
    t->SetRotation(Rotations::LookRotation(t->Right()));
}

void Animal::PlaceCamera(ISpawnPoint* point) {
    // The camera follows the projectile in hand when there is one. The test against this prevents
    // endless recursion.
    if (auto* held = dynamic_cast<ProjectileBase*>(ProjectileInHand()); held && held != this)
        held->PlaceCamera(point);
    else
        ProjectileBase::PlaceCamera(point);
}

// The raw interface pointer cannot tell whether its object still exists, so the reference kept
// beside it decides.
IProjectile* Animal::ProjectileInHand() const { return _projectileInHandObject ? _projectileInHand : nullptr; }

void Animal::TakeProjectile(IProjectile* projectile, ISpawnPoint* point) {
    _projectileInHand = projectile;
    _projectileInHandObject.Reset(dynamic_cast<Object*>(projectile));
    _projectileSpawnPoint = point;
    if (!projectile) return;
    Transform* t = projectile->GetTransform();
    t->SetParent(_hand ? _hand.Get() : GetTransform(), false);
    t->SetLocalPosition(Vectors::Zero);
    // The physics body is given the same position as the transform just moved, so the two agree.
    if (auto* base = dynamic_cast<ProjectileBase*>(projectile))
        if (auto* body = base->GetComponent<Rigidbody>()) body->SetPosition(t->Position());
    SetAnimation(AnimalAnimation::Throw_Idle);
}

void Animal::ThrowProjectile(std::function<void()> callback) {
    IProjectile* projectile = ProjectileInHand();
    // With nothing in hand the callback is not run.
    if (!projectile) return;
    SetAnimation(AnimalAnimation::Throw);
    // The hand is emptied before the delay starts, so a second throw finds nothing. These copies
    // carry the projectile into the delayed call, where the reference shows whether it still
    // exists.
    Ref<Object> held = _projectileInHandObject;
    ISpawnPoint* point = _projectileSpawnPoint;
    _projectileInHand = nullptr;
    _projectileInHandObject.Reset();
    Tweens::DelayedCall(this, ThrowDelay, [this, held, projectile, point, callback] {
        if (!held) return;
        Transform* t = projectile->GetTransform();
        if (IGameplaySession* session = IGameplaySession::Current())
            if (Transform* parent = session->SessionTransform()) t->SetParent(parent, true);
        if (point && point->PointTransform()) {
            Transform* p = point->PointTransform();
            // The release position lies 3 units ahead of the spawn point: a point at (0, 1, 0)
            // facing +Z gives (0, 1, 3).
            Vector3 ahead = p->Position() + p->Forward() * 3.0f;
            t->SetPosition(ahead);
            if (auto* base = dynamic_cast<ProjectileBase*>(projectile))
                if (auto* body = base->GetComponent<Rigidbody>()) body->SetPosition(ahead);
        }
        SetAnimation(AnimalAnimation::Idle);
        // Runs last, when the projectile is already detached and in place.
        if (callback) callback();
    });
}

// ---- skins ----

void AnimalSkinSelector::BodyEntry::Fields(FieldVisitor& v) {
    v("value", value);
    v("object", object);
}
void AnimalSkinSelector::HatEntry::Fields(FieldVisitor& v) {
    v("value", value);
    v("object", object);
}
void AnimalSkinSelector::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_bodies", _bodies);
    v("_hats", _hats);
}

// A value with no matching entry switches every listed object of that kind off.
void AnimalSkinSelector::Switch(AnimalBody body, AnimalHat hat) {
    for (auto& e : _bodies)
        if (GameObject* go = e.object.Get()) go->SetActive(e.value == body);
    for (auto& e : _hats)
        if (GameObject* go = e.object.Get()) go->SetActive(e.value == hat);
}

// ---- hero installation ----

void InstallAnimalHero() {
    ProjectileHeroHook::SetMaker([](ISpawnPoint* point, Transform* parent) -> IProjectileHero* {
        // CreateAsHero throws when the chosen type is not an animal; the fallback hero keeps the
        // throw possible.
        try {
            Animal* hero = Animal::CreateAsHero(point);
            if (parent) hero->GetTransform()->SetParent(parent, true);
            return hero;
        } catch (const std::exception& e) {
            Debug::LogError("No animal hero at spawn point '" + (point ? point->PointName() : std::string("?")) + "' (" + e.what() +
                            "); the projectile is released without one.");
            GameObject* go = GameObject::Create("Hero", parent);
            return go->AddComponent<InstantThrowHero>();
        }
    });
}

namespace {
// Initialising this constant installs the maker, so no other code has to call it.
const bool animalHeroInstalled = (InstallAnimalHero(), true);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::Animal)
ENGINE_COMPONENT(Glowshot::AnimalSkinSelector)
