#pragma once
// AnimatorController: the state graph animators run, read from a ".controller.json" file.
//
//   {
//     "parameters": [{"name": "Run", "type": "Trigger"}, {"name": "IdleIndex", "type": "Int", "default": 0}],
//     "clips": {"Wave": {"length": 1, "tracks": [{"path": "Arm", "property": "rotation", "keys": [[0, 0,0,0], [1, 0,90,0]]}]}},
//     "stateMachine": {
//       "name": "Base Layer", "defaultState": "Idle",
//       "states": [{"name": "Idle", "length": 1, "loop": true, "clip": "Wave",
//                   "transitions": [{"to": "Run", "conditions": [{"parameter": "Run", "mode": "If"}]}]}],
//       "stateMachines": [{"name": "Dance", "defaultState": "Dance_1", "states": [...],
//                          "transitions": [...taken when a state inside goes to "Exit"...]}],
//       "anyStateTransitions": [{"to": "Dance", "conditions": [...]}]
//     }
//   }
//
// Transition targets ("to") name a state or sub-state machine of the same machine, a path from the
// root machine ("Dance/Dance_2"), or "Exit" (leave the current sub-state machine). Rotation keys are
// [time, x, y, z] Euler degrees or [time, x, y, z, w] quaternions. Condition modes: If, IfNot
// (triggers, booleans), Greater, Less (numbers), Equals, NotEqual (integers). A transition has
// "hasExitTime" with a normalized "exitTime", a "duration" in seconds, an "offset" into the
// destination (normalized), and for any-state transitions "canTransitionToSelf" (default true).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Asset.h"

namespace Engine {

/// The hash animators use for parameter and state names (CRC-32 of the text, as a signed int).
int AnimatorStringToHash(std::string_view name);

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index into Parameters()
    float threshold = 0;
};

/// Where a transition leads.
struct AnimatorTarget {
    enum class Kind { State, Machine, Exit };
    Kind kind = Kind::State;
    int index = -1;
};

struct AnimatorTransition {
    AnimatorTarget target;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    float offset = 0.0f;
    bool canTransitionToSelf = true;
};

/// A behaviour to make per animator: its type name and its field values, with the file and the
/// JSON path they came from (a fault in them names both).
struct StateBehaviourEntry {
    std::string type;
    nlohmann::ordered_json fields;
    std::string file;
    std::string fieldsPath = "$";
};

struct AnimatorState {
    std::string name;
    /// "Base Layer.Dance.Dance_1".
    std::string fullPath;
    int nameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    std::string tag;
    int machine = 0;
    float length = 1.0f;
    float speed = 1.0f;
    bool loop = false;
    const AnimationClip* clip = nullptr;
    std::vector<AnimatorTransition> transitions;
    std::vector<StateBehaviourEntry> behaviours;
};

struct AnimatorStateMachine {
    std::string name;
    std::string fullPath;
    int fullPathHash = 0;
    int parent = -1;
    AnimatorTarget defaultTarget;
    std::vector<int> states;
    std::vector<int> machines;
    /// Tried in order when the machine is entered; the default target otherwise.
    std::vector<AnimatorTransition> entryTransitions;
    std::vector<AnimatorTransition> anyStateTransitions;
    /// Taken when a state inside goes to "Exit".
    std::vector<AnimatorTransition> exitTransitions;
    std::vector<StateBehaviourEntry> behaviours;
};

class AnimatorController : public Asset {
public:
    AnimatorController();
    ~AnimatorController() override;

    /// Reads a controller file; throws FormatException naming the file and the JSON path at fault.
    static std::unique_ptr<AnimatorController> LoadFromFile(const std::string& path);
    static std::unique_ptr<AnimatorController> LoadFromJson(std::string_view text, const std::string& label);

    const std::vector<AnimatorControllerParameter>& Parameters() const { return _parameters; }
    /// Index of the parameter with this name hash, or -1.
    int FindParameter(int nameHash) const;
    const std::vector<AnimatorState>& States() const { return _states; }
    /// Machine 0 is the root.
    const std::vector<AnimatorStateMachine>& Machines() const { return _machines; }
    /// Index of the state with this full path or short name hash, or -1.
    int FindState(int hash) const;
    const AnimationClip* FindClip(std::string_view name) const;

private:
    std::vector<AnimatorControllerParameter> _parameters;
    std::vector<AnimatorState> _states;
    std::vector<AnimatorStateMachine> _machines;
    std::vector<std::unique_ptr<AnimationClip>> _clips;
    friend struct ControllerReader;
};

}  // namespace Engine
