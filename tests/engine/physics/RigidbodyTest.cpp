/*
 * Exercises rigid bodies from the outside: forces, gravity, sleeping, constraints, compound
 * bodies, teleports and fast motion. A typical test builds a small scene, changes the body through
 * its component, lets the world run and compares the result with a value worked out by hand. Where
 * steps are counted they last 0.02 s, and tolerances leave room for the solver. Tests that act on
 * a new body before any step call SyncTransforms first, so that the simulation has the body as it
 * was set up.
 */
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestHelpers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace PhysicsTest;

TEST(Rigidbody, FallsUnderGravityAndRestsOnTheGround) {
    Testing::HeadlessWorld world;
    Ground();
    auto* ball = Ball("Ball", {0, 5, 0}, 0.5f, true);
    auto* body = ball->GetComponent<Rigidbody>();
    world.Advance(0.5f);
    // Half a second of free fall from 5 m (the step integrates velocity first, so slightly more).
    EXPECT_NEAR(ball->GetTransform()->Position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.1f);
    // Half a second of gravity gives about -4.9 m/s.
    EXPECT_LT(body->Velocity().y, -4.0f);
    world.Advance(3.0f);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(body->Velocity()), 0.0f, 0.05f);
    // The body and the transform must report the same place after a step.
    EXPECT_NEAR(body->Position().y, ball->GetTransform()->Position().y, 1e-5f);
}

TEST(Rigidbody, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity change along x after one 0.02 s step, for a 10 along x on a 2 kg body
    };
    // Force and Impulse are divided by the mass of 2, the other two modes ignore it. Force and
    // Acceleration are also scaled by the step: 10 / 2 * 0.02 = 0.1 and 10 * 0.02 = 0.2, against 5
    // and 10 for the instant modes.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const auto& c : cases) {
        Testing::HeadlessWorld world;
        auto* go = Ball("Ball", {0, 0, 0}, 0.5f, true);
        auto* body = go->GetComponent<Rigidbody>();
        body->SetMass(2.0f);
        body->SetUseGravity(false);
        // No step has run yet, so the new body and its mass are brought into the simulation before
        // the force is added.
        Physics::SyncTransforms();
        body->AddForce({10, 0, 0}, c.mode);
        // Simulates exactly one step, because the expected values depend on its length.
        Physics::Simulate(0.02f);
        EXPECT_NEAR(body->Velocity().x, c.expected, 1e-3f) << Enums::ToString(c.mode);
        // Continuous modes last one step only.
        Physics::Simulate(0.02f);
        // A force that was not cleared would show up here as 0.2 in place of 0.1.
        EXPECT_NEAR(body->Velocity().x, c.expected, 1e-3f) << Enums::ToString(c.mode);
    }
}

TEST(Rigidbody, ExplosionPushesAwayAndFadesWithDistance) {
    Testing::HeadlessWorld world;
    const Vector3 centre{0, 1, 0};
    struct Case {
        Vector3 position;
        bool reached;
    };
    // The distances from the centre are 1, 2, 3, about 3.46 and 6. The reached rows must stay
    // sorted by distance, because each speed is compared with the one before. The last ball is
    // beyond the radius of 5 even at its nearest surface, 5.75.
    const Case cases[] = {{{1, 1, 0}, true}, {{0, 1, -2}, true}, {{-3, 1, 0}, true}, {{2, 3, 2}, true}, {{6, 1, 0}, false}};
    std::vector<Rigidbody*> bodies;
    for (const auto& c : cases) {
        auto* body = Ball("Ball", c.position, 0.25f, true)->GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        bodies.push_back(body);
    }
    Physics::SyncTransforms();
    for (auto* b : bodies) b->AddExplosionForce(20.0f, centre, 5.0f, 0.0f, ForceMode::Impulse);
    // Starts above any real speed, so that the first body passes the comparison.
    float previousSpeed = 1e9f;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // The impulse changes the velocity at once, so it can be read without a step.
        Vector3 v = bodies[i]->Velocity();
        Vector3 away = glm::normalize(cases[i].position - centre);
        if (!cases[i].reached) {
            EXPECT_EQ(glm::length(v), 0.0f) << "outside the radius";
            continue;
        }
        ASSERT_GT(glm::length(v), 0.1f) << i;
        EXPECT_GT(glm::dot(glm::normalize(v), away), 0.999f) << "body " << i << " must be pushed straight away";
        EXPECT_LT(glm::length(v), previousSpeed) << "nearer bodies are pushed harder";
        previousSpeed = glm::length(v);
    }
    // The upwards modifier lowers the centre, so a body level with it is lifted.
    auto* lifted = Ball("Lifted", {3, 1, 3}, 0.25f, true)->GetComponent<Rigidbody>();
    lifted->SetUseGravity(false);
    Physics::SyncTransforms();
    lifted->AddExplosionForce(20.0f, centre, 10.0f, 2.0f, ForceMode::Impulse);
    // The body is level with the centre, so a plain explosion would give no upward speed. Lowered
    // by 2, the centre lies at y -1 and the push runs along (3, 2, 3), about 43 percent of it
    // upwards.
    EXPECT_GT(lifted->Velocity().y, 0.5f);
}

