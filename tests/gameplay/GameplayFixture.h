/*
 * Builds a playable level in a headless world, so that tests can drive real cameras, input and
 * projectiles and read the outcome from plain fields. Constructing the world registers the session
 * and creates the scene, but leaves the projectile to be chosen. Choosing one writes the session's
 * level and passes its family to the rig and the touch zone; spawning does this first and then
 * throws through the spawn-point set. Gameplay code reports back through the session, which counts
 * completions and then refuses motion, while hit targets lower its remaining count.
 */
#pragma once
// A small level for gameplay tests: the real camera rig, canvas and factories, a spawn point, a
// test session standing in for the level loop, and helpers to build walls, props and targets.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/json/JsonSerializer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/EventSystem.h"
#include "game/GameSettings.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/IGameplaySession.h"
#include "gameplay/ProjectileBase.h"
#include "gameplay/ProjectileSpawnPointSet.h"
#include "gameplay/TouchZone.h"
#include "targets/QuestElement.h"
#include "util/ObjectLayer.h"

namespace Glowshot::Testing {

/// The level loop's side, recorded.
class TestSession : public IGameplaySession {
public:
    bool started = true;
    bool motion = true;
    /// Motion follows the touch zone, as for move-on-hold families.
    bool moveOnHold = false;
    TouchZone* zone = nullptr;
    // 0 means no custom speed: the projectile then takes the settings' speed plus the saved boost.
    float customSpeed = 0;
    int targetsLeft = 1;
    // A count and not a flag, so that a test can tell one completion from two.
    int completions = 0;
    bool lastWin = false;
    bool completed = false;
    GameSettings::Level level;
    CameraLimits limits;
    IProjectileTarget* radarTarget = nullptr;
    Engine::Transform* transform = nullptr;

    bool IsGameplayStarted() const override { return started; }
    bool MotionAllowed() const override {
        // A finished session outranks the other switches, and nothing here resets it. With
        // moveOnHold set, a missing zone counts as not held, so motion is refused.
        if (completed || !motion) return false;
        return !moveOnHold || (zone && zone->MotionAllowed());
    }
    float CustomProjectileSpeed() const override { return customSpeed; }
    void CompleteSession(bool win) override {
        ++completions;
        lastWin = win;
        completed = true;
    }
    int TargetsLeft() const override { return targetsLeft; }
    const GameSettings::Level& CurrentLevel() const override { return level; }
    ProjectileBaseType CurrentProjectileBaseType() const override { return level.GetProjectileBaseType(); }
    CameraLimits CurrentCameraLimits() const override { return limits; }
    IProjectileTarget* SingleVisibleRadarTarget() const override { return radarTarget; }
    Engine::Transform* SessionTransform() const override { return transform; }
};

/// A quest target that counts one hit and can ask for slow motion.
class SlowMotionTarget : public ProjectileTargetBehaviour<QuestElement> {
public:
    bool cameraTimeAction = true;
    int enters = 0;
    TestSession* session = nullptr;
    void UpdatePriorityState(const std::vector<std::string>& tags) override { SetIsPriorityTarget(IsListed(tags)); }
    bool IsQuestTargetFor(ProjectileBaseType) const override { return true; }
    void OnProjectileEnter(IProjectile*, Engine::Collider*) override {
        // Counted before the repeat check: two contacts give enters 2, but lower targetsLeft by 1
        // and report one hit. The count drops before the hit is raised, so listeners already see
        // the new value.
        ++enters;
        if (_hit) return;
        _hit = true;
        if (session) --session->targetsLeft;
        RaiseProjectileHit();
    }
    bool CameraTimeAction() const override { return cameraTimeAction; }
    Engine::Transform* autoFinish = nullptr;
    Engine::Transform* AutoFinishTransform() const override { return autoFinish; }
    Glowshot::TargetType TargetType() const override { return Glowshot::TargetType::Breakable; }
    bool Inactive() const override { return _hit; }

private:
    bool _hit = false;
};

/// Applies a JSON text to the settings asset for one test and puts the old values back after.
class SettingsOverride {
public:
    // No snapshot is taken, so the restore text has to name all the fields the first text changes;
    // one left out keeps its test value.
    explicit SettingsOverride(const std::string& json, const std::string& restore) : _restore(restore) {
        Engine::Json::PopulateObject(json, *GameSettings::Instance());
    }
    ~SettingsOverride() { Engine::Json::PopulateObject(_restore, *GameSettings::Instance()); }

private:
    std::string _restore;
};

class GameplayWorld {
public:
    // Declared before the world and so destroyed after it, which keeps the session alive while the
    // world's objects are torn down.
    TestSession session;
    Engine::Testing::HeadlessWorld world;
    Engine::GameObject* sessionObject = nullptr;
    ProjectileSpawnPointSet* set = nullptr;
    ProjectileSpawnPoint* start = nullptr;

