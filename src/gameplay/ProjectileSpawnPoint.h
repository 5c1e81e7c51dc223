#pragma once
// ProjectileSpawnPoint: a place a level's projectile can start from, named by its quest tag (the
// level's "spawnpoint" names it), with the camera rig's starting anchors for flying projectiles,
// cars and raccoons. Never part of a quest.
#include "gameplay/ISpawnPoint.h"
#include "targets/QuestElement.h"

namespace Glowshot {

class ProjectileSpawnPoint : public QuestElement, public ISpawnPoint {
public:
    void UpdatePriorityState(const std::vector<std::string>&) override {}

    Engine::Transform* PointTransform() const override { return GetTransform(); }
    /// Raccoon: the raccoon anchor; Car: the car anchor; any other type: the projectile anchor.
    Engine::Transform* GetInitialCameraAnhor(ProjectileType projectileType) const override;
    std::string PointName() const override;

    void SetAnchors(Engine::Transform* projectile, Engine::Transform* car, Engine::Transform* raccoon);
    void Fields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::Transform> _projectileInitialCameraAnhor;
    Engine::Ref<Engine::Transform> _carInitialCameraAnhor;
    Engine::Ref<Engine::Transform> _racoonInitialCameraAnhor;
};

}  // namespace Glowshot
