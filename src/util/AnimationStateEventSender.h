#pragma once
// AnimationStateEventSender: the base of animator-state behaviours that fire one event per visit
// of their state — on entering it, on leaving it, or a while after entering. Subclasses say what
// the event does in Send(); ForceSend() fires it regardless of the mode.
//
// The countdown of AfterDelay runs on unscaled frame time: a positive delay is capped at the
// state's length, a negative one counts back from the state's end.
#include "engine/anim/StateMachineBehaviour.h"

namespace NimbusTools {

/// Fires Send() once per visit of its animator state.
class AnimationStateEventSender : public Engine::StateMachineBehaviour {
public:
    enum class Mode : int { OnEnter = 0, OnExit = 1, AfterDelay = 2 };
    ENGINE_NESTED_ENUM(Mode, OnEnter, OnExit, AfterDelay)

    void Fields(Engine::FieldVisitor& v) override;

    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateUpdate(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateMachineEnter(Engine::Animator& animator, int stateMachinePathHash) override;
    void OnStateMachineExit(Engine::Animator& animator, int stateMachinePathHash) override;

    /// Sends now, whatever the mode and flags.
    void ForceSend();

    Mode GetMode() const { return _mode; }
    void SetMode(Mode mode) { _mode = mode; }
    float Delay() const { return _delay; }
    void SetDelay(float seconds) { _delay = seconds; }
    bool IsDone() const { return _done; }

protected:
    /// What the event does.
    virtual void Send() = 0;

private:
    void DoSend();
    void ApplyExitRule();

    Mode _mode = Mode::OnEnter;
    float _delay = 0;
    float _time = 0;
    bool _done = false;
    bool _isSubState = false;
    bool _isEnterTriggered = false;
    bool _isExitTriggered = false;
};

}  // namespace NimbusTools
