// The projectile driven headless: it flies along the rig, a side wall loses the level once, a loose
// prop is pushed and never kills, a hit with a camera time action slows the clock and restores it,
// the car drives on hold and stops when the finger lifts.
#include <gtest/gtest.h>

#include "engine/clock/Clocks.h"
#include "engine/core/Time.h"
#include "game/GameSaveData.h"
#include "gameplay/Car.h"
#include "gameplay/Joystick.h"
#include "gameplay/Projectile.h"
#include "GameplayFixture.h"

using namespace Engine;
using namespace Glowshot;
using namespace Glowshot::Testing;

namespace {

Vector2 Center() { return {float(Screen::Width()) / 2, float(Screen::Height()) / 2}; }

TEST(Projectile, SwipeTurnsTheRigAndTheProjectileFollowsItsForward) {
    GameplayWorld w;
    ProjectileBase* p = w.Spawn(ProjectileType::Glow);
    ASSERT_NE(p, nullptr);
    w.world.Step(3);
    // Drag a quarter of the screen to the right: about 25 degrees of yaw at sensitivity 100.
    const Vector2 from = Center();
    w.world.Drag(0, from, from + Vector2(float(Screen::Width()) / 4, 0), 10);
    w.world.Step(2);
    const float yaw = Rotations::ToEuler(w.Rig()->GetTransform()->Rotation()).y;
    EXPECT_GT(yaw, 15.0f);
    EXPECT_LT(yaw, 26.0f);

    const Vector3 before = p->GetTransform()->Position();
    w.world.Step(30);
    Vector3 moved = p->GetTransform()->Position() - before;
    moved.y = 0;
    const Vector3 forward = w.Rig()->RollAnchor()->Forward();
    EXPECT_GT(glm::length(moved), 3.0f);  // about 10 m/s for half a second
    EXPECT_NEAR(VectorMath::Angle(moved, Vector3(forward.x, 0, forward.z)), 0.0f, 2.0f);
    EXPECT_EQ(w.session.completions, 0);
}

TEST(Projectile, WaitsForTheStartAndTravelsOnTheGameplayClock) {
    GameplayWorld w;
    w.session.started = false;
    ProjectileBase* p = w.Spawn(ProjectileType::Hairdryer);
    const Vector3 start = p->GetTransform()->Position();
    w.world.Step(20);
    EXPECT_NEAR(glm::length(p->GetTransform()->Position() - start), 0.0f, 1e-3f);
    w.session.started = true;
    w.world.Advance(1.0f);  // one second at full speed
    const float full = glm::length(p->GetTransform()->Position() - start);
    EXPECT_NEAR(full, p->Speed(), 1.0f);
    Clocks::Get(Clocks::Gameplay)->SetLocalTimeScale(0.2f);
    const Vector3 mid = p->GetTransform()->Position();
    w.world.Advance(1.0f);
    EXPECT_NEAR(glm::length(p->GetTransform()->Position() - mid), p->Speed() * 0.2f, 0.5f);
}

TEST(Projectile, SideWallLosesTheLevelOnce) {
    GameplayWorld w;
    w.Box("Wall", {0, 1, 8}, {20, 12, 1}, ObjectLayer::SideCollider());
    ProjectileBase* p = w.Spawn(ProjectileType::Glow);
    ASSERT_TRUE(w.world.StepUntil([&] { return w.session.completions > 0; }, 120));
    EXPECT_FALSE(w.session.lastWin);
    EXPECT_TRUE(p->Inactive());
    // It tumbles away; later contacts with the wall change nothing.
    w.world.Step(60);
    p->ProcessCollision(FindFirstObjectOfType<BoxCollider>(), p->GetTransform()->Position());
    EXPECT_EQ(w.session.completions, 1);
    EXPECT_LT(Clocks::Get(Clocks::Gameplay)->LocalTimeScale(), 1.0f);  // the loss zoomed out
}

TEST(Projectile, LoosePropIsPushedAndNeverKills) {
    GameplayWorld w;
    // A loose prop even on the side-wall layer is only pushed.
    GameObject* prop = w.Box("Crate", {0, 1.5f, 5}, {1, 1, 1}, ObjectLayer::SideCollider(), 2);
    ProjectileBase* p = w.Spawn(ProjectileType::Glow);
    const Vector3 propStart = prop->GetTransform()->Position();
    w.world.Step(60);
    EXPECT_EQ(w.session.completions, 0);
    EXPECT_FALSE(p->Inactive());
    EXPECT_GT(glm::length(prop->GetTransform()->Position() - propStart), 1.0f);
    EXPECT_GT(p->GetTransform()->Position().z, 5.0f);
}

TEST(Projectile, CameraTimeActionHitSlowsTheClockAndRestoresItAfterTheSlowdownTime) {
    GameplayWorld w;
    GameObject* go = w.Box("Statue", {0, 1.5f, 4}, {1, 1, 1});
    auto* target = go->AddComponent<SlowMotionTarget>();
    target->session = &w.session;
    w.session.targetsLeft = 2;  // not the last one: no finishing action
    target->SetIsPriorityTarget(true);
    int attacked = 0;
    ProjectileBase* p = w.Spawn(ProjectileType::Glow);
    p->TargetAttacked.Subscribe([&] { ++attacked; });
    GlobalClock* clock = Clocks::Get(Clocks::Gameplay);
    ASSERT_TRUE(w.world.StepUntil([&] { return target->enters > 0; }, 120));
    EXPECT_FLOAT_EQ(clock->LocalTimeScale(), 0.2f);
    EXPECT_EQ(attacked, 1);
    w.world.Advance(w.Rig()->SlowdownTime() * 0.5f);
    EXPECT_FLOAT_EQ(clock->LocalTimeScale(), 0.2f);
    w.world.Advance(w.Rig()->SlowdownTime() * 0.6f);
    EXPECT_FLOAT_EQ(clock->LocalTimeScale(), 1.0f);
    EXPECT_EQ(w.session.completions, 0);
    EXPECT_FALSE(p->Inactive());
}

TEST(Projectile, LastPriorityTargetWinsAndAnInactiveTargetGivesNoSlowMotion) {
    GameplayWorld w;
    GameObject* a = w.Box("Done", {0, 1.5f, 3}, {1, 1, 1});
    auto* spent = a->AddComponent<SlowMotionTarget>();
    spent->OnProjectileEnter(nullptr, nullptr);  // already reacted
    GameObject* b = w.Box("Last", {0, 1.5f, 7}, {1, 1, 1});
    auto* last = b->AddComponent<SlowMotionTarget>();
    last->session = &w.session;
    last->cameraTimeAction = false;
    last->SetIsPriorityTarget(true);
    w.session.targetsLeft = 1;
    int attacked = 0;
    ProjectileBase* p = w.Spawn(ProjectileType::Glow);
    p->TargetAttacked.Subscribe([&] { ++attacked; });
    ASSERT_TRUE(w.world.StepUntil([&] { return spent->enters > 1; }, 120));
    EXPECT_EQ(attacked, 0);
    EXPECT_FLOAT_EQ(Clocks::Get(Clocks::Gameplay)->LocalTimeScale(), 1.0f);
    ASSERT_TRUE(w.world.StepUntil([&] { return w.session.completions > 0; }, 120));
    EXPECT_TRUE(w.session.lastWin);
    EXPECT_EQ(w.session.completions, 1);
}

TEST(Projectile, BreakableProjectileShattersIntoItsBrokenForm) {
    GameplayWorld w;
    ProjectileBase* p = w.Spawn(ProjectileType::Watermelon);
    ASSERT_NE(dynamic_cast<BreakableProjectile*>(p), nullptr);
    GameObject* melon = p->GetGameObject();
    p->Kill(p->GetTransform()->Position());
    w.world.Step();
    EXPECT_FALSE(melon->ActiveSelf());  // back in the factory's pool
    EXPECT_NE(GameObject::Find("WatermelonBroken (Clone)"), nullptr);
    EXPECT_EQ(w.session.completions, 1);
}

TEST(Car, DrivesWhileHeldAndStopsWhenTheFingerLifts) {
    GameplayWorld w;
    w.session.moveOnHold = true;
    ProjectileBase* base = w.Spawn(ProjectileType::Car);
    auto* car = dynamic_cast<Car*>(base);
    ASSERT_NE(car, nullptr);
    EXPECT_FLOAT_EQ(car->Speed(), GameSettings::Instance()->CarMaxSpeed());
    w.world.Step(30);
    EXPECT_LT(std::fabs(car->Vehicle()->ForwardSpeed()), 0.5f);  // nobody holds the screen

    w.world.TouchDown(0, Center());
    w.world.Step(120);
    const float driving = car->Vehicle()->ForwardSpeed();
    EXPECT_GT(driving, 5.0f);
    EXPECT_LE(driving, car->Speed() + 0.5f);  // the controller's top speed is Speed, in m/s
    w.world.TouchUp(0, Center());
    w.world.Step(90);
    EXPECT_LT(std::fabs(car->Vehicle()->ForwardSpeed()), 1.0f);
    EXPECT_FALSE(car->Started());
}

/// A target that breaks on the first hit: its kinematic body goes, as a breakable wall's does.
class BreakingTarget : public SlowMotionTarget {
public:
    void OnProjectileEnter(IProjectile* p, Engine::Collider* c) override {
        SlowMotionTarget::OnProjectileEnter(p, c);
        GetGameObject()->SetActive(false);
    }
};

// Slow motion (a hit, a crash) slows the car with the clock without lifting it: the suspension
// pushes as hard as in normal time while the clock takes most of the car's weight, which used to
// float it up and, when the clock came back, throw it metres into the air. And a car keeps its
// speed through a target it breaks instead of stopping dead on the target's kinematic body.
TEST(Car, SlowMotionKeepsItOnTheGroundAndItDrivesThroughWhatItBreaks) {
    GameplayWorld w;
    w.session.moveOnHold = true;
    auto* car = dynamic_cast<Car*>(w.Spawn(ProjectileType::Car));
    ASSERT_NE(car, nullptr);
    w.world.TouchDown(0, Center());
    w.world.Step(150);
    const float ground = car->GetTransform()->Position().y;
    const float full = car->Vehicle()->ForwardSpeed();
    ASSERT_GT(full, 12.0f);
    GlobalClock* clock = Clocks::Get(Clocks::Gameplay);
    clock->SetLocalTimeScale(0.2f);
    float highest = ground;
    for (int i = 0; i < 60; ++i) {
        w.world.Step();
        highest = std::max(highest, car->GetTransform()->Position().y);
    }
    EXPECT_NEAR(car->Vehicle()->ForwardSpeed(), full * 0.2f, full * 0.1f);
    clock->SetLocalTimeScale(1.0f);
    for (int i = 0; i < 60; ++i) {
        w.world.Step();
        highest = std::max(highest, car->GetTransform()->Position().y);
    }
    EXPECT_LT(highest - ground, 0.15f);
    EXPECT_GT(car->Vehicle()->ForwardSpeed(), full * 0.8f);

    // A breaking target just ahead, on its kinematic body; not the last target, so the car drives on.
    const float z = car->GetTransform()->Position().z;
    GameObject* wall = w.Box("Wall", {0, 1, z + 12}, {6, 2, 1}, 0, 20);
    wall->GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto* target = wall->AddComponent<BreakingTarget>();
    target->session = &w.session;
    target->cameraTimeAction = false;
    target->SetIsPriorityTarget(true);
    w.session.targetsLeft = 2;
    const float before = car->Vehicle()->ForwardSpeed();
    ASSERT_TRUE(w.world.StepUntil([&] { return target->enters > 0; }, 120));
    w.world.Step(2);
    EXPECT_GT(car->Vehicle()->ForwardSpeed(), before * 0.8f);
    w.world.Step(30);
    EXPECT_GT(car->GetTransform()->Position().z, z + 14);  // past where the wall stood
}

TEST(Car, SideWallCrashLosesOnceAndBrakes) {
    GameplayWorld w;
    w.Box("Wall", {0, 1, 14}, {30, 12, 1}, ObjectLayer::SideCollider());
    auto* car = dynamic_cast<Car*>(w.Spawn(ProjectileType::Car));
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(w.world.StepUntil([&] { return w.session.completions > 0; }, 400));
    EXPECT_FALSE(w.session.lastWin);
    EXPECT_TRUE(car->Used());
    EXPECT_TRUE(car->Vehicle()->Stopped());
    w.world.Step(60);
    EXPECT_EQ(w.session.completions, 1);
}

}  // namespace

