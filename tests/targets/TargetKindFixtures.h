#pragma once
// Fixtures for the target kinds: a projectile that records what targets ask of it, and finders
// for the objects of the targets sandbox scene.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/IProjectile.h"
#include "targets/IProjectileTarget.h"

namespace Glowshot::Testing {

class RecordingProjectile : public Engine::Behaviour, public IProjectile {
public:
    ProjectileType type = ProjectileType::Glow;
    int uses = 0;
    ProjectileUsingAction lastAction = ProjectileUsingAction::Default;
    int enterEffects = 0;
    Engine::Transform* anchor = nullptr;
    float collectedHeight = 0;

    ProjectileType Type() const override { return type; }
    Engine::Transform* GetTransform() const override { return Component::GetTransform(); }
    void Use(ProjectileUsingAction action, const Engine::Vector3&) override {
        ++uses;
        lastAction = action;
    }
    bool Inactive() const override { return false; }
    void DoCameraAction(const Engine::Vector3&, std::function<void()> callback, float) override {
        if (callback) callback();
    }
    void SetLockState(bool) override {}
    void ShowEnterEffect() override { ++enterEffects; }
    Engine::Transform* CollectibleAnchor() const override { return anchor; }
    float CollectedHeight() const override { return collectedHeight; }
    void SetCollectedHeight(float h) override { collectedHeight = h; }

    /// A projectile object with a kinematic sphere body at `position`.
    static RecordingProjectile* Make(Engine::Vector3 position, ProjectileType type = ProjectileType::Glow) {
        auto* go = Engine::GameObject::Create("Projectile");
        go->GetTransform()->SetPosition(position);
        go->AddComponent<Engine::SphereCollider>()->SetRadius(0.3f);
        go->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
        auto* p = go->AddComponent<RecordingProjectile>();
        p->type = type;
        return p;
    }
};

/// The target component on the object named `name`, or nullptr.
template <class T = IProjectileTarget>
T* FindTarget(const std::string& name) {
    Engine::GameObject* go = Engine::GameObject::Find(name);
    return go ? go->GetComponent<T>() : nullptr;
}

/// Counts a target's ProjectileHit events.
struct HitCounter {
    int hits = 0;
    explicit HitCounter(IProjectileTarget* target) {
        if (target) target->ProjectileHit().Subscribe([this](IProjectileTarget*) { ++hits; });
    }
};

}  // namespace Glowshot::Testing
