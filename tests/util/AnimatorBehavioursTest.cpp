/*
 * Checks the behaviours attached to animator states: resetting parameters, picking random variants
 * and sending an event at a chosen moment of a visit. The resetter and the randomizer run inside a
 * real controller, loaded from JSON, with two states that the triggers Go and Back switch between.
 * The event sender is mostly tested without transitions, by calling its state callbacks directly,
 * so a test decides the exact sequence of enters, updates and exits. The rig updates its animator
 * by hand, so nothing moves between the calls a test makes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/testing/HeadlessWorld.h"
#include "util/AnimationStateEventSender.h"
#include "util/Velk/AnimatorParameterResetter.h"
#include "util/Velk/AnimatorRandomizer.h"

using namespace Engine;
using NimbusTools::AnimationStateEventSender;

namespace {
// Replaces the actual sending with a counter, so the tests see when and how often the base class
// decides to send.
class CountingSender : public AnimationStateEventSender {
public:
    int sent = 0;

protected:
    void Send() override { ++sent; }
};

// Entering Idle clears Hit, Count and Blend. Entering Pick goes through the randomizer's list in
// order: the first entry applies while Angry is true, otherwise the second one does, so the third
// is not reached. The selectors start at -1, outside every variant range, which makes an untouched
// one easy to spot.
const char* kController = R"({
  "parameters": [
    {"name": "Go", "type": "Trigger"}, {"name": "Back", "type": "Trigger"},
    {"name": "Hit", "type": "Bool"}, {"name": "Count", "type": "Int"}, {"name": "Blend", "type": "Float"},
    {"name": "Angry", "type": "Bool"},
    {"name": "Variant", "type": "Int", "default": -1}, {"name": "AngryVariant", "type": "Int", "default": -1},
    {"name": "Never", "type": "Int", "default": -1}
  ],
  "stateMachine": {
    "defaultState": "Idle",
    "states": [
      {"name": "Idle", "length": 1, "loop": true,
       "behaviours": [{"type": "AnimatorParameterResetter", "fields": {"_type": "Bool", "_parameter": "Hit"}},
                      {"type": "AnimatorParameterResetter", "fields": {"_type": "Int", "_parameter": "Count"}},
                      {"type": "AnimatorParameterResetter", "fields": {"_type": "Float", "_parameter": "Blend"}}],
       "transitions": [{"to": "Pick", "conditions": [{"parameter": "Go"}]}]},
      {"name": "Pick", "length": 1, "loop": true,
       "behaviours": [{"type": "AnimatorRandomizer", "fields": {"_conditions": [
          {"_conditionParameter": "Angry", "_selectorParameter": "AngryVariant", "_totalVariants": 3},
          {"_conditionParameter": "", "_selectorParameter": "Variant", "_totalVariants": 4},
          {"_conditionParameter": "", "_selectorParameter": "Never", "_totalVariants": 2}]}}],
       "transitions": [{"to": "Idle", "conditions": [{"parameter": "Back"}]}]}
    ]
  }
})";

struct Rig {
    // The animator gets only a raw pointer to the controller, so the rig has to own it for as long
    // as the animator is used.
    std::unique_ptr<AnimatorController> controller = AnimatorController::LoadFromJson(kController, "Behaviours.controller.json");
    Animator* animator = GameObject::Create("Body")->AddComponent<Animator>();
    Rig() {
        // In manual mode the animator advances only through the Update calls here, not when a test
        // steps the world.
        animator->SetUpdateMode(AnimatorUpdateMode::Manual);
        animator->SetRuntimeAnimatorController(controller.get());
        // The first update enters the default state Idle; without it the first Go would have no
        // state to leave.
        animator->Update(0.01f);
    }
    // A trigger only marks the transition as allowed; the short update after it takes the
    // transition and runs the behaviours of the state entered.
    void Go() {
        animator->SetTrigger("Go");
        animator->Update(0.01f);
    }
    void Back() {
        animator->SetTrigger("Back");
        animator->Update(0.01f);
    }
};

// Fills in only the length, which the sender needs to limit a delay and to count a negative one
// from the end.
AnimatorStateInfo StateOfLength(float length) {
    AnimatorStateInfo info;
    info.length = length;
    return info;
}
}  // namespace

ENGINE_ASSET(CountingSender)

TEST(AnimatorParameterResetter, ClearsItsParameterOnEnteringTheState) {
    Testing::HeadlessWorld world;
    Rig rig;
    rig.Go();
    ASSERT_EQ(rig.animator->CurrentStateName(), "Pick");
    // The values are set while in Pick and differ from their cleared values, so only the return to
    // Idle can explain the zeros below.
    rig.animator->SetBool("Hit", true);
    rig.animator->SetInteger("Count", 5);
    rig.animator->SetFloat("Blend", 2.5f);
    rig.Back();
    ASSERT_EQ(rig.animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(rig.animator->GetBool("Hit"));
    EXPECT_EQ(rig.animator->GetInteger("Count"), 0);
    EXPECT_EQ(rig.animator->GetFloat("Blend"), 0.0f);

    Velk::AnimatorParameterResetter broken;
    // The cast gives a parameter type that no case handles. Entering the state must then throw
    // rather than leave the parameter quietly unchanged.
    broken.SetParameter(static_cast<Velk::AnimatorParameterResetter::ParameterType>(7), "Hit");
    EXPECT_THROW(broken.OnStateEnter(*rig.animator, StateOfLength(1), 0), ArgumentException);
}

TEST(AnimatorRandomizer, SetsTheFirstMatchingSelectorOnly) {
    Testing::HeadlessWorld world;
    // A fixed seed makes the draws, and so the result of this test, the same on every run.
    Random::InitState(42);
    Rig rig;
    std::set<int> variants;
    // With 4 equally likely variants, the chance that 60 draws miss a given one is 0.75 to the
    // power of 60, about 3 in 100 million.
    for (int i = 0; i < 60; ++i) {
        rig.Go();
        const int v = rig.animator->GetInteger("Variant");
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 4);
        variants.insert(v);
        rig.Back();
    }
    EXPECT_EQ(variants.size(), 4u);
    EXPECT_EQ(rig.animator->GetInteger("AngryVariant"), -1);
    EXPECT_EQ(rig.animator->GetInteger("Never"), -1);

    rig.animator->SetBool("Angry", true);
    // 9 lies outside 0 to 3, so if it is still there after Go the randomizer stopped at the Angry
    // entry and did not write this selector.
    rig.animator->SetInteger("Variant", 9);
    rig.Go();
    EXPECT_GE(rig.animator->GetInteger("AngryVariant"), 0);
    EXPECT_LT(rig.animator->GetInteger("AngryVariant"), 3);
    EXPECT_EQ(rig.animator->GetInteger("Variant"), 9);
}

TEST(AnimationStateEventSender, EnterAndExitModesSendOncePerVisit) {
    Testing::HeadlessWorld world;
    Rig rig;
    Animator& a = *rig.animator;
    const AnimatorStateInfo state = StateOfLength(1);

    CountingSender onEnter;
    onEnter.SetMode(AnimationStateEventSender::Mode::OnEnter);
    onEnter.OnStateEnter(a, state, 0);
    onEnter.OnStateExit(a, state, 0);
    onEnter.OnStateEnter(a, state, 0);
    // Two enters give two sends; the exit between them adds nothing but allows the next visit to
    // send again.
    EXPECT_EQ(onEnter.sent, 2);

    CountingSender onExit;
    onExit.SetMode(AnimationStateEventSender::Mode::OnExit);
    onExit.OnStateEnter(a, state, 0);
    EXPECT_EQ(onExit.sent, 0);
    onExit.OnStateExit(a, state, 0);
    // A second exit without an enter in between belongs to no visit, so it must not send.
    onExit.OnStateExit(a, state, 0);
    EXPECT_EQ(onExit.sent, 1);

    // Inside a sub-state machine the states' exits do not count; leaving the machine does.
    CountingSender machine;
    machine.SetMode(AnimationStateEventSender::Mode::OnExit);
    machine.OnStateMachineEnter(a, 1);
    machine.OnStateEnter(a, state, 0);
    machine.OnStateExit(a, state, 0);
    machine.OnStateEnter(a, state, 0);
    machine.OnStateExit(a, state, 0);
    EXPECT_EQ(machine.sent, 0);
    machine.OnStateMachineExit(a, 1);
    EXPECT_EQ(machine.sent, 1);

    // ForceSend skips the mode and the visit's state: it sends although the machine has been left
    // and has already sent.
    machine.ForceSend();
    EXPECT_EQ(machine.sent, 2);
}

TEST(AnimationStateEventSender, AfterDelayCountsDownOnUnscaledFrameTime) {
    Testing::HeadlessWorld world;
    Rig rig;
    world.Step();  // one frame of 1/60 s: the countdown step of every update below
    struct Case {
        float delay;
        float length;
        int sentAfter;  // updates after entering; 0: sent on entering
    };
    // A delay is held within the state's length and a negative one counts from the end. At 1/60 s
    // a step, 0.5 s takes 30 updates, 5 s is cut to the length of 1 s or 60, -0.25 s means 0.75 s
    // or 45, and -3 s falls before the start, so it is sent at the first chance.
    for (const Case& c : {Case{0, 1, 0}, Case{0.5f, 1, 30}, Case{5, 1, 60}, Case{-0.25f, 1, 45}, Case{-3, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay);
        CountingSender sender;
        sender.SetMode(AnimationStateEventSender::Mode::AfterDelay);
        sender.SetDelay(c.delay);
        const AnimatorStateInfo state = StateOfLength(c.length);
        sender.OnStateEnter(*rig.animator, state, 0);
        int updates = 0;
        // The longest case needs about 60 updates, so the limit of 200 only ends the loop when
        // nothing is ever sent.
        while (sender.sent == 0 && updates < 200) {
            sender.OnStateUpdate(*rig.animator, state, 0);
            ++updates;
        }
        EXPECT_EQ(sender.sent, 1);
        // One update either way is allowed, because adding up 1/60 in floating point may cross the
        // limit a step early or late.
        EXPECT_NEAR(updates, c.sentAfter, 1);
        // Staying in the state well past the delay must not send again; that takes a new visit.
        for (int i = 0; i < 100; ++i) sender.OnStateUpdate(*rig.animator, state, 0);
        EXPECT_EQ(sender.sent, 1);
    }
}
