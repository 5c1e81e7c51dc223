// A Timeline of the time-scale clock package running real rigid bodies: slow motion must reach
// the simulation, not just the numbers a gameplay script reads.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "PhysicsTestHelpers.h"
#include "engine/clock/Clocks.h"
#include "engine/clock/Timeline.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {
/// A falling ball (no ground below) with a Timeline on `clock`, or without one for "".
Rigidbody* FallingBall(const std::string& clock, float x) {
    auto* go = Ball("Ball " + clock, {x, 100, 0}, 0.5f, true);
    if (!clock.empty()) go->AddComponent<Timeline>()->SetGlobalClockKey(clock);
    return go->GetComponent<Rigidbody>();
}
}  // namespace

TEST(RigidbodyOnTimeline, FallsAsIfTimeRanAtTheClocksScale) {
    Testing::HeadlessWorld world;
    Clocks::Get(Clocks::Gameplay)->SetLocalTimeScale(0.2f);
    Clocks::Get("Half")->SetLocalTimeScale(0.5f);
    struct Case {
        std::string clock;
        float scale;
    };
    const Case cases[] = {{"", 1.0f}, {"Gameplay", 0.2f}, {"Half", 0.5f}};
    std::vector<Rigidbody*> bodies;
    for (std::size_t i = 0; i < std::size(cases); ++i) bodies.push_back(FallingBall(cases[i].clock, float(i) * 3));
    ASSERT_NE(bodies[1]->GetGameObject()->GetComponent<Timeline>()->GetRigidbody(), nullptr) << "the body is what the timeline drives";

    world.Advance(1.0f);
    // Gravity is g·s² in real time, from the first step on, so the drop is s² of the unscaled one.
    const float fullDrop = 100.0f - bodies[0]->Position().y;
    ASSERT_GT(fullDrop, 4.0f);
    for (std::size_t i = 1; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].clock);
        const float s2 = cases[i].scale * cases[i].scale;
        EXPECT_NEAR((100.0f - bodies[i]->Position().y) / fullDrop, s2, 1e-3f);
        EXPECT_NEAR(bodies[i]->Velocity().y / bodies[0]->Velocity().y, s2, 1e-3f);
    }
}

TEST(RigidbodyOnTimeline, VelocitiesAreRescaledWhenTheClockChanges) {
    Testing::HeadlessWorld world;
    GlobalClock* gameplay = Clocks::Get(Clocks::Gameplay);
    gameplay->SetLocalTimeScale(0.2f);
    Rigidbody* body = FallingBall("Gameplay", 0);
    TimelineRigidbody* time = body->GetGameObject()->GetComponent<Timeline>()->GetRigidbody();
    ASSERT_NE(time, nullptr);
    time->SetAngularVelocity({0, 2, 0});
    EXPECT_NEAR(body->AngularVelocity().y, 0.4f, 1e-5f) << "clock-time spin becomes a fifth in real time";

    world.Advance(0.5f);
    const Vector3 clockVelocity = time->Velocity();
    EXPECT_NEAR(clockVelocity.y, body->Velocity().y / 0.2f, 1e-3f);
    const float clockSpin = time->AngularVelocity().y;

    // Back to normal speed: the body moves in real time as it did in clock time, five times faster.
    gameplay->SetLocalTimeScale(1.0f);
    time->Velocity();  // any access brings the body up to the clock (so does the next step)
    EXPECT_NEAR(body->Velocity().y, clockVelocity.y, 1e-3f);
    EXPECT_NEAR(body->AngularVelocity().y, clockSpin, 1e-4f);
    world.Step();

    // Stopped, the body hangs where it is and gets its motion back when the clock runs again.
    const Vector3 before = time->Velocity();
    gameplay->SetLocalTimeScale(0.0f);
    world.Step();
    const float heldAt = body->Position().y;
    EXPECT_NEAR(glm::length(body->Velocity()), 0.0f, 1e-4f);
    world.Advance(1.0f);
    EXPECT_NEAR(body->Position().y, heldAt, 1e-3f);
    EXPECT_NEAR(glm::length(body->Velocity()), 0.0f, 1e-4f);
    EXPECT_NEAR(time->Velocity().y, before.y, 1e-4f);
    gameplay->SetLocalTimeScale(1.0f);
    time->Velocity();
    EXPECT_NEAR(body->Velocity().y, before.y, 1e-4f);
    world.Advance(0.5f);
    EXPECT_LT(body->Position().y, heldAt - 1.0f);
}