namespace {

// The car at the shipped top speed of 14 m/s: how fast it gets there, how tight it turns with the
// rig held 90 degrees to one side, and how far it rolls once the finger lifts. The car levels'
// yards are 50-60 m wide with targets 20-45 m from the spawn, so the car must reach its speed
// within a few car lengths and turn round in well under half the yard's width.
TEST(Car, AtFourteenMetresPerSecondItAcceleratesTurnsAndStopsWithinTheCarLevels) {
    GameplayWorld w;
    w.session.moveOnHold = true;
    auto* car = dynamic_cast<Car*>(w.Spawn(ProjectileType::Car));
    ASSERT_NE(car, nullptr);
    ASSERT_FLOAT_EQ(car->Speed(), 14.0f);  // the settings asset's top speed, no boost
    w.world.TouchDown(0, {540, 960});
    const Vector3 start = car->GetTransform()->Position();
    float timeTo13 = -1, top = 0;
    for (int i = 0; i < 300; ++i) {
        w.world.Step();
        top = std::max(top, car->Vehicle()->ForwardSpeed());
        if (timeTo13 < 0 && car->Vehicle()->ForwardSpeed() >= 13) timeTo13 = float(i + 1) / 60;
    }
    const float runUp = glm::length(car->GetTransform()->Position() - start);
    EXPECT_GT(timeTo13, 0.0f);
    EXPECT_LT(timeTo13, 2.5f);
    EXPECT_LT(top, 14.6f);

    // Full lock: the rig looks 90 degrees right; measure the heading change over the path.
    w.Rig()->GetTransform()->Rotate(Vectors::Up, 90, Space::World);
    const Vector3 headingBefore = car->GetTransform()->Forward();
    float path = 0;
    Vector3 last = car->GetTransform()->Position();
    float turned = 0;
    for (int i = 0; i < 240 && turned < 80; ++i) {
        w.world.Step();
        path += glm::length(car->GetTransform()->Position() - last);
        last = car->GetTransform()->Position();
        turned = VectorMath::Angle(headingBefore, car->GetTransform()->Forward());
    }
    const float radius = path / (turned * Mathf::Deg2Rad);
    EXPECT_GT(turned, 75.0f);
    EXPECT_LT(radius, 25.0f);  // grip-limited at 14 m/s (about 1 g sideways)

    w.world.TouchUp(0, {540, 960});
    const Vector3 released = car->GetTransform()->Position();
    w.world.Step(120);
    const float rollOut = glm::length(car->GetTransform()->Position() - released);
    EXPECT_LT(rollOut, 12.0f);
    RecordProperty("time_to_13_mps_s", std::to_string(timeTo13));
    RecordProperty("run_up_m", std::to_string(runUp));
    RecordProperty("top_speed_mps", std::to_string(top));
    RecordProperty("turn_radius_m", std::to_string(radius));
    RecordProperty("roll_out_m", std::to_string(rollOut));
    std::printf("car at 14 m/s: 13 m/s after %.2f s (%.1f m of run-up over 5 s), top %.2f m/s, full-lock radius %.1f m, roll-out %.1f m\n",
                timeTo13, runUp, top, radius, rollOut);
}

TEST(Car, LiftingTheFingerForAMomentKeepsItsSpeedAndATippedCarGetsBackOnItsWheels) {
    GameplayWorld w;
    w.session.moveOnHold = true;
    auto* car = dynamic_cast<Car*>(w.Spawn(ProjectileType::Car));
    ASSERT_NE(car, nullptr);
    w.world.TouchDown(0, {540, 960});
    w.world.Step(180);
    const float before = car->Vehicle()->ForwardSpeed();
    ASSERT_GT(before, 12.0f);
    // A thumb lifted and put down again: the launch push is for a standing car, not a brake.
    w.world.TouchUp(0, {540, 960});
    w.world.Step(2);
    w.world.TouchDown(0, {540, 960});
    w.world.Step(2);
    EXPECT_GT(car->Vehicle()->ForwardSpeed(), before * 0.7f);

    // On its roof (as after riding up on what it knocked over): within a couple of seconds it
    // stands on its wheels again and drives on.
    Rigidbody* body = car->Vehicle()->GetRigidbody();
    const Quaternion roof = Rotations::Euler(0, 0, 180) * car->GetTransform()->Rotation();
    body->SetPosition(car->GetTransform()->Position() + Vectors::Up * 1.0f);
    body->SetRotation(roof);
    body->SetVelocity(Vectors::Zero);
    body->SetAngularVelocity(Vectors::Zero);
    w.world.Step(150);
    EXPECT_GT(car->GetTransform()->Up().y, 0.9f);
    w.world.Step(60);
    EXPECT_GT(car->Vehicle()->ForwardSpeed(), 3.0f);
}

}  // namespace

