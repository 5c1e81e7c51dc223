/*
 * Turns animator callbacks into a single Send() per visit, with flags that entry resets and DoSend
 * settles. Entry sends at once or sets the countdown that updates run down; state and
 * state-machine exits share ApplyExitRule.
 */
#include "util/AnimationStateEventSender.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace NimbusTools {

void AnimationStateEventSender::Fields(Engine::FieldVisitor& v) {
    StateMachineBehaviour::Fields(v);
    v("_mode", _mode);
    v("_delay", _delay);
}

void AnimationStateEventSender::OnStateEnter(Engine::Animator&, const Engine::AnimatorStateInfo& state, int) {
    // Repeated entries are ignored until DoSend clears the flag, so they do not restart the
    // countdown.
    if (_isEnterTriggered) return;
    _isEnterTriggered = true;
    _isExitTriggered = false;
    _done = false;
    // For a state of length 2, a delay of 3 waits 2, -0.5 waits 1.5, and -3 waits 0, which sends
    // on the next update.
    if (_delay > 0)
        _time = std::min(_delay, state.length);
    else if (_delay < 0)
        _time = std::max(state.length + _delay, 0.0f);
    else
        _time = 0;
    if (_mode == Mode::OnEnter || (_mode == Mode::AfterDelay && _delay == 0)) DoSend();
}

void AnimationStateEventSender::OnStateUpdate(Engine::Animator&, const Engine::AnimatorStateInfo&, int) {
    if (_mode != Mode::AfterDelay || _done) return;
    _time -= Engine::Time::UnscaledDeltaTime();
    if (_time <= 0) DoSend();
}

void AnimationStateEventSender::OnStateExit(Engine::Animator&, const Engine::AnimatorStateInfo&, int) { ApplyExitRule(); }

void AnimationStateEventSender::OnStateMachineEnter(Engine::Animator&, int) { _isSubState = true; }

void AnimationStateEventSender::OnStateMachineExit(Engine::Animator&, int) {
    _isSubState = false;
    ApplyExitRule();
}

void AnimationStateEventSender::ApplyExitRule() {
    // Inside a sub-state machine the exit of a single state is held back; OnStateMachineExit
    // clears _isSubState first and then sends.
    if (_mode == Mode::OnExit && !_done && !_isExitTriggered && !_isSubState) {
        _isExitTriggered = true;
        DoSend();
    }
}

void AnimationStateEventSender::ForceSend() { DoSend(); }

void AnimationStateEventSender::DoSend() {
    _isEnterTriggered = false;
    // Also keeps OnExit mode from sending again after a ForceSend in the same visit.
    _done = true;
    Send();
}

}  // namespace NimbusTools
