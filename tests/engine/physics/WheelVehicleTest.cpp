/*
 * Drives a simulated car on flat ground and checks its ride height, speed, stopping and steering.
 * A test sets the throttle and steering fields on a small behaviour, which passes them to the
 * vehicle on every physics step, and then advances the world so the simulation can act on them.
 * The inputs stay in force until changed, so later phases of a test run with whatever was set
 * before.
 */
#include "engine/physics/WheelVehicle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestHelpers.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

/// Calls Drive every physics step, as the car projectile does.
class Driver : public Behaviour {
public:
    float steering = 0, throttle = 0;
    void FixedUpdate() override { GetComponent<WheelVehicle>()->Drive(steering, throttle, 0, 0); }
};

// The driver's inputs start at zero, so the car drops from y = 1 and settles under its own weight
// until a test sets a throttle.
WheelVehicle* Car(float topSpeed) {
    auto* go = GameObject::Create("Car");
    go->GetTransform()->SetPosition({0, 1.0f, 0});
    go->AddComponent<Rigidbody>()->SetMass(800);
    go->AddComponent<BoxCollider>()->SetSize({1.8f, 0.6f, 4.0f});
    auto* car = go->AddComponent<WheelVehicle>();
    car->SetTopSpeed(topSpeed);
    go->AddComponent<Driver>();
    return car;
}

}  // namespace

TEST(WheelVehicle, RestsOnItsWheelsAndDrivesUpToTopSpeed) {
    Testing::HeadlessWorld world;
    Ground(0, 400);
    auto* car = Car(8.0f);
    world.Advance(1.0f);
    ASSERT_EQ(car->WheelCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(car->IsWheelGrounded(i)) << i;
    // Half the collider's 0.6 height is taken off the centre: a centre at y = 0.5 would put the
    // underside at 0.2.
    float bodyBottom = car->GetTransform()->Position().y - 0.3f;
    EXPECT_GT(bodyBottom, 0.05f) << "the body rides above the ground";
    EXPECT_NEAR(car->ForwardSpeed(), 0.0f, 0.1f);

    car->GetComponent<Driver>()->throttle = 1;
    world.Advance(6.0f);
    EXPECT_GT(car->ForwardSpeed(), 6.5f);
    EXPECT_LT(car->ForwardSpeed(), 8.5f) << "never much beyond the top speed";
    EXPECT_GT(car->GetTransform()->Position().z, 20.0f);
    EXPECT_NEAR(car->GetTransform()->Position().x, 0.0f, 0.5f) << "straight on without steering";
}

TEST(WheelVehicle, StoppedCarComesToRestAndIgnoresThrottle) {
    Testing::HeadlessWorld world;
    Ground(0, 400);
    auto* car = Car(12.0f);
    auto* driver = car->GetComponent<Driver>();
    driver->throttle = 1;
    world.Advance(3.0f);
    // Without real speed here, the standstill checked below would prove nothing.
    ASSERT_GT(car->ForwardSpeed(), 5.0f);
    car->SetStopped(true);
    driver->steering = 0.5f;
    world.Advance(3.0f);
    EXPECT_LT(std::fabs(car->ForwardSpeed()), 0.2f);
    Vector3 before = car->GetTransform()->Position();
    world.Advance(1.0f);
    EXPECT_LT(glm::length(car->GetTransform()->Position() - before), 0.1f) << "it stays stopped with the throttle held";
    car->SetStopped(false);
    world.Advance(1.0f);
    // Total speed is compared, since the steering is still at 0.5 and the path may curve.
    EXPECT_GT(glm::length(car->GetRigidbody()->Velocity()), 1.0f) << "and drives again once released";
}

TEST(WheelVehicle, PositiveSteeringTurnsRight) {
    Testing::HeadlessWorld world;
    Ground(0, 400);
    auto* car = Car(8.0f);
    auto* driver = car->GetComponent<Driver>();
    world.Advance(0.5f);
    driver->throttle = 1;
    driver->steering = 1;
    world.Advance(2.0f);
    EXPECT_GT(car->GetTransform()->Position().x, 1.0f);
    // The car starts out facing +z, so on level ground 0.3 means a turn of over 17 degrees towards
    // +x.
    Vector3 forward = car->GetTransform()->Forward();
    EXPECT_GT(forward.x, 0.3f);
}
