/*
 * Runs three targets that an animal completes by entering their trigger volumes. Each trigger
 * handler turns the collider into its Animal through AnimalOfCollider, and a one-way flag
 * (_opened, _completed or _activated) stops a finished target from running again. The cage and the
 * party play their endings as routines over several frames, while the washer does its work in one
 * call. All of them finish with RaiseProjectileHit, after their own state and visuals are set, so
 * whoever listens sees the target as Inactive. Progress display and camera moves are skipped when
 * the session state or camera rig is absent.
 */
#include "targets/AnimalTargets.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/GameSessionState.h"
#include "gameplay/Animal.h"
#include "gameplay/CustomVfx.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/IGameplaySession.h"
#include "targets/Character.h"
#include "targets/CharacterSpawnPoint.h"

namespace Glowshot {

using namespace Engine;

namespace {
void ShowProgress(float value) {
    if (GameSessionState* s = GameSessionState::Instance()) s->ShowProgress(value);
}
void HideProgress() {
    if (GameSessionState* s = GameSessionState::Instance()) s->HideProgress();
}
// A null viewpoint leaves the camera on its present target, so the camera references of the party
// and the washer are optional.
void HandCameraTo(Transform* viewpoint) {
    if (!viewpoint) return;
    if (GameplayCamera* rig = GameplayCamera::Instance()) rig->SetTarget(viewpoint);
}
}  // namespace

Animal* AnimalOfCollider(Collider* collider) {
    if (!collider) return nullptr;
    Rigidbody* body = collider->AttachedRigidbody();
    GameObject* owner = body ? body->GetGameObject() : nullptr;
    // A character controller stands apart from its object's kinematic body in the physics world;
    // it still belongs to it.
    if (!owner && collider->IsController())
        if (collider->GetComponent<Rigidbody>()) owner = collider->GetGameObject();
    // Colliders without an animal end as nullptr here, and the trigger handlers rely on that to
    // ignore them.
    return owner ? owner->GetComponent<Animal>() : nullptr;
}

// ---------------------------------------------------------------- cage

void AnimalCage::Fields(FieldVisitor& v) {
    QuestElement::Fields(v);
    v("_animator", _animator);
    v("_raccoonAnimator", _raccoonAnimator);
    v("_path", _path);
    v("_openingTime", _openingTime);
    v("_isPriorityTarget", _isPriorityTarget);
}

// Fills in the caged animator when the scene left it empty, then logs each missing part. None of
// these is fatal, because Open checks every reference again before using it.
void AnimalCage::Awake() {
    const std::string& name = GetGameObject()->Name();
    // The caged animal is usually a model instanced below the cage: its animator is the first one
    // that is not the cage's own.
    if (!_raccoonAnimator)
        for (Animator* a : GetComponentsInChildren<Animator>(true))
            if (a != _animator.Get()) {
                _raccoonAnimator.Reset(a);
                break;
            }
    if (!_path) Debug::LogError("Animal cage '" + name + "' has no path for the freed animal; it opens without it.");
    if (!_animator) Debug::LogError("Animal cage '" + name + "' has no animator; its door will not move.");
    if (!_raccoonAnimator) Debug::LogError("Animal cage '" + name + "' has no caged animal animator.");
}

void AnimalCage::SetParts(Animator* cage, Animator* raccoon, TweenPath* path) {
    _animator.Reset(cage);
    _raccoonAnimator.Reset(raccoon);
    _path.Reset(path);
}

// An unlisted cage is switched off as a whole object, so it is neither seen nor entered in that
// level.
void AnimalCage::UpdatePriorityState(const std::vector<std::string>& priorityTargets) {
    SetIsPriorityTarget(IsListed(priorityTargets));
    GetGameObject()->SetActive(IsPriorityTarget());
}

void AnimalCage::OnTriggerEnter(Collider* other) {
    if (_opened) return;
    Animal* animal = AnimalOfCollider(other);
    if (!animal) return;
    // The handle doubles as the "opening in progress" flag. An animal with several colliders, or a
    // second animal, enters more than once, and without this check each entry would start another
    // routine on the same _progress.
    if (!_opening) _opening = StartRoutine(Open(Ref<Animal>(animal)));
}

void AnimalCage::OnTriggerExit(Collider* other) {
    if (_opened) return;
    Animal* animal = AnimalOfCollider(other);
    // Leaving early cancels the opening completely: progress returns to 0 and the next entry
    // starts from the beginning. Clearing the handle is what lets OnTriggerEnter start again.
    if (!animal || !_opening) return;
    StopRoutine(_opening);
    _opening = {};
    _progress = 0;
    HideProgress();
    animal->SetIdleIndex(0);
}

// Fills the progress while the animal stays inside, then opens the door and frees the caged
// animal. The animal is held as a Ref and looked up again at each use, since it may be destroyed
// while the routine waits.
Routine AnimalCage::Open(Ref<Animal> animal) {
    if (Animal* a = animal.Get()) a->SetIdleIndex(1);
    _progress = 0;
    // Keeps the division below defined for a zero or negative opening time; such a cage fills up
    // in practically one step.
    const float time = _openingTime > 0 ? _openingTime : 0.0001f;
    while (_progress < 1) {
        // Adds the frame's share of the opening time, capped at 1. With 2 seconds and a frame of
        // 0.02 seconds each step adds 0.01, so the cage needs about 100 frames.
        _progress = std::min(1.0f, _progress + Time::DeltaTime() / time);
        ShowProgress(_progress);
        co_await NextFrame{};
    }
    HideProgress();
    if (Animal* a = animal.Get()) a->SetIdleIndex(0);
    // Must be set before the wait below: from here OnTriggerExit returns at once, so an animal
    // walking away can no longer stop the routine and lose the quest hit.
    _opened = true;
    if (IsPriorityTarget()) SetIsPriorityTarget(false);
    if (Animator* door = _animator.Get()) door->SetTrigger("Open");
    // Gives the door a second to move before the caged animal runs and the hit is raised.
    co_await WaitForSeconds{1.0f};
    if (Animator* raccoon = _raccoonAnimator.Get()) raccoon->SetTrigger("Run");
    if (TweenPath* path = _path.Get()) path->Play();
    _opening = {};
    RaiseProjectileHit();
}

// ---------------------------------------------------------------- party

void Party::Fields(FieldVisitor& v) {
    QuestElement::Fields(v);
    v("_target", _target);
    v("_characterSpawnPoints", _characterSpawnPoints);
    v("_cameraTarget0", _cameraTarget0);
    v("_cameraTarget", _cameraTarget);
    v("_wire", _wire);
    v("_wireBroken", _wireBroken);
    v("_particleSystem", _particleSystem);
    v("_autoFinishTransform", _autoFinishTransform);
    v("_sadAnimations", _sadAnimations);
    v("_isPriorityTarget", _isPriorityTarget);
}

void Party::SetParts(Transform* target, std::vector<CharacterSpawnPoint*> guests, GameObject* wire, GameObject* wireBroken) {
    _target.Reset(target);
    _characterSpawnPoints.clear();
    for (auto* g : guests) _characterSpawnPoints.emplace_back(g);
    _wire.Reset(wire);
    _wireBroken.Reset(wireBroken);
}

// Falls back to the party's own transform when no target point is set. The electricity effect is
// created at this position.
Vector3 Party::Position() const { return _target ? _target->Position() : GetTransform()->Position(); }

void Party::UpdatePriorityState(const std::vector<std::string>& priorityTargets) { SetIsPriorityTarget(IsListed(priorityTargets)); }

void Party::Start() {
    const std::string& name = GetGameObject()->Name();
    if (!_wire) Debug::LogError("Party '" + name + "' has no light wire; biting it still ends the party.");
    if (_characterSpawnPoints.empty()) Debug::LogError("Party '" + name + "' has no guests.");
    // Keeps the guests from being spawned a second time if Start is called again.
    if (_spawned) return;
    _spawned = true;
    for (auto& point : _characterSpawnPoints)
        if (CharacterSpawnPoint* p = point.Get()) p->Spawn();
    if (ParticleSystem* ps = _particleSystem.Get()) ps->Play();
    if (GameObject* broken = _wireBroken.Get()) broken->SetActive(false);
}

// Returns the animal to idle 0, which also ends the idle 2 it was given when it bit the wire.
void Party::OnTriggerExit(Collider* other) {
    if (Animal* animal = AnimalOfCollider(other)) animal->SetIdleIndex(0);
}

void Party::OnTriggerEnter(Collider* other) {
    // Triggers are ignored, so only a solid collider can end the party, and a party that is not a
    // priority target cannot be ended by walking in.
    if (_completed || !other || other->IsTrigger() || !IsPriorityTarget()) return;
    Animal* animal = AnimalOfCollider(other);
    if (!animal) return;
    animal->Use(ProjectileUsingAction::Default, animal->GetTransform()->Position());
    animal->SetIdleIndex(2);
    CustomVfx::Create(CustomVfxType::FxElectricityInWater, Position());
    Copmlete();
}

// Public, so it can end the party without an animal; the flag is tested here again and set before
// anything else, which keeps Ending from being started twice.
void Party::Copmlete() {
    if (_completed) return;
    _completed = true;
    if (GameObject* wire = _wire.Get()) wire->SetActive(false);
    if (GameObject* broken = _wireBroken.Get()) broken->SetActive(true);
    if (ParticleSystem* ps = _particleSystem.Get()) ps->Stop();
    StartRoutine(Ending());
}

Routine Party::Ending() {
    HandCameraTo(_cameraTarget0.Get());
    co_await WaitForSeconds{3.0f};
    // The random pick needs at least one entry, so with an empty list the guests keep their
    // current animation and only the camera sequence runs.
    if (!_sadAnimations.empty()) {
        for (auto& point : _characterSpawnPoints) {
            CharacterSpawnPoint* p = point.Get();
            Character* guest = p ? p->GetCharacter() : nullptr;
            if (!guest) continue;
            // Weak is fired first and the random sad animation right after it, within the same
            // frame. Spawn points without a character are skipped.
            guest->SetAnimation(Idle::Weak);
            guest->SetAnimation(_sadAnimations[std::size_t(Engine::Random::Range(0, int(_sadAnimations.size())))]);
        }
    }
    HandCameraTo(_cameraTarget.Get());
    co_await WaitForSeconds{1.0f};
    RaiseProjectileHit();
}

// ---------------------------------------------------------------- washer

void Washer::Fields(FieldVisitor& v) {
    QuestElement::Fields(v);
    v("_cameraTarget", _cameraTarget);
    v("_animalTarget", _animalTarget);
    v("_isPriorityTarget", _isPriorityTarget);
}

void Washer::Awake() {
    if (!_animalTarget) Debug::LogError("Washer '" + GetGameObject()->Name() + "' has no place for the animal; it stays where it is.");
}

void Washer::SetParts(Transform* animalTarget, Transform* cameraTarget) {
    _animalTarget.Reset(animalTarget);
    _cameraTarget.Reset(cameraTarget);
}

void Washer::UpdatePriorityState(const std::vector<std::string>& priorityTargets) {
    SetIsPriorityTarget(IsListed(priorityTargets));
    // Unlike the cage, an unlisted washer stays visible when it serves as decoration;
    // OnTriggerEnter still refuses it, because it is no priority target.
    GetGameObject()->SetActive(IsPriorityTarget() || UseAsDecoration());
}

void Washer::OnTriggerEnter(Collider* other) {
    if (_activated || !other || other->IsTrigger() || !IsPriorityTarget()) return;
    IGameplaySession* session = IGameplaySession::Current();
    // The washer has to come last: with two or more targets left the animal is ignored and must
    // enter again later. Without a session this rule does not apply.
    if (session && session->TargetsLeft() >= 2) return;
    if (Animal* animal = AnimalOfCollider(other)) Activate(animal);
}

void Washer::Activate(Animal* animal) {
    if (_activated || !animal) return;
    _activated = true;
    CustomVfx::Create(CustomVfxType::FxDeath, GetTransform()->Position());
    if (Transform* anchor = animal->CollectibleAnchor()) {
        // Runs from the last child to the first because SetParent takes the child out of the
        // anchor; counting upward would skip every second one.
        for (int i = anchor->ChildCount() - 1; i >= 0; --i) {
            Transform* thing = anchor->GetChild(i);
            thing->SetParent(GetTransform(), false);
            Vector3 p = Engine::Random::OnUnitSphere();
            // Fixing y at 1 puts each thing above the washer's origin and keeps the vector from
            // being zero, so the look rotation below has a direction. For example (0.6, 0.3, 0.8)
            // becomes (0.6, 1, 0.8) and, scaled by 0.2, (0.12, 0.2, 0.16).
            p.y = 1;
            p *= 0.2f;
            thing->SetLocalPosition(p);
            thing->SetLocalRotation(glm::normalize(Rotations::LookRotation(VectorMath::SafeNormalize(p))));
        }
        // The carried things are gone, so the animal's stack height starts from zero again.
        animal->SetCollectedHeight(0);
    }
    if (Transform* place = _animalTarget.Get()) animal->GetTransform()->SetPositionAndRotation(place->Position(), place->Rotation());
    animal->SetAnimation(AnimalAnimation::Washing);
    HandCameraTo(_cameraTarget.Get());
    RaiseProjectileHit();
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::AnimalCage)
ENGINE_COMPONENT(Glowshot::Party)
ENGINE_COMPONENT(Glowshot::Washer)
