#pragma once
// Timeline: an object's view of its global clock. It gives the object's scaled frame and fixed
// time steps, runs the object's rigid bodies on clock time and tells an animator the clock's scale.
//
// Scaled rigid body: velocities are read and written in clock time (GetRigidbody()). Whenever the
// clock's scale changes the bodies' real velocities are rescaled, and each fixed step the gravity
// the physics step applies is corrected so bodies fall as if time ran at the clock's scale (gravity
// times scale squared in real time) — the physics step itself stays fixed. At scale 0 the bodies
// stop and their clock-time velocities are kept until the clock runs again.
#include <functional>
#include <string>
#include <vector>

#include "engine/clock/GlobalClock.h"
#include "engine/clock/ITimelineBody.h"
#include "engine/core/Behaviour.h"

namespace Engine {

class Timeline;

/// A rigid body seen in a timeline's time: what `time.rigidbody` gives gameplay code.
class TimelineRigidbody {
public:
    /// Velocity in clock time (units per clock second).
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    /// Angular velocity in clock time (radians per clock second).
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);
    /// Whether the body falls (on clock time).
    bool UseGravity() const;
    void SetUseGravity(bool useGravity);
    /// Kinematic bodies are read and written as they are, without scaling.
    bool IsKinematic() const;
    /// The body behind the view.
    ITimelineBody* Body() const;

private:
    friend class Timeline;
    explicit TimelineRigidbody(Timeline* timeline) : _timeline(timeline) {}
    Timeline* _timeline;
};

/// Per-object time of the clock package: scaled time steps, scaled rigid bodies, animator speed.
class Timeline : public Behaviour {
public:
    Timeline();
    ~Timeline() override;

    /// The name of the global clock this timeline follows ("Gameplay" unless set).
    const std::string& GlobalClockKey() const { return _globalClock; }
    void SetGlobalClockKey(std::string key);
    /// The global clock (made on first use); nullptr only for an empty key.
    GlobalClock* Clock() const;
    /// The clock's time scale (1 without a clock).
    float TimeScale() const;
    /// The engine's frame time times the clock's scale (the fixed step inside FixedUpdate).
    float DeltaTime() const;
    /// The engine's fixed step times the clock's scale.
    float FixedDeltaTime() const;

    /// The object's own rigid body in clock time, or nullptr when it has none.
    TimelineRigidbody* GetRigidbody();
    /// Also runs `body` on this timeline (ragdoll bones, say); `owner` is the object whose
    /// destruction drops it (by default the body itself, which must then be an engine object).
    void AttachBody(ITimelineBody* body, Object* owner = nullptr);
    /// Stops running `body` on this timeline (its velocities stay as they are).
    void DetachBody(ITimelineBody* body);
    /// Looks for the object's own rigid body again (after one was added or removed).
    void CacheComponents();

    /// Called with the clock's scale now and whenever it changes, for things that follow the scale
    /// without reading the timeline themselves (an Animator beside a Timeline reads it directly).
    void SetAnimatorSpeedHook(std::function<void(float)> hook);

    /// How timelines find an object's rigid body when it does not implement ITimelineBody itself
    /// (the physics layer may register an adapter finder). Without one, the first component that
    /// implements ITimelineBody is used.
    static void SetBodyFinder(std::function<ITimelineBody*(GameObject&)> finder);

    /// Brings the bodies and the animator up to the clock's current scale (done every step and on
    /// every rigid-body access; call it to force).
    void Sync();

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    friend class TimelineRigidbody;
    struct BodyState {
        ITimelineBody* body = nullptr;
        Ref<Object> owner;
        Vector3 pausedVelocity{0};
        Vector3 pausedAngularVelocity{0};
        bool own = false;
    };
    BodyState* Primary();
    /// Whether a search could find something new: the object's components or the finder changed.
    bool SearchIsStale() const;
    void DropDeadBodies();
    void Rescale(BodyState& state, float from, float to);

    std::string _globalClock{"Gameplay"};
    mutable Ref<GlobalClock> _clock;
    std::vector<BodyState> _bodies;
    bool _searched = false;
    /// What the last search saw: the object's components and the finder (see SearchIsStale).
    std::uint64_t _searchedComponents = 0, _searchedFinder = 0;
    bool _synced = false;
    float _appliedScale = 1.0f;
    std::function<void(float)> _animatorHook;
    TimelineRigidbody _rigidbody{this};
};

}  // namespace Engine
