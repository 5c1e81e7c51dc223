#pragma once
// CollectibleThing: a quest thing the projectile picks up. On contact it counts, and it either
// stacks on the projectile's collectible anchor (on top of what is already there) or disappears.
// It is shown only when it is part of the quest or a decoration.
#include "engine/physics/BoxCollider.h"
#include "targets/QuestElement.h"

namespace Glowshot {

class CollectibleThing : public ProjectileTargetBehaviour<QuestElement> {
public:
    void UpdatePriorityState(const std::vector<std::string>& priorityTargets) override;
    void SetIsPriorityTarget(bool value) override;
    bool IsQuestTargetFor(ProjectileBaseType) const override { return true; }
    void OnProjectileEnter(IProjectile* projectile, Engine::Collider* collider) override;
    Glowshot::TargetType TargetType() const override { return Glowshot::TargetType::CollectibleThing; }
    bool Inactive() const override { return _collected; }
    bool Collected() const { return _collected; }

    void OnEnable() override;

private:
    Engine::Ref<Engine::BoxCollider> _boxCollider;
    bool _collected = false;
};

}  // namespace Glowshot
