#pragma once
// Animator: runs an AnimatorController on its object. Contents:
//   - parameters: SetTrigger / ResetTrigger / SetBool / SetInteger / SetFloat and their getters, by
//     name or by StringToHash(name);
//   - the current state (GetCurrentAnimatorStateInfo, IsInTransition), speed, controller swaps;
//   - clock time: with a Timeline on the same object the animator plays at its own speed times
//     the timeline's clock scale, so slow motion slows it too (read at every update);
//   - updates: every frame in the engine's animation phase (scaled or unscaled time), or only
//     through Update(dt) when the update mode is Manual;
//   - the bone map: GetBoneTransform(HumanBodyBones) for ragdolls and their blends.
//
// One transition is taken per update: any-state transitions first, then the current state's, each
// in file order. A trigger is consumed by the transition it fires, so it fires exactly once; a
// trigger that no transition uses stays set until ResetTrigger.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Behaviour.h"

namespace Engine {

/// The humanoid bones a rig can map (numbering as game code written for such engines expects).
enum class HumanBodyBones {
    Hips = 0,
    LeftUpperLeg = 1,
    RightUpperLeg = 2,
    LeftLowerLeg = 3,
    RightLowerLeg = 4,
    LeftFoot = 5,
    RightFoot = 6,
    Spine = 7,
    Chest = 8,
    Neck = 9,
    Head = 10,
    LeftShoulder = 11,
    RightShoulder = 12,
    LeftUpperArm = 13,
    RightUpperArm = 14,
    LeftLowerArm = 15,
    RightLowerArm = 16,
    LeftHand = 17,
    RightHand = 18,
    LastBone = 19,
};
ENGINE_ENUM(HumanBodyBones, Hips, LeftUpperLeg, RightUpperLeg, LeftLowerLeg, RightLowerLeg, LeftFoot, RightFoot, Spine, Chest, Neck, Head,
            LeftShoulder, RightShoulder, LeftUpperArm, RightUpperArm, LeftLowerArm, RightLowerArm, LeftHand, RightHand, LastBone)

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1, Manual = 2 };
ENGINE_ENUM(AnimatorUpdateMode, Normal, UnscaledTime, Manual)

/// A view of the state an animator is in.
struct AnimatorStateInfo {
    int fullPathHash = 0;
    int shortNameHash = 0;
    int tagHash = 0;
    /// Whole loops plus the fraction of the current one.
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;
    bool loop = false;
    /// True for the state's short name or its full path ("Base Layer.Dance.Dance_1").
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    /// The hash parameters and states are looked up by.
    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    AnimatorController* RuntimeAnimatorController() const { return _controller.Get(); }
    /// Swaps the controller: parameters go back to their defaults and the new default state starts.
    void SetRuntimeAnimatorController(AnimatorController* controller);

    float Speed() const { return _speed; }
    /// Playback speed; negative values count as 0.
    void SetSpeed(float speed);
    AnimatorUpdateMode UpdateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }
    bool KeepAnimatorStateOnDisable() const { return _keepAnimatorStateOnDisable; }
    void SetKeepAnimatorStateOnDisable(bool keep) { _keepAnimatorStateOnDisable = keep; }

    // ---- parameters (unknown names are warned about once per name and ignored) ----
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    /// True when the controller has a parameter with this name hash.
    bool HasParameter(int id) const;

    // ---- state ----
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex = 0) const;
    /// The destination while a transition with a duration runs (the current state otherwise).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex = 0) const;
    bool IsInTransition(int layerIndex = 0) const;
    /// Short name of the current state ("" without a controller).
    std::string CurrentStateName() const;
    /// Full path of the current state ("Base Layer.Idle").
    std::string CurrentStatePath() const;
    /// Jumps to a state (by short name or full path) at a normalized time, without a transition.
    /// Returns false when the controller has no such state.
    bool Play(std::string_view stateName, float normalizedTime = 0);

    /// Advances the state machine by `deltaTime` seconds (times the speed and the Timeline's clock
    /// scale) and writes the pose.
    /// Animators in Manual mode advance only through this; it works on a disabled animator too.
    void Update(float deltaTime);

    /// This animator's behaviour instances of type T (on states and machines).
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (auto& list : _behaviours)
            for (auto& b : list)
                if (auto* p = dynamic_cast<T*>(b.get())) out.push_back(p);
        return out;
    }

    // ---- bone map ----
    /// The transform mapped to a humanoid bone, or nullptr. The map comes from `_humanBones`
    /// (bone -> path below the animator), else from a descendant named after the bone.
    Transform* GetBoneTransform(HumanBodyBones bone) const;
    /// Maps a bone to a path below the animator's object.
    void SetBonePath(HumanBodyBones bone, std::string path);
    /// True when the hips can be found.
    bool IsHuman() const { return GetBoneTransform(HumanBodyBones::Hips) != nullptr; }

    void Fields(FieldVisitor& v) override;
    void OnFieldsLoaded() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The animators that update themselves every frame (the animation module drives them).
    static const std::vector<Animator*>& ActiveAnimators();

private:
    struct ParameterValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        int state = -1;
        float time = 0;  // seconds into the state (before its speed)
        float previousNormalized = 0;
    };
    void Initialize();
    void EnsureInitialized();
    int ParameterIndex(int id, std::string_view nameForWarning) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t) const;
    void Consume(const AnimatorTransition& t);
    bool TryTransitions();
    /// The state a target leads to (following machine defaults, entry and exit transitions);
    /// -1 when there is none.
    int ResolveTarget(const AnimatorTarget& target, int depth = 0) const;
    int ResolveMachineEntry(int machine, int depth) const;
    void StartTransition(int destination, float duration, float offset);
    void SwitchTo(int destination, float offset);
    void CallEnter(int state);
    void CallExit(int state);
    void CallUpdate(int state);
    void MachinesBetween(int fromState, int toState, std::vector<int>& left, std::vector<int>& entered) const;
    AnimatorStateInfo InfoOf(const Playing& p) const;
    float Normalized(const Playing& p) const;
    void WritePose();
    std::vector<StateMachineBehaviour*> BehavioursFor(int state) const;
    void WarnUnknown(std::string_view name) const;

    Ref<AnimatorController> _controller;
    float _speed = 1.0f;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    bool _keepAnimatorStateOnDisable = false;
    std::map<HumanBodyBones, std::string> _humanBones;

    const AnimatorController* _initializedFor = nullptr;
    std::vector<ParameterValue> _values;
    Playing _current;
    Playing _next;
    float _transitionElapsed = 0;
    float _transitionDuration = 0;
    bool _inTransition = false;
    bool _entered = false;
    /// Behaviour instances: states first (by index), then machines (state count + machine index).
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> _behaviours;
    mutable std::map<HumanBodyBones, Ref<Transform>> _boneCache;
    mutable std::vector<std::string> _warned;
    std::map<std::string, Ref<Transform>> _bindings;
    /// The poses of the last frame, sampled into again (an animator that plays allocates nothing).
    AnimationPose _pose, _nextPose;
};

}  // namespace Engine
