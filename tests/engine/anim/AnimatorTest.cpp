/*
 * Checks an animation state machine by loading controllers from JSON, setting parameters, feeding
 * time in known amounts and then reading back the current state. Most animator tests build a
 * headless world first, then a rig holding a controller, an animated object and a child for its
 * clip to move. In Manual mode only direct Update calls move the animator, so each step has exact
 * times; the update-mode and clock tests let the world's frame loop drive it instead. A behaviour
 * named in the JSON writes state and machine callbacks to one static journal, which the rig clears
 * before it attaches its controller. The remaining tests cover bone lookup and the file-and-path
 * text of loading errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/clock/Clocks.h"
#include "engine/clock/Timeline.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

/// Writes every callback it hears into one shared journal, tagged with its label.
class RecordingBehaviour : public StateMachineBehaviour {
public:
    // A function-local static, so all instances share it and it outlives each test. Entries left
    // by an earlier test would break an exact comparison, which is why Rig empties it.
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    // The key given here is the one the JSON must use under "fields". A misspelt key such as
    // "_lable" matches nothing and is reported as an unknown field.
    void Fields(FieldVisitor& v) override { v("_label", _label); }
    // State entries read label:event:state, for example "idle:enter:Idle". Machine entries have no
    // state part, as in "dance:machine-enter".
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override { Journal().push_back(_label + ":enter:" + Name(s)); }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override { Journal().push_back(_label + ":exit:" + Name(s)); }
    void OnStateMachineEnter(Animator&, int) override { Journal().push_back(_label + ":machine-enter"); }
    void OnStateMachineExit(Animator&, int) override { Journal().push_back(_label + ":machine-exit"); }

private:
    // Finds the name by asking the info about each known state in turn. A state added to the
    // shared controller must be added to this list too, or its journal entries will end in "?".
    static std::string Name(const AnimatorStateInfo& s) {
        for (const char* n : {"Idle", "Run", "Wave", "Dance_1", "Dance_2", "Fall", "Jump"})
            if (s.IsName(n)) return n;
        return "?";
    }
    std::string _label;
};
ENGINE_ASSET(RecordingBehaviour)

namespace {

// The defaults keep Idle quiet: IdleIndex 0 does not equal the 2 that leads to Jump, and Happy is
// off. Speed 0.5 is not below 0.1, so the blended way out of Run stays shut until a test lowers
// it. Nearly all states last 1 second, and those that do have seconds and normalized time with the
// same value at speed 1. Changing a length, exit time or default here shifts the sums in several
// tests.
const char* kController = R"({
  "parameters": [
    {"name": "Run", "type": "Trigger"},
    {"name": "Wave", "type": "Trigger"},
    {"name": "Dance", "type": "Trigger"},
    {"name": "Stop", "type": "Trigger"},
    {"name": "Fall", "type": "Trigger"},
    {"name": "IdleIndex", "type": "Int", "default": 0},
    {"name": "Happy", "type": "Bool"},
    {"name": "Speed", "type": "Float", "default": 0.5}
  ],
  "clips": {
    "Lift": {"tracks": [
      {"path": "Arm", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 2, 0]]},
      {"path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]}
    ]}
  },
  "stateMachine": {
    "defaultState": "Idle",
    "states": [
      {"name": "Idle", "length": 1, "loop": true, "behaviours": [{"type": "RecordingBehaviour", "fields": {"_label": "idle"}}],
       "transitions": [
         {"to": "Run", "conditions": [{"parameter": "Run"}]},
         {"to": "Wave", "conditions": [{"parameter": "Wave"}]},
         {"to": "Dance", "conditions": [{"parameter": "Dance"}]},
         {"to": "Jump", "conditions": [{"parameter": "IdleIndex", "mode": "Equals", "threshold": 2}]},
         {"to": "Run", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter": "Happy"}]}
       ]},
      {"name": "Run", "length": 1, "loop": true, "clip": "Lift",
       "transitions": [{"to": "Idle", "conditions": [{"parameter": "Run"}]},
                       {"to": "Idle", "duration": 0.5, "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.1}]}]},
      {"name": "Wave", "length": 1, "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 0.75}]},
      {"name": "Jump", "length": 1},
      {"name": "Fall", "length": 1}
    ],
    "stateMachines": [
      {"name": "Dance", "defaultState": "Dance_1",
       "behaviours": [{"type": "RecordingBehaviour", "fields": {"_label": "dance"}}],
       "states": [
         {"name": "Dance_1", "length": 1, "transitions": [{"to": "Dance_2", "hasExitTime": true, "exitTime": 1}]},
         {"name": "Dance_2", "length": 1, "transitions": [{"to": "Exit", "conditions": [{"parameter": "Stop"}]}]}
       ],
       "transitions": [{"to": "Wave", "conditions": [{"parameter": "Happy"}]}]}
    ],
    "anyStateTransitions": [{"to": "Fall", "canTransitionToSelf": false, "conditions": [{"parameter": "Fall"}]}]
  }
})";

// Members are initialised in the order they are declared, before the constructor body runs: the
// animator and the arm both need body, so it must stay above them. The rig owns the controller,
// while the animator is handed only a raw pointer to it. Tests declare the world before the rig,
// so the rig is destroyed first.
struct Rig {
    std::unique_ptr<AnimatorController> controller = AnimatorController::LoadFromJson(kController, "Test.controller.json");
    GameObject* body = GameObject::Create("Body");
    Animator* animator = body->AddComponent<Animator>();
    // The name and parent matter: the Lift clip addresses its target by the path "Arm", and the
    // animator sits on the parent.
    Transform* arm = GameObject::Create("Arm", body->GetTransform())->GetTransform();
    Rig() {
        // Must come before the controller is attached, so that the first "idle:enter:Idle" is
        // written to an empty journal and is not wiped.
        RecordingBehaviour::Journal().clear();
        animator->SetUpdateMode(AnimatorUpdateMode::Manual);
        animator->SetRuntimeAnimatorController(controller.get());
    }
};

}  // namespace

TEST(Animator, TriggerFiresExactlyOneTransition) {
    Testing::HeadlessWorld world;
    Rig rig;
    rig.animator->Update(0.01f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
    // Idle -> Run and Run -> Idle both listen to "Run": one pull of the trigger is one move.
    rig.animator->SetTrigger("Run");
    // Taking the transition uses up the trigger. GetBool reads a trigger as well as a Bool, so
    // false below shows that nothing is left pending for Run's own transition on the same
    // parameter.
    rig.animator->Update(0.01f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Run");
    EXPECT_FALSE(rig.animator->GetBool("Run"));
    rig.animator->Update(0.01f);
    rig.animator->Update(0.01f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Run");

    // A trigger nothing listens to in this state waits for a state that does, unless reset.
    rig.animator->SetTrigger("Wave");
    // Run has no transition on "Wave", so the trigger stays set and the state does not change.
    rig.animator->Update(0.01f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Run");
    // The hash overload must reach the same parameter as the name. This time "Run" leads back to
    // Idle, while "Wave" is still pending.
    rig.animator->SetTrigger(Animator::StringToHash("Run"));
    rig.animator->Update(0.01f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
    // Idle does listen to "Wave", so without this reset the next Update would move on to the Wave
    // state.
    rig.animator->ResetTrigger("Wave");
    rig.animator->Update(0.01f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
}

TEST(Animator, ExitTimeTransitionWaitsForItsTime) {
    Testing::HeadlessWorld world;
    Rig rig;
    rig.animator->SetTrigger("Wave");
    // A zero step still evaluates transitions, so Wave is entered with its playhead at 0 and the
    // sums below start from a clean value.
    rig.animator->Update(0.0f);
    ASSERT_EQ(rig.animator->CurrentStateName(), "Wave");
    // Seven steps of 0.1 s in a 1 s state give 0.7, just short of the 0.75 exit time. The eighth
    // reaches 0.8 and leaves for Idle, with no condition needed.
    for (int i = 0; i < 7; ++i) rig.animator->Update(0.1f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Wave");
    EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.7f, 1e-4f);
    rig.animator->Update(0.1f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");

    // In a looping state a conditional exit-time transition is offered as the playhead passes the
    // exit time, once per loop: a condition that turns true later waits for the next loop.
    rig.animator->Update(0.4f);  // Idle at 0.4
    rig.animator->Update(0.2f);  // passes 0.5 with Happy off
    rig.animator->SetBool("Happy", true);
    rig.animator->Update(0.2f);  // 0.8
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
    rig.animator->Update(0.6f);  // 1.4: not yet 1.5
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
    rig.animator->Update(0.2f);  // 1.6 passes 1.5
    EXPECT_EQ(rig.animator->CurrentStateName(), "Run");
}

TEST(Animator, SubStateMachineReportsEnterAndExit) {
    Testing::HeadlessWorld world;
    Rig rig;
    rig.animator->Update(0.01f);
    rig.animator->SetTrigger("Dance");
    // The transition names the machine "Dance", not a state, so it resolves to that machine's
    // default state. The path then lists the layer, the machine and the state.
    rig.animator->Update(0.01f);
    EXPECT_EQ(rig.animator->CurrentStatePath(), "Base Layer.Dance.Dance_1");
    // Dance_1 is 1 s long with an exit time of 1, so one step of a full second is enough to reach
    // Dance_2.
    rig.animator->Update(1.0f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Dance_2");
    // Leaving through Exit, with no matching exit transition of the machine, goes to the root's entry.
    rig.animator->SetTrigger("Stop");
    rig.animator->Update(0.01f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
    // Only Idle and the Dance machine carry behaviours. The machine's behaviour also hears the
    // states inside it, in nested order: machine-enter comes before the first state's enter, and
    // the last state's exit before machine-exit. Moving from Dance_1 to Dance_2 stays inside the
    // machine, so it adds no machine entries.
    const std::vector<std::string> expected = {
        "idle:enter:Idle",  "idle:exit:Idle",      "dance:machine-enter", "dance:enter:Dance_1", "dance:exit:Dance_1",
        "dance:enter:Dance_2", "dance:exit:Dance_2", "dance:machine-exit",  "idle:enter:Idle",
    };
    EXPECT_EQ(RecordingBehaviour::Journal(), expected);

    // The machine's own transitions decide where Exit leads when their conditions hold.
    rig.animator->SetTrigger("Dance");
    rig.animator->Update(0.01f);
    rig.animator->Update(1.0f);
    // Set only after Idle has been left, because Idle also has a transition that reads Happy. Here
    // it satisfies the machine's own transition, so Exit leads to Wave instead of the root's
    // default Idle.
    rig.animator->SetBool("Happy", true);
    rig.animator->SetTrigger("Stop");
    rig.animator->Update(0.01f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Wave");
}

TEST(Animator, IntegerFloatAndAnyStateConditions) {
    Testing::HeadlessWorld world;
    Rig rig;
    // The condition is Equals 2, so 1 must leave Idle where it is. Setting 2 through the hash
    // overload then fires the move to Jump.
    rig.animator->SetInteger("IdleIndex", 1);
    rig.animator->Update(0.01f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
    EXPECT_EQ(rig.animator->GetInteger("IdleIndex"), 1);
    rig.animator->SetInteger(Animator::StringToHash("IdleIndex"), 2);
    rig.animator->Update(0.01f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Jump");

    // Any-state transitions leave from anywhere, but not into themselves when told not to.
    rig.animator->SetTrigger("Fall");
    // Jump has no transitions of its own, so only the any-state transition can lead out of it.
    rig.animator->Update(0.01f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Fall");
    rig.animator->SetTrigger("Fall");
    rig.animator->Update(0.01f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Fall");
    // The second "Fall" found its one transition barred, since Fall is already current. A trigger
    // is used up by a transition that is taken, so this one is still set.
    EXPECT_TRUE(rig.animator->GetBool("Fall"));

    EXPECT_FLOAT_EQ(rig.animator->GetFloat("Speed"), 0.5f);
    // Writing an unknown parameter does not throw; it logs a warning. Two writes to the same
    // missing name leave one warning in the log, so a call made every frame does not flood it.
    rig.animator->SetFloat("Nope", 1.0f);
    rig.animator->SetFloat("Nope", 2.0f);
    EXPECT_EQ(world.Log().Count(LogKind::Warning), 1u);
    EXPECT_TRUE(world.Log().Contains(LogKind::Warning, "Parameter 'Nope' does not exist."));
}

TEST(Animator, ClipsPoseChildrenAndTransitionsBlend) {
    Testing::HeadlessWorld world;
    Rig rig;
    rig.animator->SetTrigger("Run");
    // Enters Run at time 0, so that the next step puts the clip at exactly 0.5 s.
    rig.animator->Update(0.0f);
    rig.animator->Update(0.5f);
    // Lift's keys hold a time followed by x, y and z. Between 0 s and 1 s the y position goes from
    // 0 to 2 and the y rotation from 0 to 90, so halfway through they are 1 and 45.
    EXPECT_NEAR(rig.arm->LocalPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(rig.arm->LocalEulerAngles().y, 45.0f, 0.01f);
    // Run -> Idle takes 0.5 s; Idle has no clip, so the pose holds Run's as the weight moves.
    rig.animator->SetFloat("Speed", 0.0f);
    // Speed 0 is below the 0.1 threshold, so the blend begins, but a zero step gives it no
    // progress. Until it finishes, the current state is still Run and Idle is reported as the next
    // one. The 0.5 s step below covers the whole duration and makes Idle current.
    rig.animator->Update(0.0f);
    EXPECT_TRUE(rig.animator->IsInTransition());
    EXPECT_EQ(rig.animator->CurrentStateName(), "Run");
    EXPECT_TRUE(rig.animator->GetNextAnimatorStateInfo().IsName("Idle"));
    rig.animator->Update(0.5f);
    EXPECT_FALSE(rig.animator->IsInTransition());
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
}

TEST(Animator, UpdateModesSpeedAndEnabled) {
    Testing::HeadlessWorld world;
    Rig rig;
    rig.animator->SetTrigger("Wave");
    world.Step(30);
    // Manual: the frame loop leaves it alone.
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
    // The trigger set before the world stepped is still pending, and the first Update made by hand
    // takes it.
    rig.animator->Update(0.0f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Wave");

    rig.animator->SetUpdateMode(AnimatorUpdateMode::Normal);
    rig.animator->SetSpeed(0.5f);
    // One second at speed 0.5 moves the 1 s Wave state to 0.5, below its 0.75 exit time, so it is
    // still Wave that is measured. The tolerance leaves room for time arriving in whole frames.
    world.Advance(1.0f);
    EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 0.03f);
    rig.animator->SetEnabled(false);
    // Read after disabling: the state info remains available, and its time must not move while the
    // world runs on.
    float before = rig.animator->GetCurrentAnimatorStateInfo().normalizedTime;
    world.Advance(0.5f);
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo().normalizedTime, before);

    // Scaled time drives Normal mode; UnscaledTime ignores the time scale.
    rig.animator->SetKeepAnimatorStateOnDisable(true);
    rig.animator->SetEnabled(true);
    rig.animator->SetSpeed(1.0f);
    // With the time scale at 0 no time reaches the animator in Normal mode. Wave stood near 0.5
    // and could not have run to its exit at 0.75, so finding Idle below means that enabling
    // started the machine over.
    Time::SetTimeScale(0);
    world.Advance(0.2f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
    rig.animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    rig.animator->SetTrigger("Wave");
    // The time scale is still 0, so only unscaled time can carry Wave forward. Half a second takes
    // it to about 0.5, past the 0.4 checked and short of the exit at 0.75.
    world.Advance(0.5f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Wave");
    EXPECT_GT(rig.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.4f);
}

TEST(Animator, FollowsTheClockOfATimelineOnItsObject) {
    Testing::HeadlessWorld world;
    GlobalClock* gameplay = Clocks::Get(Clocks::Gameplay);
    gameplay->SetLocalTimeScale(0.5f);
    Rig slowed, plain;
    // The only difference between the two rigs. With no further setup the Timeline follows the
    // Gameplay clock, which runs at half speed, while the plain rig keeps normal time.
    slowed.body->AddComponent<Timeline>();
    for (Rig* rig : {&slowed, &plain}) {
        rig->animator->SetUpdateMode(AnimatorUpdateMode::Normal);
        rig->animator->SetTrigger("Dance");
        // Takes the Dance trigger at time 0 on both rigs, so they start level before the world's
        // clock moves.
        rig->animator->Update(0.0f);
        ASSERT_EQ(rig->animator->CurrentStateName(), "Dance_1");
    }
    // Dance_1 is 1 s long and moves on at its end: after 1 s of real time normally, 2 s at half speed.
    world.Advance(0.9f);
    EXPECT_EQ(plain.animator->CurrentStateName(), "Dance_1");
    EXPECT_NEAR(slowed.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.45f, 0.02f);
    // 1.1 s in total: the plain rig is past its 1 s end, the slowed one only at 0.55. After 1.9 s
    // the slowed rig is at 0.95, and after 2.1 s at 1.05, which finally moves it on.
    world.Advance(0.2f);
    EXPECT_EQ(plain.animator->CurrentStateName(), "Dance_2");
    EXPECT_EQ(slowed.animator->CurrentStateName(), "Dance_1");
    world.Advance(0.8f);
    EXPECT_EQ(slowed.animator->CurrentStateName(), "Dance_1");
    world.Advance(0.2f);
    EXPECT_EQ(slowed.animator->CurrentStateName(), "Dance_2");
    EXPECT_FLOAT_EQ(slowed.animator->Speed(), 1.0f) << "the animator's own speed is left as set";

    // A stopped clock holds the animation where it is.
    gameplay->SetLocalTimeScale(0.0f);
    // Dance_2 leaves only on "Stop", which is not set here, so the state cannot change while the
    // time is compared.
    const float held = slowed.animator->GetCurrentAnimatorStateInfo().normalizedTime;
    world.Advance(0.5f);
    EXPECT_FLOAT_EQ(slowed.animator->GetCurrentAnimatorStateInfo().normalizedTime, held);
}

TEST(Animator, SwappingTheControllerStartsOverWithItsDefaults) {
    Testing::HeadlessWorld world;
    Rig rig;
    rig.animator->SetInteger("IdleIndex", 1);
    rig.animator->SetTrigger("Wave");
    rig.animator->Update(0.1f);
    // This controller shares only the name IdleIndex with the first one, with a default of 7, so
    // neither the 1 set earlier nor the old state can pass for a correct result. It names no
    // defaultState, and its single state is used.
    auto other = AnimatorController::LoadFromJson(R"({"parameters": [{"name": "IdleIndex", "type": "Int", "default": 7}],
        "stateMachine": {"states": [{"name": "Pose", "length": 2}]}})", "Other.controller.json");
    // The swap takes effect at once: the checks below read the new default and state without an
    // Update in between.
    rig.animator->SetRuntimeAnimatorController(other.get());
    EXPECT_EQ(rig.animator->GetInteger("IdleIndex"), 7);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Pose");
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo().length, 2.0f);
    // A controller freed under the animator leaves it inert, not dangling.
    other.reset();
    rig.animator->Update(0.1f);
    EXPECT_EQ(rig.animator->CurrentStateName(), "");
}

TEST(Animator, BoneMapFindsMappedAndNamedBones) {
    Testing::HeadlessWorld world;
    auto* root = GameObject::Create("Character");
    auto* animator = root->AddComponent<Animator>();
    auto* armature = GameObject::Create("Armature", root->GetTransform());
    auto* pelvis = GameObject::Create("pelvis", armature->GetTransform());
    auto* head = GameObject::Create("Head", pelvis->GetTransform());
    GameObject::Create("LeftFoot", pelvis->GetTransform());
    EXPECT_FALSE(animator->IsHuman());
    // The path is relative to the animator's object. It is needed because no object here is called
    // Hips, whereas Head and LeftFoot are found by their own names deeper in the hierarchy. A bone
    // with neither a path nor a matching object gives null.
    animator->SetBonePath(HumanBodyBones::Hips, "Armature/pelvis");
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Hips), pelvis->GetTransform());
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), head->GetTransform());
    EXPECT_NE(animator->GetBoneTransform(HumanBodyBones::LeftFoot), nullptr);
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::RightFoot), nullptr);
    EXPECT_TRUE(animator->IsHuman());
    // Head was already looked up once, so the second lookup must notice that the object is gone
    // and not return a remembered pointer.
    Object::DestroyImmediate(head);
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), nullptr);
}

// Each broken text must raise a FormatException whose message starts with the file name and a JSON
// path to the fault. Indexes appear as [0], and a key with a slash is quoted, as in
// $.clips['Wave/1'].
TEST(AnimatorController, BrokenFilesNameTheFileAndPlace) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Expected texts are prefixes. Those ending in a colon and a space fix only the place and
    // leave the rest of the wording free.
    const Case cases[] = {
        {"[", "Bad.controller.json: $[0]: not valid JSON: "},
        {R"({"stateMachine": {"states": [{"name": "A", "speed": 1.5e+9999}]}})", "Bad.controller.json: $.stateMachine.states[0].speed: not valid JSON: a number out of range"},
        {R"({"stateMachine": {"states": [{"name": "A", "transitions": [{"to": "B", "conditions": []}]}]}})",
         "Bad.controller.json: $.stateMachine.states[0].transitions[0].to: no state or state machine \"B\""},
        {R"({"stateMachine": {"states": [{"name": "A", "transitions": [{"to": "A"}]}]}})",
         "Bad.controller.json: $.stateMachine.states[0].transitions[0]: a transition needs conditions or an exit time"},
        {R"({"parameters": [{"name": "N", "type": "Int"}], "stateMachine": {"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "N", "mode": "If"}]}]}]}})",
         "Bad.controller.json: $.stateMachine.states[0].transitions[0].conditions[0].mode: "},
        {R"({"parameters": [{"name": "T", "type": "Trigger"}, {"name": "T", "type": "Bool"}], "stateMachine": {"states": [{"name": "A"}]}})",
         "Bad.controller.json: $.parameters[1].name: duplicate parameter \"T\""},
        {R"({"stateMachine": {"states": [{"name": "A", "length": 0}]}})", "Bad.controller.json: $.stateMachine.states[0].length: "},
        {R"({"stateMachine": {"states": [{"name": "A", "behaviours": [{"type": "NoSuchBehaviour"}]}]}})",
         "Bad.controller.json: $.stateMachine.states[0].behaviours[0].type: unknown state behaviour type \"NoSuchBehaviour\""},
        {R"({"stateMachine": {"states": [{"name": "A", "clip": "Missing"}]}})", "Bad.controller.json: $.stateMachine.states[0].clip: no clip \"Missing\""},
        {R"({"stateMachine": {"states": []}})", "Bad.controller.json: $.stateMachine: a state machine needs at least one state"},
        {R"({"stateMachine": {"states": [{"name": "A", "transitions": [{"to": "Exit", "hasExitTime": true}]}]}})",
         "Bad.controller.json: $.stateMachine.states[0].transitions[0].to: the root state machine has no exit"},
        {R"({"clips": {"Wave/1": {"lenght": 1}}, "stateMachine": {"states": [{"name": "A"}]}})", "Bad.controller.json: $.clips['Wave/1'].lenght: unknown field \"lenght\""},
    };
    for (const auto& c : cases) {
        try {
            AnimatorController::LoadFromJson(c.json, "Bad.controller.json");
            // Records the failure and lets the loop go on, so one text accepted by mistake does
            // not hide the results of the others.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const FormatException& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.expected)) << e.what();
        }
    }
}

TEST(AnimatorController, AFaultInStateBehaviourFieldsNamesTheControllerFileAndPath) {
    Testing::HeadlessWorld world;
    auto controller = AnimatorController::LoadFromJson(R"({"stateMachine": {"states": [
        {"name": "A", "behaviours": [{"type": "RecordingBehaviour", "fields": {"_lable": "typo"}}]}]}})",
                                                       "Typo.controller.json");
    auto* animator = GameObject::Create("Body")->AddComponent<Animator>();
    // The misspelt field does not throw to the caller: both loading and attaching return normally,
    // and the fault is found in the world's log as an exception entry with file and path.
    animator->SetRuntimeAnimatorController(controller.get());
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Exception, "Typo.controller.json: $.stateMachine.states[0].behaviours[0].fields._lable: unknown field"));
}

TEST(Animator, EveryTransitionOfAStateInsideASubMachineIsTried) {
    // Idles in a sub-machine, each reaching the others by an index over a short blend: the second
    // transition of a state that is not the machine's default must fire like the first.
    const char* text = R"({
      "parameters": [{"name": "Idle", "type": "Trigger"}, {"name": "Run", "type": "Trigger"}, {"name": "IdleIndex", "type": "Int"}],
      "stateMachine": {
        "defaultState": "Idle",
        "states": [{"name": "Run", "length": 1, "loop": true}],
        "stateMachines": [{"name": "Idle", "defaultState": "Idle0", "states": [
          {"name": "Idle0", "length": 1, "loop": true, "transitions": [
            {"to": "Idle1", "duration": 0.15, "conditions": [{"parameter": "IdleIndex", "mode": "Equals", "threshold": 1}]},
            {"to": "Idle2", "duration": 0.15, "conditions": [{"parameter": "IdleIndex", "mode": "Equals", "threshold": 2}]}]},
          {"name": "Idle1", "length": 1, "loop": true, "transitions": [
            {"to": "Idle0", "duration": 0.15, "conditions": [{"parameter": "IdleIndex", "mode": "Equals", "threshold": 0}]},
            {"to": "Idle2", "duration": 0.15, "conditions": [{"parameter": "IdleIndex", "mode": "Equals", "threshold": 2}]}]},
          {"name": "Idle2", "length": 1, "loop": true, "transitions": [
            {"to": "Idle0", "duration": 0.15, "conditions": [{"parameter": "IdleIndex", "mode": "Equals", "threshold": 0}]},
            {"to": "Idle1", "duration": 0.15, "conditions": [{"parameter": "IdleIndex", "mode": "Equals", "threshold": 1}]}]}]}],
        "anyStateTransitions": [{"to": "Idle", "conditions": [{"parameter": "Idle"}]}, {"to": "Run", "conditions": [{"parameter": "Run"}]}]
      }
    })";
    Testing::HeadlessWorld world;
    auto controller = AnimatorController::LoadFromJson(text, "Idles.controller.json");
    auto* animator = GameObject::Create("Body")->AddComponent<Animator>();
    animator->SetUpdateMode(AnimatorUpdateMode::Manual);
    animator->SetRuntimeAnimatorController(controller.get());
    animator->Update(0.01f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle0");
    struct Step {
        int index;
        const char* expected;
    };
    // The order takes each of the six transitions once: 0 to 1, 1 to 2, 2 to 1, 1 to 0, 0 to 2 and
    // 2 to 0. Half of them are the second in their state's list.
    for (Step s : {Step{1, "Idle1"}, Step{2, "Idle2"}, Step{1, "Idle1"}, Step{0, "Idle0"}, Step{2, "Idle2"}, Step{0, "Idle0"}}) {
        animator->SetInteger("IdleIndex", s.index);
        // Thirty steps of 0.01 s make 0.3 s, twice the 0.15 s blend, so the target has become the
        // current state before it is checked.
        for (int i = 0; i < 30; ++i) animator->Update(0.01f);
        EXPECT_EQ(animator->CurrentStateName(), s.expected) << "index " << s.index;
    }
    // Back into the machine from outside: through its default, then on by the index.
    animator->SetTrigger("Run");
    animator->Update(0.01f);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    // Set before re-entry, so the machine starts in its default Idle0 and then finds the index
    // already asking for Idle1. The 0.3 s that follow cover both the entry and the blend.
    animator->SetInteger("IdleIndex", 1);
    animator->SetTrigger("Idle");
    for (int i = 0; i < 30; ++i) animator->Update(0.01f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle1");
    animator->SetInteger("IdleIndex", 2);
    for (int i = 0; i < 30; ++i) animator->Update(0.01f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle2");
}
