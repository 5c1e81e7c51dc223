#pragma once
// StateMachineBehaviour: code attached to a state or a sub-state machine of a controller. Each
// animator that uses the controller gets its own instances, made by type name from the controller
// file ("behaviours": [{"type": "MyBehaviour", "fields": {...}}]); register a behaviour type with
// ENGINE_ASSET(MyBehaviour).
//
// A behaviour on a state hears that state's enter, update and exit. A behaviour on a sub-state
// machine hears enter, update and exit of every state inside it, plus OnStateMachineEnter and
// OnStateMachineExit when the active state moves into or out of the machine.
#include "engine/core/Asset.h"

namespace Engine {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour : public Asset {
public:
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) { (void)animator, (void)state, (void)layerIndex; }
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) { (void)animator, (void)state, (void)layerIndex; }
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) { (void)animator, (void)state, (void)layerIndex; }
    /// The active state moved into the machine this behaviour is on (`stateMachinePathHash` names it).
    virtual void OnStateMachineEnter(Animator& animator, int stateMachinePathHash) { (void)animator, (void)stateMachinePathHash; }
    /// The active state left the machine this behaviour is on.
    virtual void OnStateMachineExit(Animator& animator, int stateMachinePathHash) { (void)animator, (void)stateMachinePathHash; }
};

}  // namespace Engine