    GameplayWorld() {
        using namespace Engine;
        Screen::SetSize(1080, 1920);
        // Registered before the prefabs are made, so components that ask for the session as they
        // start up find one.
        IGameplaySession::SetCurrent(&session);
        sessionObject = GameObject::Create("Session");
        session.transform = sessionObject->GetTransform();
        Instantiate(Resources::Load<GameObject>("Gameplay/CameraRig"));
        Instantiate(Resources::Load<GameObject>("Gameplay/Factories"));
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        Instantiate(Resources::Load<GameObject>("Gameplay/GameplayCanvas"));
        session.zone = FindFirstObjectOfType<TouchZone>();
        GameObject* setObject = GameObject::Create("SpawnPoints");
        set = setObject->AddComponent<ProjectileSpawnPointSet>();
        start = AddSpawnPoint("start", {0, 1.5f, 0});
        set->SetSpawnPoints({Ref<ProjectileSpawnPoint>(start)});
        // The top lies at -0.5 + 1 / 2 = 0, so the start point hangs 1.5 above the ground, which
        // runs from z = -15 to 75.
        Box("Ground", {0, -0.5f, 30}, {40, 1, 90});
    }
    ~GameplayWorld() { IGameplaySession::ClearCurrent(&session); }

    // The new point is not added to the set: a test that wants to spawn there must pass it to
    // SetSpawnPoints as well.
    ProjectileSpawnPoint* AddSpawnPoint(const std::string& tag, Engine::Vector3 position, bool anchors = true) {
        using namespace Engine;
        GameObject* go = GameObject::Create(tag);
        go->GetTransform()->SetPosition(position);
        auto* point = go->AddComponent<ProjectileSpawnPoint>();
        point->SetTag(tag);
        if (anchors) {
            auto anchor = [&](const char* n) { return GameObject::Create(n, go->GetTransform())->GetTransform(); };
            point->SetAnchors(anchor("ProjectileAnchor"), anchor("CarAnchor"), anchor("RaccoonAnchor"));
        }
        return point;
    }

    Engine::GameObject* Box(const std::string& name, Engine::Vector3 position, Engine::Vector3 size, int layer = 0, float mass = 0) {
        using namespace Engine;
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(position);
        go->GetTransform()->SetLocalScale(size);
        go->AddComponent<BoxCollider>();
        // Mass 0 leaves the box without a body, as a fixed obstacle; with a mass it can be pushed.
        if (mass > 0) go->AddComponent<Rigidbody>()->SetMass(mass);
        return go;
    }

    /// The level of `type`'s family with `type` as its projectile, spawning at `spawn`.
    void UseLevel(ProjectileType type, const std::string& spawn = "start") {
        ProjectileBaseType family = GameSettings::Instance()->GetProjectileBaseType(type);
        // Replaces the whole level, so changes made to it earlier, such as SetAutoFinish, are
        // lost. As Spawn calls this too, they belong after Spawn.
        session.level = GameSettings::Level(family, {}, spawn, GameplayLocationType::Gameplay);
        session.level.SetProjectileType(type);
        if (GameplayCamera* rig = GameplayCamera::Instance()) rig->UpdateProjectileType(family);
        if (session.zone) session.zone->Initialize(family);
    }

    /// Makes the level's projectile through the spawn-point set (the hero, if any, throws at once).
    ProjectileBase* Spawn(ProjectileType type, const std::string& spawn = "start") {
        UseLevel(type, spawn);
        set->Initialize(session.level);
        set->ThrowProjectile({});
        return set->CurrentProjectile();
    }

    GameplayCamera* Rig() const { return GameplayCamera::Instance(); }
};

}  // namespace Glowshot::Testing