namespace {

TEST(Projectile, SpeedComesFromTheSessionOrTheFamilyPlusTheSavedBoost) {
    struct Case {
        ProjectileType type;
        float custom;
        int boost;
        float expected;
    };
    const GameSettings* s = GameSettings::Instance();
    for (Case c : {Case{ProjectileType::Glow, 7.0f, 3, 7.0f},                                        // the session's speed wins
                   Case{ProjectileType::Glow, 0.0f, 2, s->GlowSpeed() + s->GetSpeedBoostValue(2)},  // exactly 0: settings plus boost
                   Case{ProjectileType::Toaster, 0.0f, 0, s->GlowSpeed()},                          // every flying family flies at GlowSpeed
                   Case{ProjectileType::Car, 0.0f, 1, s->CarMaxSpeed() + s->GetSpeedBoostValue(1)},
                   Case{ProjectileType::Raccoon, 0.0f, 0, s->RacoonSpeed()}}) {
        GameplayWorld w;
        w.session.customSpeed = c.custom;
        GameSaveData::Instance()->SetSpeedBoost(c.boost);
        ProjectileBase* p = w.Spawn(c.type);
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->BaseSpeed(), c.expected) << Enums::ToString(c.type) << " custom " << c.custom;
        // Without the quad speed switch a pulled stick never changes the speed.
        if (Joystick* j = Joystick::Instance()) j->FeedStick({1, 0});
        EXPECT_FLOAT_EQ(p->Speed(), p->BaseSpeed());
    }
}

