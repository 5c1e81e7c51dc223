#pragma once
// StandInTarget: a plain quest target for the authored stand-in locations — it counts on its first
// contact with the projectile and its object is switched off, so the projectile flies on through
// where it stood. The real target kinds (people, breakables, triggers ...) replace it in the
// finished locations.
#include "engine/core/GameObject.h"
#include "targets/QuestElement.h"

namespace Glowshot {

class StandInTarget : public ProjectileTargetBehaviour<QuestElement> {
public:
    void UpdatePriorityState(const std::vector<std::string>& priorityTargets) override { SetIsPriorityTarget(IsListed(priorityTargets)); }
    bool IsQuestTargetFor(ProjectileBaseType) const override { return true; }
    void OnProjectileEnter(IProjectile* projectile, Engine::Collider* collider) override;
    bool CameraTimeAction() const override { return IsPriorityTarget(); }
    Glowshot::TargetType TargetType() const override { return Glowshot::TargetType::Breakable; }
    bool Inactive() const override { return _hit; }

private:
    bool _hit = false;
};

}  // namespace Glowshot
