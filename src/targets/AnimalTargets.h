#pragma once
// The three targets of the raccoon levels. None reacts to being struck: the raccoon has to walk
// into their trigger volume.
//   AnimalCage  opened by staying inside for _openingTime; frees the caged raccoon along its path.
//   Party       ended by biting its light wire: electricity, the win, the guests turn sad.
//   Washer      takes the collected things and the raccoon, which starts washing.
// Quest targets only for the animal family. A missing part (path, wire, guests, animal place) is
// logged naming the object, and the target still completes its quest part once.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenPath.h"
#include "targets/AnimationTypes.h"
#include "targets/QuestElement.h"

namespace Engine {
class ParticleSystem;
}

namespace Glowshot {

class Animal;
class CharacterSpawnPoint;

/// The animal an entering collider belongs to: through its rigid body's object, or nullptr.
Animal* AnimalOfCollider(Engine::Collider* collider);

template <Glowshot::TargetType K>
class AnimalTarget : public ProjectileTargetBehaviour<QuestElement> {
public:
    bool IsQuestTargetFor(ProjectileBaseType type) const override { return type == ProjectileBaseType::Animal; }
    void OnProjectileEnter(IProjectile*, Engine::Collider*) override {}
    Glowshot::TargetType TargetType() const override { return K; }
};

class AnimalCage : public AnimalTarget<TargetType::AnimalCage> {
public:
    void UpdatePriorityState(const std::vector<std::string>& priorityTargets) override;
    bool Inactive() const override { return _opened; }
    bool Opened() const { return _opened; }
    bool Opening() const { return bool(_opening); }
    float OpeningTime() const { return _openingTime; }
    void SetOpeningTime(float seconds) { _openingTime = seconds; }
    /// Opening progress, 0 to 1.
    float Progress() const { return _progress; }
    void SetParts(Engine::Animator* cage, Engine::Animator* raccoon, Engine::TweenPath* path);

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

private:
    Engine::Routine Open(Engine::Ref<Animal> animal);

    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::Animator> _raccoonAnimator;
    Engine::Ref<Engine::TweenPath> _path;
    float _openingTime = 2;
    bool _opened = false;
    float _progress = 0;
    Engine::RoutineHandle _opening;
    Engine::Ref<Animal> _animal;
};

class Party : public AnimalTarget<TargetType::Party> {
public:
    /// The party never hides.
    void UpdatePriorityState(const std::vector<std::string>& priorityTargets) override;
    bool Inactive() const override { return _completed; }
    bool Completed() const { return _completed; }
    Engine::Vector3 Position() const override;
    Engine::Transform* AutoFinishTransform() const override { return _autoFinishTransform.Get(); }
    /// Ends the party once: the wire breaks, the lights stop, the ending runs.
    void Copmlete();
    void SetParts(Engine::Transform* target, std::vector<CharacterSpawnPoint*> guests, Engine::GameObject* wire, Engine::GameObject* wireBroken);
    void SetSadAnimations(std::vector<Idle> sad) { _sadAnimations = std::move(sad); }
    const std::vector<Engine::Ref<CharacterSpawnPoint>>& Guests() const { return _characterSpawnPoints; }

    void Fields(Engine::FieldVisitor& v) override;
    void Start() override;
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

private:
    Engine::Routine Ending();

    Engine::Ref<Engine::Transform> _target;
    std::vector<Engine::Ref<CharacterSpawnPoint>> _characterSpawnPoints;
    Engine::Ref<Engine::Transform> _cameraTarget0;
    Engine::Ref<Engine::Transform> _cameraTarget;
    Engine::Ref<Engine::GameObject> _wire;
    Engine::Ref<Engine::GameObject> _wireBroken;
    Engine::Ref<Engine::ParticleSystem> _particleSystem;
    Engine::Ref<Engine::Transform> _autoFinishTransform;
    std::vector<Idle> _sadAnimations;
    bool _completed = false;
    bool _spawned = false;
};

class Washer : public AnimalTarget<TargetType::Washer> {
public:
    void UpdatePriorityState(const std::vector<std::string>& priorityTargets) override;
    bool Inactive() const override { return _activated; }
    bool Activated() const { return _activated; }
    void SetParts(Engine::Transform* animalTarget, Engine::Transform* cameraTarget);
    /// Takes the animal in (the trigger calls it once the rules are met).
    void Activate(Animal* animal);

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnTriggerEnter(Engine::Collider* other) override;

private:
    Engine::Ref<Engine::Transform> _cameraTarget;
    Engine::Ref<Engine::Transform> _animalTarget;
    bool _activated = false;
};

}  // namespace Glowshot
