/*
 * Ties a behaviour to the frame lists and the routine scheduler: it joins the lists when it starts
 * running, and leaves them and loses its routines when it stops or is destroyed.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/BehaviourRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

Behaviour::Behaviour() = default;
Behaviour::~Behaviour() {
    // Keeps a freed pointer out of the runner's list; Remove returns early if runnerIndex is
    // already -1.
    BehaviourRunner::Remove(this);
    RoutineScheduler::StopAll(this);
}

void Behaviour::OnRunningChanged(bool running) {
    if (running) {
        BehaviourRunner::Add(this);
    } else {
        BehaviourRunner::Remove(this);
        RoutineScheduler::StopAll(this);
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // Routines are ended when running stops, so one started after that point would miss its stop.
    if (!IsActiveAndEnabled()) {
        Debug::LogError("A routine was not started: '" + (GetGameObject() ? GetGameObject()->Name() : std::string()) +
                        "' is inactive or the behaviour is disabled.");
        return {};
    }
    return RoutineScheduler::Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { RoutineScheduler::Stop(handle); }
void Behaviour::StopAllRoutines() { RoutineScheduler::StopAll(this); }

}  // namespace Engine
