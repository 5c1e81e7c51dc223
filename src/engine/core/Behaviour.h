#pragma once
// Behaviour: a component with per-frame hooks, contact hooks and routines.
//
// Hook order: Awake (when the object first becomes active, even if the behaviour is disabled),
// OnEnable, Start (before the first FixedUpdate/Update after it was enabled), then every frame
// FixedUpdate (per fixed step), Update, LateUpdate; OnDisable when disabled or deactivated;
// OnDestroy once before it is freed. An exception escaping a hook is logged and the frame goes on.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Engine {

struct Collision;
class Collider;
struct ControllerColliderHit;

class Behaviour : public Component {
public:
    Behaviour();
    ~Behaviour() override;

    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit&) {}

    /// The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

    /// Starts a routine owned by this behaviour; it stops when the behaviour is disabled or destroyed.
    /// Starting on an inactive behaviour logs an error and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    bool HasStarted() const { return _started; }
    void MarkStarted() { _started = true; }
    /// Position in the running list (-1: not running). Owned by BehaviourRunner.
    std::int64_t runnerIndex = -1;

protected:
    void OnRunningChanged(bool running) override;

private:
    bool _started = false;
};

}  // namespace Engine
