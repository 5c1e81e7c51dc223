/*
 * Drives clocks, timelines and scaled bodies through a headless world and checks the resulting
 * time steps, velocities and speeds. A clock's scale is its local scale times those of its
 * parents, and a Timeline passes the result to the behaviours, bodies and animator hook on its
 * object. Some tests run whole frames with world.Step(), while the body tests call FixedUpdate()
 * and Sync() by hand, so that one correction can be measured alone. The body tests compare two
 * views of the same motion: clock time through TimelineRigidbody and real time through the fields
 * of FakeBody.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/clock/BaseBehaviour.h"
#include "engine/clock/Clocks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
/// A rigid body stand-in: stores what the timeline writes; no physics step runs.
class FakeBody : public Component, public ITimelineBody {
public:
    // These hold real-time values, as a physics step would see them. They are public so that a
    // test can set or read them without passing through the timeline. Gravity of -10 keeps the
    // expected numbers easy to work out.
    Vector3 velocity{0}, angular{0}, gravity{0, -10, 0};
    bool useGravity = true, kinematic = false, sleeping = false;
    Vector3 BodyVelocity() const override { return velocity; }
    void SetBodyVelocity(const Vector3& v) override { velocity = v; }
    Vector3 BodyAngularVelocity() const override { return angular; }
    void SetBodyAngularVelocity(const Vector3& v) override { angular = v; }
    bool BodyUsesGravity() const override { return useGravity; }
    void SetBodyUsesGravity(bool g) override { useGravity = g; }
    bool BodyIsKinematic() const override { return kinematic; }
    Vector3 BodyGravity() const override { return gravity; }
    bool BodyIsSleeping() const override { return sleeping; }
};

/// Records the time steps its timeline gives it.
class Mover : public BaseBehaviour {
public:
    // One entry per hook call. fixedSteps can stay empty after a single short frame, so tests run
    // several frames before they read back().
    std::vector<float> frameSteps, fixedSteps;
    void Update() override { frameSteps.push_back(GetTime()->DeltaTime()); }
    void FixedUpdate() override { fixedSteps.push_back(GetTime()->FixedDeltaTime()); }
};

// The tolerance is absolute and applies to each component, which absorbs the float rounding of
// multiplying and dividing by a scale.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

class Clock : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts with a newly constructed
    // world even though clocks are reached through static calls.
    Testing::HeadlessWorld world;
};
}  // namespace

TEST_F(Clock, NestedClocksMultiplyTheirScales) {
    GlobalClock* gameplay = Clocks::Get(Clocks::Gameplay);
    EXPECT_EQ(Clocks::Get("Gameplay"), gameplay);
    EXPECT_FLOAT_EQ(gameplay->TimeScale(), 1.0f);
    GlobalClock* enemies = Clocks::Add("Enemies", Clocks::Gameplay);
    GlobalClock* bosses = Clocks::Add("Bosses", "Enemies");
    // The products run down the chain: Enemies is 0.5 * 0.5 = 0.25, and Bosses is 0.25 * 2 = 0.5.
    // Children need no refresh after a parent changes.
    gameplay->SetLocalTimeScale(0.5f);
    enemies->SetLocalTimeScale(0.5f);
    bosses->SetLocalTimeScale(2.0f);
    EXPECT_FLOAT_EQ(enemies->TimeScale(), 0.25f);
    EXPECT_FLOAT_EQ(bosses->TimeScale(), 0.5f);

    world.Step();
    EXPECT_FLOAT_EQ(bosses->DeltaTime(), world.FrameTime() * 0.5f);
    Time::SetTimeScale(0.5f);  // the engine's scale comes on top
    world.Step();
    EXPECT_FLOAT_EQ(bosses->DeltaTime(), world.FrameTime() * 0.25f);
    // Frame steps took both factors (0.5 * 0.5 = 0.25), but the fixed step is
    // Time::FixedDeltaTime() times the clock's own 0.5, without the engine's scale as a further
    // factor.
    EXPECT_FLOAT_EQ(bosses->FixedDeltaTime(), Time::FixedDeltaTime() * 0.5f);

    // Removing a clock leaves its children alive, so the bosses pointer stays usable. With no
    // parent left to multiply by, its scale is just its local 2. The second Remove finds nothing
    // and returns false.
    EXPECT_TRUE(Clocks::Remove("Enemies"));
    EXPECT_EQ(bosses->Parent(), nullptr);  // its parent went away: a root clock now
    EXPECT_FLOAT_EQ(bosses->TimeScale(), 2.0f);
    EXPECT_FALSE(Clocks::Remove("Enemies"));
}

TEST_F(Clock, RefusesLoopsNegativeAndNonFiniteScales) {
    GlobalClock* a = Clocks::Add("A");
    GlobalClock* b = Clocks::Add("B", "A");
    // B already sits under A, so A under B would close a circle and the product of scales would
    // have no end. Being its own parent is the shortest such loop. Both calls return false and
    // leave the parent as it was.
    EXPECT_FALSE(a->SetParent(b));
    EXPECT_FALSE(a->SetParent(a));
    EXPECT_TRUE(world.Log().Contains(LogKind::Error, "GlobalClock 'A': nesting it under 'B' would make a loop of clocks; the parent is unchanged."));
    EXPECT_EQ(a->Parent(), nullptr);

    // The two bad inputs are handled differently: a negative scale is clamped to 0, while NaN is
    // refused with an error and the last good value, 0.7, stays.
    a->SetLocalTimeScale(-2.0f);
    EXPECT_FLOAT_EQ(a->LocalTimeScale(), 0.0f);
    a->SetLocalTimeScale(0.7f);
    a->SetLocalTimeScale(std::nanf(""));
    EXPECT_FLOAT_EQ(a->LocalTimeScale(), 0.7f);
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Error, "GlobalClock 'A': the time scale must be a finite number"));

    EXPECT_EQ(Clocks::Get(""), nullptr);
    EXPECT_TRUE(world.Log().Contains(LogKind::Error, "Clocks::Get: a clock needs a name."));
}

TEST_F(Clock, TimelineStepsFollowTheClockAsSoonAsItChanges) {
    auto* mover = GameObject::Create("Mover")->AddComponent<Mover>();
    // Six frames, because a fixed step is longer than one frame and at least one must have run
    // before back() is read.
    world.Step(6);
    ASSERT_FALSE(mover->fixedSteps.empty());
    EXPECT_FLOAT_EQ(mover->frameSteps.back(), world.FrameTime());
    EXPECT_FLOAT_EQ(mover->fixedSteps.back(), Time::FixedDeltaTime());

    mover->Clock()->SetLocalTimeScale(0.2f);
    // Cleared after the scale change and before the next step, so the loops below also cover the
    // very first step on the new scale.
    mover->frameSteps.clear();
    mover->fixedSteps.clear();
    world.Step(6);
    // A loop over an empty list would pass without checking anything, so this has to stop the test
    // first.
    ASSERT_FALSE(mover->fixedSteps.empty());
    for (float step : mover->frameSteps) EXPECT_FLOAT_EQ(step, world.FrameTime() * 0.2f);
    for (float step : mover->fixedSteps) EXPECT_FLOAT_EQ(step, Time::FixedDeltaTime() * 0.2f);
    // Elapsed time adds up scaled steps: six frames at 1 and six at 0.2 make 6 * 1.2 = 7.2 frame
    // times. The earlier frames are not rescaled by the later change.
    EXPECT_NEAR(mover->Clock()->ElapsedTime(), 6 * world.FrameTime() * 1.2f, 1e-5);
}

TEST_F(Clock, BaseBehaviourFindsOrAddsItsTimelineAndTheGameplayClock) {
    auto* go = GameObject::Create("Thing");
    auto* first = go->AddComponent<Mover>();
    auto* second = go->AddComponent<Mover>();
    Timeline* time = first->GetTime();
    ASSERT_NE(time, nullptr);
    // Both behaviours share one Timeline. The first to need it adds it and the second finds it, so
    // the object never ends up with two.
    EXPECT_EQ(second->GetTime(), time);
    EXPECT_EQ(go->GetComponents<Timeline>().size(), 1u);
    EXPECT_EQ(time->GlobalClockKey(), "Gameplay");
    GlobalClock* gameplay = first->Clock();
    EXPECT_EQ(gameplay, Clocks::Find("Gameplay"));
    EXPECT_EQ(time->Clock(), gameplay);

    auto* own = GameObject::Create("Own");
    // The Timeline is added before the Mover here, so the behaviour must take this one, with its
    // own clock key, instead of adding a default.
    auto* custom = own->AddComponent<Timeline>();
    custom->SetGlobalClockKey("Ui");
    EXPECT_EQ(own->AddComponent<Mover>()->GetTime(), custom);
    Clocks::Get("Ui")->SetLocalTimeScale(3);
    EXPECT_FLOAT_EQ(custom->TimeScale(), 3.0f);

    custom->SetGlobalClockKey("");
    EXPECT_FLOAT_EQ(custom->TimeScale(), 1.0f);
}

TEST_F(Clock, ScaledRigidBodyKeepsClockTimeVelocitiesAcrossScaleChanges) {
    auto* go = GameObject::Create("Ragdoll");
    auto* body = go->AddComponent<FakeBody>();
    auto* time = go->AddComponent<Timeline>();
    GlobalClock* clock = time->Clock();
    // Set before the first GetRigidbody() call and at scale 1, where clock-time and real-time
    // velocity are the same number.
    body->velocity = {0, 0, 4};
    body->angular = {0, 2, 0};
    TimelineRigidbody* rb = time->GetRigidbody();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->Body(), body);
    ExpectNear(rb->Velocity(), {0, 0, 4});

    clock->SetLocalTimeScale(0.5f);
    ExpectNear(rb->Velocity(), {0, 0, 4});  // unchanged in clock time...
    ExpectNear(body->velocity, {0, 0, 2});  // ...half as fast in real time
    ExpectNear(body->angular, {0, 1, 0});
    // Writes go the other way through the same factor: 1 in clock time becomes 1 * 0.5 = 0.5 on
    // the body.
    rb->SetVelocity({1, 0, 0});
    ExpectNear(body->velocity, {0.5f, 0, 0});

    clock->SetLocalTimeScale(0.0f);  // stopped: the body stops and remembers
    // At scale 0 the clock-time velocity cannot be recovered from the body by division, so it has
    // to be kept apart from the body's own zero.
    time->Sync();
    ExpectNear(body->velocity, {0, 0, 0});
    ExpectNear(rb->Velocity(), {1, 0, 0});
    // A velocity set while stopped is stored and not lost: the body stays at 0 now and gets 3 * 2
    // = 6 once the clock runs at 2. The linear 1 comes back as 2 in the same way.
    rb->SetAngularVelocity({0, 0, 3});
    ExpectNear(body->angular, {0, 0, 0});

    clock->SetLocalTimeScale(2.0f);
    time->Sync();
    ExpectNear(body->velocity, {2, 0, 0});
    ExpectNear(body->angular, {0, 0, 6});

    // Were it still scaled, the velocity would fall from 2 to 1 at scale 1. It stays at 2.
    body->kinematic = true;  // kinematic bodies are moved by code: left as they are
    clock->SetLocalTimeScale(1.0f);
    time->Sync();
    ExpectNear(body->velocity, {2, 0, 0});
}

TEST_F(Clock, GravityIsCorrectedSoBodiesFallOnClockTime) {
    auto* go = GameObject::Create("Falling");
    auto* body = go->AddComponent<FakeBody>();
    auto* time = go->AddComponent<Timeline>();
    auto* bone = GameObject::Create("Bone")->AddComponent<FakeBody>();
    // This body belongs to another object, as the bones of a ragdoll do. It gets the same
    // correction as the timeline's own body.
    time->AttachBody(bone);
    const float dt = Time::FixedDeltaTime();

    time->FixedUpdate();  // scale 1: the physics step's own gravity is right
    ExpectNear(body->velocity, {0, 0, 0});

    time->Clock()->SetLocalTimeScale(0.5f);
    // With scale s a body should gain g * s * s * dt: once s for the shorter step, once for
    // turning clock velocity into real velocity. At 0.5 the correction is -10 * (0.25 - 1) * dt =
    // +7.5 dt, and the physics step's -10 dt then leaves -2.5 dt.
    time->FixedUpdate();
    // The physics step will add g·dt; a quarter of that is what should remain.
    ExpectNear(body->velocity, Vector3(0, -10, 0) * (0.25f - 1.0f) * dt);
    ExpectNear(bone->velocity, Vector3(0, -10, 0) * (0.25f - 1.0f) * dt);

    // The correction is added to the current velocity, so both start from zero again. Each body
    // then tests one exemption at scale 0.5: no gravity on the first, sleeping on the second.
    body->velocity = bone->velocity = Vector3(0);
    body->useGravity = false;
    bone->sleeping = true;
    time->FixedUpdate();
    ExpectNear(body->velocity, {0, 0, 0});
    ExpectNear(bone->velocity, {0, 0, 0});

    // A destroyed extra body is dropped, not touched.
    Object::DestroyImmediate(bone->GetGameObject());
    time->FixedUpdate();
    // The scale change makes Sync() rescale its bodies, which goes through the attached bodies
    // once more after the bone is gone.
    time->Clock()->SetLocalTimeScale(1.0f);
    time->Sync();
}

TEST_F(Clock, AnimatorSpeedFollowsTheClock) {
    auto* time = GameObject::Create("Animated")->AddComponent<Timeline>();
    std::vector<float> speeds;
    time->Clock()->SetLocalTimeScale(0.5f);
    // Setting the hook calls it at once with the current scale, so an animator attached late does
    // not run at the wrong speed until the next change.
    time->SetAnimatorSpeedHook([&](float s) { speeds.push_back(s); });
    EXPECT_EQ(speeds, std::vector<float>{0.5f});
    world.Step(3);
    time->Clock()->SetLocalTimeScale(0.2f);
    world.Step(3);
    time->Clock()->SetLocalTimeScale(1.0f);
    world.Step();
    // Seven frames ran but only three values arrived: the hook is called when the scale differs
    // from the last one sent, not on every frame.
    EXPECT_EQ(speeds, (std::vector<float>{0.5f, 0.2f, 1.0f}));
}

TEST_F(Clock, TimelineWithoutBodyHasNoRigidbody) {
    auto* time = GameObject::Create("Camera")->AddComponent<Timeline>();
    EXPECT_EQ(time->GetRigidbody(), nullptr);
    auto* body = time->GetGameObject()->AddComponent<FakeBody>();
    body->velocity = {1, 0, 0};
    ASSERT_NE(time->GetRigidbody(), nullptr);  // found once one is added
    ExpectNear(time->GetRigidbody()->Velocity(), {1, 0, 0});
    // Destroying only the component leaves the object and its timeline alive. GetRigidbody() must
    // go back to null, and the steps that follow must run without a body.
    Object::DestroyImmediate(body);
    EXPECT_EQ(time->GetRigidbody(), nullptr);
    world.Step(3);
}

TEST_F(Clock, TimelineWithoutBodySearchesAgainOnlyWhenItsObjectChanges) {
    // A camera or a marker on a timeline never gets a body: its steps must not search every time.
    int searches = 0;
    // The destructor also runs when an ASSERT leaves the test early. Without it the finder would
    // stay installed and hold a reference to a counter that no longer exists.
    struct FinderReset {
        ~FinderReset() { Timeline::SetBodyFinder(nullptr); }
    } resetAtEnd;  // the finder is process-wide
    Timeline::SetBodyFinder([&](GameObject&) -> ITimelineBody* {
        ++searches;
        return nullptr;
    });
    auto* time = GameObject::Create("Marker")->AddComponent<Timeline>();
    world.Step(2);
    // The count is taken once the first steps have settled, since the number of searches at
    // start-up is not what is tested.
    const int afterStart = searches;
    world.Step(30);
    EXPECT_EQ(time->GetRigidbody(), nullptr);
    EXPECT_EQ(searches, afterStart) << "searched again with nothing changed";

    // A body added later is still found, by the next step or the next access.
    auto* body = time->GetGameObject()->AddComponent<FakeBody>();
    body->velocity = {0, 3, 0};
    world.Step();
    // Adding a component allows exactly one more search. The finder still returns null, so the
    // body is found on the object without its help.
    EXPECT_EQ(searches, afterStart + 1);
    ASSERT_NE(time->GetRigidbody(), nullptr);
    EXPECT_EQ(time->GetRigidbody()->Body(), body);
    ExpectNear(time->GetRigidbody()->Velocity(), {0, 3, 0});
}
