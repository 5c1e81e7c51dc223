#pragma once
// Ring: a quest ring to fly through. It counts once, shows the projectile's enter effect and goes;
// as the last target it discharges the projectile instead of sending it tumbling (Charge).
#include "targets/QuestElement.h"

namespace Glowshot {

class Ring : public ProjectileTargetBehaviour<QuestElement> {
public:
    void UpdatePriorityState(const std::vector<std::string>& priorityTargets) override;
    bool IsQuestTargetFor(ProjectileBaseType) const override { return true; }
    void OnProjectileEnter(IProjectile* projectile, Engine::Collider* collider) override;
    Glowshot::ProjectileUsingAction ProjectileUsingAction() const override { return Glowshot::ProjectileUsingAction::Charge; }
    Glowshot::TargetType TargetType() const override { return Glowshot::TargetType::Ring; }
    bool Inactive() const override { return _collected; }

private:
    bool _collected = false;
};

/// Plays a splash where anything enters the water.
class WaterTrigger : public Engine::Behaviour {
public:
    void OnTriggerEnter(Engine::Collider* other) override;
};

}  // namespace Glowshot
