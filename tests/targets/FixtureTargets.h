#pragma once
// Small targets for tests of the quest flow: a box that counts as hit on its first contact.
#include "engine/core/TypeRegistry.h"
#include "targets/QuestElement.h"

namespace Glowshot::Testing {

/// A quest target that reacts once: the first contact raises ProjectileHit.
class FixtureTarget : public ProjectileTargetBehaviour<QuestElement> {
public:
    void UpdatePriorityState(const std::vector<std::string>& priorityTargets) override {
        SetIsPriorityTarget(IsListed(priorityTargets));
    }
    bool IsQuestTargetFor(ProjectileBaseType) const override { return true; }
    void OnProjectileEnter(IProjectile*, Engine::Collider*) override {
        if (_hit) return;
        _hit = true;
        RaiseProjectileHit();
    }
    Glowshot::TargetType TargetType() const override { return Glowshot::TargetType::Breakable; }
    bool Inactive() const override { return _hit; }

private:
    bool _hit = false;
};

}  // namespace Glowshot::Testing