TEST(Projectile, AHitOnATargetThatWasNotThePriorityNeverFinishes) {
    GameplayWorld w;
    GameObject* go = w.Box("Side", {0, 1.5f, 4}, {1, 1, 1});
    auto* target = go->AddComponent<SlowMotionTarget>();
    target->session = &w.session;
    target->cameraTimeAction = false;
    w.session.targetsLeft = 1;  // the hit brings the count to zero, but it was not the priority
    ProjectileBase* p = w.Spawn(ProjectileType::Glow);
    ASSERT_TRUE(w.world.StepUntil([&] { return target->enters > 0; }, 120));
    w.world.Step(5);
    EXPECT_EQ(w.session.targetsLeft, 0);
    EXPECT_EQ(w.session.completions, 0);  // no Use: the session would complete through its own count
    EXPECT_FALSE(p->Inactive());
}

}  // namespace

namespace {

TEST(Projectile, AutoFinishSteersStraightAtTheLastVisibleTargetInsideItsRadius) {
    GameplayWorld w;
    GameObject* go = w.Box("Last", {4, 1.5f, 3}, {1, 1, 1});
    auto* target = go->AddComponent<SlowMotionTarget>();
    target->autoFinish = go->GetTransform();
    ProjectileBase* p = w.Spawn(ProjectileType::Glow);
    w.session.level.SetAutoFinish(true, 6);
    w.session.radarTarget = target;
    // The rig looks straight ahead (+z); the target is off to the right, 5 m away.
    const Vector3 start = p->GetTransform()->Position();
    w.world.Step(3);
    Vector3 moved = p->GetTransform()->Position() - start;
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_NEAR(VectorMath::Angle(moved, go->GetTransform()->Position() - start), 0.0f, 3.0f);

    // Without an auto-finish point it flies along the rig as usual.
    w.world.Step();
    target->autoFinish = nullptr;
    const Vector3 before = p->GetTransform()->Position();
    w.world.Step(3);
    moved = p->GetTransform()->Position() - before;
    EXPECT_NEAR(moved.x, 0.0f, 1e-3f);
    EXPECT_GT(moved.z, 0.0f);
}

TEST(Projectile, CameraHeldByATargetSlowsTheProjectileAlongItsHeading) {
    GameplayWorld w;
    ProjectileBase* p = w.Spawn(ProjectileType::Glow);
    w.world.Step(2);
    GameObject* view = GameObject::Create("Viewpoint");
    view->GetTransform()->SetPosition({0, 5, 10});
    w.Rig()->SetTarget(view->GetTransform());
    const Vector3 before = p->GetTransform()->Position();
    w.world.Advance(1.0f);
    EXPECT_NEAR(glm::length(p->GetTransform()->Position() - before), p->Speed() * 0.1f, 0.3f);  // _zoomOutSpeedFactor
    w.Rig()->SetTarget(nullptr);
}

TEST(Projectile, CameraActionTurnsTheRigTowardsTheAgent) {
    struct Case {
        ProjectileType type;
        bool callbackAtOnce;
    };
    for (Case c : {Case{ProjectileType::Glow, false}, Case{ProjectileType::Car, true}}) {
        GameplayWorld w;
        w.session.started = false;
        ProjectileBase* p = w.Spawn(c.type);
        int called = 0;
        p->DoCameraAction(p->GetTransform()->Position() + Vector3(10, 3, 0), [&] { ++called; }, 1.0f);
        EXPECT_EQ(called, c.callbackAtOnce ? 1 : 0) << Enums::ToString(c.type);
        w.world.Advance(1.2f);
        EXPECT_EQ(called, 1) << Enums::ToString(c.type);
        EXPECT_NEAR(Rotations::ToEuler(w.Rig()->GetTransform()->Rotation()).y, 90.0f, 1.0f) << Enums::ToString(c.type);
        // Time 0 (the session's preparation) places the rig at once.
        called = 0;
        p->DoCameraAction(p->GetTransform()->Position() + Vector3(0, 0, -10), [&] { ++called; }, 0);
        EXPECT_EQ(called, 1);
        EXPECT_NEAR(Rotations::ToEuler(w.Rig()->GetTransform()->Rotation()).y, 180.0f, 1.0f);
    }
}

}  // namespace

