/*
 * Checks that both reset calls leave a rigid body awake and accept null, and that the movement
 * reset also zeroes linear and angular velocity.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/HeadlessWorld.h"
#include "util/PhysicsBodyExtensions.h"

using namespace Engine;
using NimbusTools::PhysicsBodyExtensions;

TEST(PhysicsBodyExtensions, ResetStopsMotionAndLeavesTheBodyAwake) {
    Testing::HeadlessWorld world;
    auto* go = GameObject::Create("Crate");
    go->AddComponent<BoxCollider>();
    auto* body = go->AddComponent<Rigidbody>();
    // Without gravity the body has no motion besides the velocities set here.
    body->SetUseGravity(false);
    body->SetVelocity(Vector3(3, 0, 0));
    body->SetAngularVelocity(Vector3(0, 2, 0));
    world.Step();

    PhysicsBodyExtensions::ResetAllForcesAndMovement(body);
    EXPECT_EQ(body->Velocity(), Vector3(0));
    EXPECT_EQ(body->AngularVelocity(), Vector3(0));
    EXPECT_FALSE(body->IsSleeping());

    // Gives the body motion again, so the second reset also starts from a moving body.
    body->SetVelocity(Vector3(1, 0, 0));
    PhysicsBodyExtensions::ResetAllForces(body);
    EXPECT_FALSE(body->IsSleeping());
    PhysicsBodyExtensions::ResetAllForces(nullptr);
    PhysicsBodyExtensions::ResetAllForcesAndMovement(nullptr);
}
