/*
 * Sets up a level's start: it chooses the spawn point, creates the projectile there and, where the
 * settings and family call for it, hands the projectile to a hero. Initialize must run first,
 * since it stores the level and the point that CreateProjectile and the log labels rely on.
 * CreateProjectile logs why a level cannot start and returns false, and ThrowProjectile later
 * releases the projectile through the hero or goes straight to the callback.
 */
#include "gameplay/ProjectileSpawnPointSet.h"

#include <random>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/GameSaveData.h"
#include "gameplay/AnimalEmoji.h"
#include "gameplay/IGameplaySession.h"
#include "gameplay/ProjectileBase.h"

namespace Glowshot {

using namespace Engine;

void ProjectileSpawnPointSet::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_projectileSpawnPoints", _projectileSpawnPoints);
    v("_forcedSpawnPoint", _forcedSpawnPoint);
}

std::string ProjectileSpawnPointSet::LevelLabel() const {
    int number = 0;
    // The saved index counts from zero, so index 4 reads "Level 5"; without save data the label
    // says "Level 0".
    if (GameSaveData* save = GameSaveData::Instance()) number = save->LevelIndex() + 1;
    std::string location = _hasLevel ? _level.LocationScene() : std::string("?");
    return "Level " + std::to_string(number) + " (" + location + ")";
}

// _owner is a plain pointer and is handed out only while _ownerObject shows that the hero is
// alive.
IProjectileHero* ProjectileSpawnPointSet::Owner() const { return _ownerObject ? _owner : nullptr; }

IProjectile* ProjectileSpawnPointSet::Projectile() const { return _projectile.Get(); }

void ProjectileSpawnPointSet::Initialize(const GameSettings::Level& currentLevel) {
    _level = currentLevel;
    _hasLevel = true;
    _currentSpawnPoint.Reset(GetSpawnPoint(currentLevel.GetProjectileType(), currentLevel.Spawnpoint()));
    CreateProjectile(currentLevel.GetProjectileType());
}

ProjectileSpawnPoint* ProjectileSpawnPointSet::GetSpawnPoint(ProjectileType, const std::string& spawnPointTag) {
    if (ProjectileSpawnPoint* forced = _forcedSpawnPoint.Get()) return forced;
    std::vector<ProjectileSpawnPoint*> points;
    for (auto& p : _projectileSpawnPoints)
        if (ProjectileSpawnPoint* point = p.Get()) points.push_back(point);
    // The scene search depends on the authored list itself being empty. A list whose entries have
    // all gone yields no candidates and no search.
    if (_projectileSpawnPoints.empty() && GetGameObject() && GetGameObject()->GetScene()) {
        // A set placed by a shared prefab lists nothing: its candidates are the spawn points of its
        // own scene, in hierarchy order.
        for (auto& root : GetGameObject()->GetScene()->Roots())
            for (ProjectileSpawnPoint* p : root->GetComponentsInChildren<ProjectileSpawnPoint>()) points.push_back(p);
    }
    // The first match wins when several points share a tag.
    for (ProjectileSpawnPoint* p : points)
        if (p->Tag() == spawnPointTag) return p;
    if (points.empty()) return nullptr;
    int levelIndex = 0;
    if (GameSaveData* save = GameSaveData::Instance()) levelIndex = save->LevelIndex();
    // Seeding with the level index makes the fallback repeatable: the same level with the same
    // candidates gets the same point on each try.
    std::mt19937 generator(static_cast<std::uint32_t>(levelIndex));
    std::uniform_int_distribution<std::size_t> pick(0, points.size() - 1);
    ProjectileSpawnPoint* chosen = points[pick(generator)];
    Debug::LogError(LevelLabel() + ": no spawn point is tagged '" + spawnPointTag + "'; using '" + chosen->PointName() + "'.");
    return chosen;
}

bool ProjectileSpawnPointSet::CreateProjectile(ProjectileType projectileType) {
    // The old projectile goes first, so after any failed return below Projectile() gives null and
    // not the previous level's object.
    if (ProjectileBase* old = _projectile.Get()) old->Destroy();
    _projectile.Reset();

    ProjectileSpawnPoint* point = _currentSpawnPoint.Get();
    if (!point) {
        Debug::LogError(LevelLabel() + ": the scene has no projectile spawn point; the level cannot start.");
        return false;
    }
    // Checked before anything is made, because PlaceCamera would otherwise log the gap and carry
    // on from a substitute transform.
    if (!point->GetInitialCameraAnhor(projectileType)) {
        Debug::LogError(LevelLabel() + ": spawn point '" + point->PointName() + "' has no camera anchor for " +
                        Enums::ToString(projectileType) + "; the level cannot start.");
        return false;
    }
    ProjectileBase* projectile = nullptr;
    try {
        projectile = ProjectileBase::Create(projectileType, point);
    } catch (const std::exception& e) {
        Debug::LogError(LevelLabel() + ": projectile " + Enums::ToString(projectileType) + " could not be made (" + e.what() +
                        "); the level cannot start.");
        return false;
    }
    if (!projectile) return false;
    if (!projectile->PunchVfx()) {
        Debug::LogError(LevelLabel() + ": projectile " + Enums::ToString(projectileType) + " ('" + projectile->GetGameObject()->Name() +
                        "') has no punch effect; the level cannot start.");
        projectile->Destroy();
        return false;
    }
    _projectile.Reset(projectile);

    const GameSettings* settings = GameSettings::Instance();
    ProjectileBaseType family = settings->GetProjectileBaseType(projectileType);
    // A running session's family takes precedence over the one derived from the type when deciding
    // whether a hero is used.
    if (IGameplaySession* session = IGameplaySession::Current()) family = session->CurrentProjectileBaseType();
    if (!settings->UseHero() || family == ProjectileBaseType::Car || family == ProjectileBaseType::Animal) return true;

    // A living hero is reused for the next projectile; a new one is made only when there is none.
    if (!Owner()) {
        _owner = ProjectileHeroHook::Make(point, GetTransform());
        _ownerObject.Reset(dynamic_cast<Object*>(_owner));
    }
    if (IProjectileHero* hero = Owner()) {
        // The projectile is handed over before the camera is placed, because InstantThrowHero
        // places the camera through the projectile in its hand.
        hero->TakeProjectile(projectile, point);
        hero->PlaceCamera(point);
    }
    return true;
}

void ProjectileSpawnPointSet::ShowOwnerEmoji() { AnimalEmoji::Show(); }

void ProjectileSpawnPointSet::ThrowProjectile(std::function<void()> thrown) {
    if (IProjectileHero* hero = Owner()) {
        hero->ThrowProjectile(std::move(thrown));
        return;
    }
    // With no hero there is nothing to wait for, so the callback runs at once and the start still
    // goes ahead.
    if (thrown) thrown();
}

void ProjectileSpawnPointSet::Update() {
    ProjectileBase* projectile = _projectile.Get();
    if (!projectile) return;
    if (Input::GetKeyDown(KeyCode::Z)) projectile->SetLockState(true);
    if (Input::GetKeyDown(KeyCode::X)) projectile->SetLockState(false);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::ProjectileSpawnPointSet)
