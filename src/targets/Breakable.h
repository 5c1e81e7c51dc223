#pragma once
// Breakable: a quest object that swaps to its broken form (shards) on the first contact and may pay
// stars for it ("Statue"). Explodable: a breakable that also blasts — it passes the contact on to
// every target within its radius (so explodables chain), pushes the bodies around and throws its
// shards outward.
//
// A breakable without a body or without shards is a content error: it says so once, naming the
// object, and then behaves as a plain collider that still counts its quest hit once.
#include <array>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "targets/QuestElement.h"

namespace Glowshot {

class Breakable : public ProjectileTargetBehaviour<QuestElement> {
public:
    void UpdatePriorityState(const std::vector<std::string>& priorityTargets) override;
    void SetIsPriorityTarget(bool value) override;
    bool IsQuestTargetFor(ProjectileBaseType) const override { return true; }
    void OnProjectileEnter(IProjectile* projectile, Engine::Collider* collider) override;
    Engine::Vector3 Position() const override;
    Engine::Transform* AutoFinishTransform() const override { return _autoFinishTransform.Get(); }
    bool CameraTimeAction() const override { return IsPriorityTarget() || _forceCameraAction; }
    Glowshot::TargetType TargetType() const override { return Glowshot::TargetType::Breakable; }
    bool Inactive() const override { return _broken; }

    bool Broken() const { return _broken; }
    int StarReward() const { return _starReward; }
    Engine::GameObject* Body() const { return _body.Get(); }
    const std::vector<Engine::Ref<Engine::Rigidbody>>& Shards() const { return _shards; }
    /// Set-up from code (tests, generated content).
    void SetParts(Engine::GameObject* body, std::vector<Engine::Ref<Engine::Rigidbody>> shards);
    void SetStarReward(int stars) { _starReward = stars; }
    void SetForceCameraAction(bool force) { _forceCameraAction = force; }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;

protected:
    /// Hides the body, shows the shards, raises ProjectileHit and pays the reward.
    void Break();
    /// False (after one error naming the object) when a scene reference is missing.
    bool PartsComplete() const { return _partsComplete; }

    Engine::Ref<Engine::GameObject> _body;
    std::vector<Engine::Ref<Engine::Rigidbody>> _shards;
    bool _forceCameraAction = false;
    int _starReward = 0;
    Engine::Ref<Engine::Transform> _autoFinishTransform;
    Engine::Ref<Engine::Transform> _targetTransform;
    bool _broken = false;
    bool _partsComplete = true;
};

class Explodable : public Breakable {
public:
    static constexpr int BufferSize = 200;

    void UpdatePriorityState(const std::vector<std::string>& priorityTargets) override;
    void OnProjectileEnter(IProjectile* projectile, Engine::Collider* collider) override;
    bool CameraTimeAction() const override { return true; }
    Glowshot::TargetType TargetType() const override { return Glowshot::TargetType::Explodable; }
    bool Used() const { return _used; }
    void SetExplosion(float radius, float speed) {
        _explosionRadius = radius;
        _explosionSpeed = speed;
    }

    void Fields(Engine::FieldVisitor& v) override;

private:
    float _explosionSpeed = 10.0f;
    float _explosionRadius = 0.0f;
    bool _used = false;
    std::array<Engine::Collider*, BufferSize> _collidersToExplode{};
};

}  // namespace Glowshot