TEST(Rigidbody, KinematicBodyFollowsItsTransformAndIgnoresForces) {
    Testing::HeadlessWorld world;
    auto* go = Box("Platform", {0, 2, 0}, {2, 0.2f, 2}, true);
    auto* body = go->GetComponent<Rigidbody>();
    body->SetIsKinematic(true);
    auto* ball = Ball("Ball", {0, 3, 0}, 0.25f, true);
    // Gives the ball time to land: the platform's top is at 2.1, so its centre rests at 2.35.
    world.Advance(1.0f);
    EXPECT_NEAR(go->GetTransform()->Position().y, 2.0f, 1e-5f) << "no gravity on a kinematic body";
    body->AddForce({0, 1000, 0}, ForceMode::Impulse);
    // Together with the impulse above, this must leave the platform where it is.
    body->SetVelocity({5, 0, 0});
    world.Advance(0.2f);
    EXPECT_NEAR(go->GetTransform()->Position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(go->GetTransform()->Position().x, 0.0f, 1e-5f);
    // Moving its transform moves it, and what rests on it comes along.
    for (int i = 0; i < 60; ++i) {
        go->GetTransform()->SetPosition({0, 2 + i * 0.01f, 0});
        world.Step();
    }
    // The last pass has i = 59, so the platform ends at 2 + 0.59 = 2.59.
    EXPECT_NEAR(body->Position().y, 2.59f, 1e-4f);
    // The platform's top is at 2.69; a ball that was left behind or fell through would be below
    // it.
    EXPECT_GT(ball->GetTransform()->Position().y, 2.59f + 0.1f);
}

TEST(Rigidbody, ConstraintsFreezeAxes) {
    Testing::HeadlessWorld world;
    auto* go = Box("Box", {0, 3, 0}, {1, 1, 1}, true);
    auto* body = go->GetComponent<Rigidbody>();
    body->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    // The x part must be dropped by the constraint while z carries on: 2 m/s for 0.5 s is about 1
    // m.
    body->SetVelocity({4, 0, 2});
    // Strong enough to spin the box visibly if the rotation were not frozen.
    body->AddTorque({50, 50, 50}, ForceMode::Impulse);
    world.Advance(0.5f);
    Vector3 p = go->GetTransform()->Position();
    // An unfrozen x axis would have moved by about 2 m.
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_GT(p.z, 0.5f) << "z is free";
    EXPECT_LT(p.y, 2.5f) << "y is free";
    EXPECT_LT(Rotations::Angle(go->GetTransform()->Rotation(), Rotations::Identity()), 0.01f);
}

TEST(Rigidbody, SleepsAtRestAndWakesOnDemand) {
    Testing::HeadlessWorld world;
    Ground();
    auto* body = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, true)->GetComponent<Rigidbody>();
    // The box starts in its resting place, so the four seconds are for falling asleep, not for
    // landing.
    world.Advance(4.0f);
    EXPECT_TRUE(body->IsSleeping());
    body->WakeUp();
    EXPECT_FALSE(body->IsSleeping());
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    // A force on a sleeping body must wake it, or the push would be lost.
    body->AddForce({0, 10, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(body->IsSleeping());
    world.Advance(0.2f);
    // At 10 m/s the box climbs about 1.8 m in 0.2 s, well above the 1.0 asked for.
    EXPECT_GT(body->Position().y, 1.0f);
}

TEST(Rigidbody, CollidersOnChildrenFormOneBody) {
    Testing::HeadlessWorld world;
    Ground();
    auto* root = GameObject::Create("Dumbbell");
    root->GetTransform()->SetPosition({0, 3, 0});
    // The root has a body but no collider; its shape comes entirely from the two children.
    auto* body = root->AddComponent<Rigidbody>();
    auto* left = Box("Left", {-1, 3, 0}, {0.5f, 0.5f, 0.5f}, false, root->GetTransform());
    auto* right = Box("Right", {1, 3, 0}, {0.5f, 0.5f, 0.5f}, false, root->GetTransform());
    world.Advance(3.0f);
    EXPECT_EQ(left->GetComponent<BoxCollider>()->AttachedRigidbody(), body);
    EXPECT_EQ(right->GetComponent<BoxCollider>()->AttachedRigidbody(), body);
    // It rests on both ends, level, with the children still where they were relative to it.
    EXPECT_NEAR(root->GetTransform()->Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(left->GetTransform()->Position().y, right->GetTransform()->Position().y, 0.02f);
    EXPECT_NEAR(glm::length(left->GetTransform()->Position() - right->GetTransform()->Position()), 2.0f, 1e-3f);
    // Two equal boxes at x -1 and 1 balance around the root's origin.
    EXPECT_NEAR(glm::length(body->CenterOfMass()), 0.0f, 1e-3f);
}

TEST(Rigidbody, ChildCollidersKeepTheirOwnLayers) {
    Testing::HeadlessWorld world;
    Ground();
    auto* root = GameObject::Create("Dumbbell");
    root->GetTransform()->SetPosition({0, 1, 0});
    root->AddComponent<Rigidbody>();
    auto* ghost = Box("Ghost", {-1, 1, 0}, {0.5f, 0.5f, 0.5f}, false, root->GetTransform());
    // The layer is set on the child alone. If the body used one layer for its whole shape, both
    // ends would rest or both would fall through.
    ghost->SetLayer(10);  // NoCollision
    auto* solid = Box("Solid", {1, 1, 0}, {0.5f, 0.5f, 0.5f}, false, root->GetTransform());
    world.Advance(2.0f);
    // The body tips over its supported end, which is what takes the other one below the surface at
    // 0.
    EXPECT_LT(ghost->GetTransform()->Position().y, 0.0f) << "the NoCollision end sinks through the ground";
    EXPECT_GT(solid->GetTransform()->Position().y, 0.15f) << "the other end rests on it";
}

TEST(Rigidbody, BodyBelowAnotherBodyIsSimulatedOnItsOwn) {
    Testing::HeadlessWorld world;
    Ground();
    auto* parent = Box("Holder", {0, 5, 0}, {1, 0.2f, 1}, true);
    parent->GetComponent<Rigidbody>()->SetIsKinematic(true);
    // At x = 3 the ball is clear of the holder, which ends at 0.5, so nothing but the parent link
    // could hold it up.
    auto* child = Ball("Child", {3, 5, 0}, 0.5f, true);
    child->GetTransform()->SetParent(parent->GetTransform());
    world.Advance(3.0f);
    EXPECT_NEAR(parent->GetTransform()->Position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(child->GetTransform()->Position().y, 0.5f, 0.02f) << "the child body falls by itself";
    // The nearest body upwards is its own, not the kinematic one on the parent.
    EXPECT_EQ(child->GetComponent<SphereCollider>()->AttachedRigidbody(), child->GetComponent<Rigidbody>());
}

TEST(Rigidbody, PositionWritesTeleportBodyAndTransform) {
    Testing::HeadlessWorld world;
    auto* go = Ball("Ball", {0, 0, 0}, 0.5f, true);
    auto* body = go->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({1, 0, 0});
    world.Step();
    body->SetPosition({10, 5, 0});
    // Compared exactly and without a step in between: the write reaches the transform and the body
    // at once.
    EXPECT_EQ(go->GetTransform()->Position(), Vector3(10, 5, 0));
    EXPECT_EQ(body->Position(), Vector3(10, 5, 0));
    world.Advance(1.0f);
    // One second at 1 m/s from x = 10 gives 11.
    EXPECT_NEAR(body->Position().x, 11.0f, 0.05f) << "velocity survives a teleport";
    body->SetRotation(Rotations::Euler(0, 90, 0));
    EXPECT_LT(Rotations::Angle(go->GetTransform()->Rotation(), Rotations::Euler(0, 90, 0)), 0.01f);
}

TEST(Rigidbody, RemovedSupportLetsBodiesFall) {
    enum class Removal { DisableCollider, DeactivateObject, DestroyObject };
    // Three ways for a support to vanish, each of which must also release a body that has already
    // come to rest on it.
    for (Removal removal : {Removal::DisableCollider, Removal::DeactivateObject, Removal::DestroyObject}) {
        Testing::HeadlessWorld world;
        Ground();
        auto* shelf = Box("Shelf", {0, 2, 0}, {2, 0.2f, 2}, false);
        auto* ball = Ball("Ball", {0, 2.6f, 0}, 0.5f, true);
        world.Advance(1.0f);
        // The shelf's top is at 2.1, so the ball rests at 2.6. This makes sure that it was held
        // before the shelf goes.
        ASSERT_NEAR(ball->GetTransform()->Position().y, 2.6f, 0.03f);
        switch (removal) {
            case Removal::DisableCollider: shelf->GetComponent<BoxCollider>()->SetEnabled(false); break;
            case Removal::DeactivateObject: shelf->SetActive(false); break;
            case Removal::DestroyObject: Object::DestroyImmediate(shelf); break;
        }
        // The fall of 2.1 m takes about 0.65 s, and the rest of the time lets the ball settle.
        world.Advance(1.5f);
        EXPECT_NEAR(ball->GetTransform()->Position().y, 0.5f, 0.03f) << int(removal);
    }
}

TEST(Rigidbody, DeactivatedBodyStopsAndResumes) {
    Testing::HeadlessWorld world;
    auto* ball = Ball("Ball", {0, 10, 0}, 0.5f, true);
    world.Advance(0.5f);
    float y = ball->GetTransform()->Position().y;
    ball->SetActive(false);
    world.Advance(0.5f);
    // Compared exactly, because an inactive body must not move at all.
    EXPECT_EQ(ball->GetTransform()->Position().y, y);
    ball->SetActive(true);
    world.Advance(0.2f);
    // Even from rest, ten steps of gravity cover 9.81 * 0.0004 * 55, about 0.216 m, so the check
    // holds whether or not the earlier speed is kept.
    EXPECT_LT(ball->GetTransform()->Position().y, y - 0.2f);
}

TEST(Rigidbody, InvalidValuesAreRefused) {
    Testing::HeadlessWorld world;
    auto* body = Ball("Ball", {0, 0, 0}, 0.5f, true)->GetComponent<Rigidbody>();
    body->SetMass(-3.0f);
    // The refused value leaves the previous mass in place, here the default of 1.
    EXPECT_EQ(body->Mass(), 1.0f);
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Warning, "mass -3"));
    body->SetVelocity({NAN, 0, 0});
    body->AddForce({INFINITY, 0, 0});
    world.Step(3);
    // If the NaN velocity or the infinite force had been taken over, the position would stop being
    // finite within these steps.
    EXPECT_TRUE(std::isfinite(body->Position().x));
}

TEST(Rigidbody, GravityIsGlobalAndPerBody) {
    Testing::HeadlessWorld world;
    auto* floating = Ball("Floating", {0, 0, 0}, 0.5f, true)->GetComponent<Rigidbody>();
    floating->SetUseGravity(false);
    auto* falling = Ball("Falling", {5, 0, 0}, 0.5f, true)->GetComponent<Rigidbody>();
    // Points upwards and is set after the bodies were made, so the change has to reach bodies that
    // already exist.
    Physics::SetGravity({0, 4, 0});
    EXPECT_EQ(Physics::Gravity(), Vector3(0, 4, 0));
    world.Advance(1.0f);
    EXPECT_NEAR(floating->Position().y, 0.0f, 1e-5f);
    // One second at 4 m/s^2 gives 4 m/s.
    EXPECT_NEAR(falling->Velocity().y, 4.0f, 0.1f);
}

TEST(Rigidbody, ContinuousDetectionStopsAFastBodyAtAThinWallAndSeesTriggersOnItsPath) {
    // 30 m/s is 0.6 m per 0.02 s step: a 0.1 m ball jumps a 0.1 m wall between two discrete steps.
    struct Case {
        CollisionDetectionMode mode;
        bool stopped;
    };
    // From x = -4 the centre moves to -2.2 and -1.6, and later to -0.4 and 0.2. It touches the
    // gate only between -2.1 and -1.9 and the wall only between -0.1 and 0.1, so no step ends in
    // contact with either.
    for (Case c : {Case{CollisionDetectionMode::Discrete, false}, {CollisionDetectionMode::Continuous, true}}) {
        Testing::HeadlessWorld world;
        Box("Wall", {0, 0, 0}, {0.1f, 4, 4}, false);
        auto* gate = Box("Gate", {-2, 0, 0}, {0.1f, 4, 4}, false);
        // The gate must report the ball without stopping it, so that it still reaches the wall.
        gate->GetComponent<BoxCollider>()->SetIsTrigger(true);
        auto* ball = Ball("Shot", {-4, 0.3f, 0.2f}, 0.05f, true);
        auto* recorder = ball->AddComponent<Recorder>();
        auto* body = ball->GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetCollisionDetectionMode(c.mode);
        world.Step();
        body->SetVelocity({30, 0, 0});
        world.Advance(0.5f);
        std::string mode = Enums::ToString(c.mode);
        if (c.stopped) {
            // The ball stays on the near side of the wall.
            EXPECT_LT(ball->GetTransform()->Position().x, 0.0f) << mode;
            EXPECT_GE(recorder->collisionEnter, 1) << mode;
            // Exactly one enter and one exit are expected although the ball crosses the gate
            // within a single step.
            EXPECT_EQ(recorder->triggerEnter, 1) << mode;
            EXPECT_EQ(recorder->triggerExit, 1) << mode;
        } else {
            // Shows the fault continuous detection is for.
            EXPECT_GT(ball->GetTransform()->Position().x, 1.0f) << mode;
            EXPECT_EQ(recorder->collisionEnter, 0) << mode;
        }
    }
}

// Reads the settings from the underlying Bullet body, since the component itself shows only the
// mode.
TEST(Rigidbody, ContinuousDetectionIsSizedFromTheBodysShape) {
    Testing::HeadlessWorld world;
    auto* car = Box("Car", {0, 0, 0}, {1.6f, 0.8f, 4}, true);
    auto* body = car->GetComponent<Rigidbody>();
    EXPECT_EQ(body->CollisionDetectionMode(), CollisionDetectionMode::Discrete);
    body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    // Brings the shape and the mode into the simulation, so that the body read below exists and
    // has its size.
    Physics::SyncTransforms();
    // Half the thinnest side of the car's box.
    EXPECT_NEAR(body->State().body->getCcdMotionThreshold(), 0.4f, 0.05f);
    // The swept sphere is close to half the height of 0.8, so it fits inside the car.
    EXPECT_GT(body->State().body->getCcdSweptSphereRadius(), 0.3f);
    body->SetCollisionDetectionMode(CollisionDetectionMode::Discrete);
    // A threshold of 0 turns Bullet's continuous detection off; here the change applies without
    // another sync.
    EXPECT_EQ(body->State().body->getCcdMotionThreshold(), 0.0f);
}
