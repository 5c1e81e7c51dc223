#pragma once
// ProjectileSpawnPointSet: the level's spawn points. When the session is created it asks the set
// to pick the level's point and make the level's projectile there (Initialize); the shop replaces
// the projectile through ChangeCurrentProjectile. In levels of the flying families with the
// settings' UseHero on, a hero holds the projectile and throws it at the start.
//
// The candidates are the listed points, or, when the list is empty (a set placed by the shared
// level prefab), every spawn point of the set's own scene.
// The point: the forced one if set, else the first whose tag is the level's spawn-point tag, else
// one picked by a generator seeded with the saved level index (the same level, the same point; an
// unmatched tag is logged as an error for the content check).
//
// A level that cannot get its projectile (no spawn point, no camera anchor for the projectile's
// kind, no factory or template for its type, a template without its punch effect) logs an error
// naming the level and what is missing and is left without a projectile: the session does not
// start it. Development keys: Z shows the lock shading, X clears it.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/GameSettings.h"
#include "game/ILevelParts.h"
#include "gameplay/ProjectileHero.h"
#include "gameplay/ProjectileSpawnPoint.h"

namespace Glowshot {

class ProjectileBase;

class ProjectileSpawnPointSet : public Engine::Behaviour, public IProjectileSpawnPointSet {
public:
    /// Picks the level's point and creates its projectile there.
    void Initialize(const GameSettings::Level& currentLevel) override;
    /// The point for `spawnPointTag` (`type` is not used); nullptr only when the set has no points.
    ProjectileSpawnPoint* GetSpawnPoint(ProjectileType type, const std::string& spawnPointTag);
    /// Replaces the projectile with one of `projectileType` at the current point; false (with an
    /// error in the log) when it could not be made.
    bool CreateProjectile(ProjectileType projectileType);
    void ChangeCurrentProjectile(ProjectileType type) override { CreateProjectile(type); }

    /// The hero, once created.
    IProjectileHero* Owner() const;
    bool HasOwner() const override { return Owner() != nullptr; }
    ProjectileSpawnPoint* CurrentSpawnPoint() const { return _currentSpawnPoint.Get(); }
    /// The current projectile, or nullptr.
    IProjectile* Projectile() const override;
    ProjectileBase* CurrentProjectile() const { return _projectile.Get(); }
    /// The hero throws (the callback runs when the projectile has left its hand); without a hero
    /// the callback runs at once.
    void ThrowProjectile(std::function<void()> thrown) override;
    /// Slides the raccoon's emoji in (AnimalEmoji::Show).
    void ShowOwnerEmoji() override;

    const std::vector<Engine::Ref<ProjectileSpawnPoint>>& SpawnPoints() const { return _projectileSpawnPoints; }
    void SetSpawnPoints(std::vector<Engine::Ref<ProjectileSpawnPoint>> points) { _projectileSpawnPoints = std::move(points); }
    void SetForcedSpawnPoint(ProjectileSpawnPoint* point) { _forcedSpawnPoint.Reset(point); }

    void Fields(Engine::FieldVisitor& v) override;
    void Update() override;

private:
    std::string LevelLabel() const;

    std::vector<Engine::Ref<ProjectileSpawnPoint>> _projectileSpawnPoints;
    Engine::Ref<ProjectileSpawnPoint> _forcedSpawnPoint;
    Engine::Ref<ProjectileSpawnPoint> _currentSpawnPoint;
    Engine::Ref<ProjectileBase> _projectile;
    Engine::Ref<Engine::Object> _ownerObject;
    IProjectileHero* _owner = nullptr;
    GameSettings::Level _level;
    bool _hasLevel = false;
};

}  // namespace Glowshot
