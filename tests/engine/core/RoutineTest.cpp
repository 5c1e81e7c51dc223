/*
 * Drives coroutines owned by a behaviour through a headless world and checks when they resume and
 * what ends them. Runner writes its progress to a list or a counter; a test starts a routine with
 * StartRoutine, moves time on with Step (frames) or Advance (seconds), then compares. Ending is
 * tried by disabling, deactivating and destroying the owner and by stopping through a handle.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
class Runner : public Behaviour {
public:
    std::vector<std::string> steps;
    Routine Steps() {
        steps.push_back("begin");
        co_await NextFrame{};
        steps.push_back("next frame");
        // Passing this wait runs straight on into Nested within the same resume, so a test that
        // looks then sees "nested" as the last step, not "half second".
        co_await WaitForSeconds{0.5f};
        steps.push_back("half second");
        co_await Nested();
        steps.push_back("after nested");
    }
    Routine Nested() {
        steps.push_back("nested");
        co_await WaitForSecondsRealtime{0.1f};
        steps.push_back("nested done");
    }
    Routine Forever(int* ticks) {
        for (;;) {
            // Counts before it waits, so starting the routine already gives one tick and n further
            // frames give n + 1.
            ++*ticks;
            co_await NextFrame{};
        }
    }
};
}  // namespace

TEST(Routine, RunsUntilFirstWaitThenResumesOnLaterFrames) {
    Testing::HeadlessWorld world;
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->StartRoutine(r->Steps());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"}));
    world.Step();
    EXPECT_EQ(r->steps.back(), "next frame");
    world.Advance(0.45f);
    EXPECT_EQ(r->steps.back(), "next frame");
    world.Advance(0.1f);
    EXPECT_EQ(r->steps.back(), "nested");
    world.Advance(0.2f);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin", "next frame", "half second", "nested", "nested done", "after nested"}));
}

TEST(Routine, ScaledWaitFollowsTimeScaleRealtimeDoesNot) {
    Testing::HeadlessWorld world;
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    Time::SetTimeScale(0.5f);
    // The lambda is a temporary that is gone after this statement, so the coroutine must not rely
    // on captures: self is a parameter, which is copied into the coroutine's frame.
    r->StartRoutine([](Runner* self) -> Routine {
        co_await WaitForSeconds{0.5f};
        self->steps.push_back("scaled");
    }(r));
    r->StartRoutine([](Runner* self) -> Routine {
        co_await WaitForSecondsRealtime{0.5f};
        self->steps.push_back("real");
    }(r));
    // At scale 0.5 this is 0.275 s of scaled time, too little for the first wait; the second
    // Advance brings it to 1.05 x 0.5 = 0.525 s.
    world.Advance(0.55f);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"real"}));
    world.Advance(0.5f);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"real", "scaled"}));
}

TEST(Routine, StopsWithOwnerDisabledOrDestroyed) {
    Testing::HeadlessWorld world;
    int ticksA = 0, ticksB = 0;
    auto* a = GameObject::Create("A")->AddComponent<Runner>();
    auto* b = GameObject::Create("B")->AddComponent<Runner>();
    a->StartRoutine(a->Forever(&ticksA));
    b->StartRoutine(b->Forever(&ticksB));
    world.Step(2);
    EXPECT_EQ(ticksA, 3);
    a->SetEnabled(false);
    Object::Destroy(b->GetGameObject());
    world.Step(3);
    EXPECT_EQ(ticksA, 3);
    // Destroying may let b run one more frame, so 3 and 4 ticks both pass; the frozen value below
    // shows that it really stopped.
    EXPECT_LE(ticksB, 4);
    int frozenB = ticksB;
    world.Step(3);
    EXPECT_EQ(ticksB, frozenB);
    EXPECT_EQ(RoutineScheduler::ActiveCount(), 0u);
}

TEST(Routine, OwnerDeactivatingItselfInsideRoutineIsSafe) {
    Testing::HeadlessWorld world;
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->StartRoutine([](Runner* self) -> Routine {
        co_await NextFrame{};
        // Deactivating ends the routine at its next wait, not in the middle of the running step.
        // The component still exists, so self stays usable on the next line.
        self->GetGameObject()->SetActive(false);
        self->steps.push_back("still running this step");
        co_await NextFrame{};
        self->steps.push_back("never");
    }(r));
    world.Step(3);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"still running this step"}));
}

TEST(Routine, StartOnInactiveBehaviourIsRefused) {
    Testing::HeadlessWorld world;
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->GetGameObject()->SetActive(false);
    // Calling Steps() makes the coroutine without running its body; otherwise "begin" would be in
    // the list even though the start is refused.
    EXPECT_FALSE(r->StartRoutine(r->Steps()));
    EXPECT_TRUE(r->steps.empty());
    EXPECT_TRUE(world.Log().Contains(LogKind::Error, "A routine was not started: 'R' is inactive or the behaviour is disabled."));
}

TEST(Routine, HandlesOfEndedRoutinesNeverReachTheRoutinesThatReuseTheirPlace) {
    Testing::HeadlessWorld world;
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    int a = 0, b = 0, c = 0;
    RoutineHandle first = r->StartRoutine(r->Forever(&a));
    r->StopRoutine(first);
    RoutineHandle second = r->StartRoutine(r->Forever(&b));  // most likely in the freed place
    RoutineHandle third = r->StartRoutine(r->Forever(&c));
    EXPECT_NE(first, second);
    r->StopRoutine(first);  // stale: must leave the new routine alone
    EXPECT_FALSE(RoutineScheduler::IsRunning(first));
    EXPECT_TRUE(RoutineScheduler::IsRunning(second));
    world.Step(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(c, 4);
    // A routine that stops the routine that started it, while that one waits for it, is safe.
    std::vector<std::string> log;
    RoutineHandle outer;
    auto inner = [&]() -> Routine {
        log.push_back("inner");
        r->StopRoutine(outer);
        co_await NextFrame{};
        log.push_back("inner again");
    };
    // Named, so the closure the coroutine reads its captures from outlives the coroutine.
    auto outerBody = [&]() -> Routine {
        // Waiting a frame first lets StartRoutine return and outer be assigned before inner passes
        // that handle to StopRoutine.
        co_await NextFrame{};
        co_await inner();
        log.push_back("outer after inner");
    };
    outer = r->StartRoutine(outerBody());
    world.Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "inner again"}));
    EXPECT_FALSE(RoutineScheduler::IsRunning(outer));
    // Disabling the owner stops all of its routines and no one else's.
    auto* other = GameObject::Create("Other")->AddComponent<Runner>();
    int d = 0;
    other->StartRoutine(other->Forever(&d));
    r->SetEnabled(false);
    EXPECT_FALSE(RoutineScheduler::IsRunning(second));
    EXPECT_FALSE(RoutineScheduler::IsRunning(third));
    world.Step(2);
    // b had 4 ticks, gained 3 in the frames of the inner and outer check and none after the
    // disabling; d has 1 from its start plus 2 frames.
    EXPECT_EQ(b, 7);
    EXPECT_EQ(d, 3);
}