namespace {

TEST(Projectile, FinishingActionsTumbleOrDischargeAndReportOnce) {
    for (ProjectileUsingAction action : {ProjectileUsingAction::Default, ProjectileUsingAction::Charge}) {
        GameplayWorld w;
        auto* p = dynamic_cast<Projectile*>(w.Spawn(ProjectileType::Hairdryer));
        ASSERT_NE(p, nullptr);
        const Vector3 at = p->GetTransform()->Position() + Vector3(0, 0, 1);
        p->Use(action, at);
        p->Use(action, at);
        p->Kill(at);
        EXPECT_EQ(w.session.completions, 1);
        EXPECT_TRUE(w.session.lastWin);
        int electricity = 0, death = 0;
        for (auto* fx : FindObjectsOfType<CustomVfx>()) {
            electricity += fx->Type() == CustomVfxType::FxElectricityInWater;
            death += fx->Type() == CustomVfxType::FxDeath;
        }
        const bool charge = action == ProjectileUsingAction::Charge;
        EXPECT_EQ(electricity, charge ? 2 : 0);
        // The tumble lets the body go (and the later Kill tumbles again): gravity on, rotation free.
        EXPECT_EQ(p->Body()->UseGravity(), !charge || death > 0);
        w.world.Advance(1.5f);  // a hop up and back down to the ground
        EXPECT_LT(p->GetTransform()->Position().y, 1.0f);
    }
}

}  // namespace
