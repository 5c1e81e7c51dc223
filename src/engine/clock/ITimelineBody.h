#pragma once
// ITimelineBody: what a Timeline needs from a rigid body to run it on clock time. The physics layer
// implements it (on its rigid body, or on an adapter registered with Timeline::SetBodyFinder), so
// the clock package never depends on physics.
//
// Everything here is in real (engine) time; the Timeline converts to and from clock time.
#include "engine/core/Math.h"

namespace Engine {

/// A rigid body as a Timeline drives it.
class ITimelineBody {
public:
    virtual ~ITimelineBody() = default;
    /// Linear velocity, world space, units per engine second.
    virtual Vector3 BodyVelocity() const = 0;
    virtual void SetBodyVelocity(const Vector3& velocity) = 0;
    /// Angular velocity, world space, radians per engine second.
    virtual Vector3 BodyAngularVelocity() const = 0;
    virtual void SetBodyAngularVelocity(const Vector3& velocity) = 0;
    /// Whether the physics step applies gravity to the body.
    virtual bool BodyUsesGravity() const = 0;
    virtual void SetBodyUsesGravity(bool useGravity) = 0;
    /// Kinematic bodies are moved by code; the timeline leaves their velocities alone.
    virtual bool BodyIsKinematic() const = 0;
    /// The gravity the physics step applies to this body (units per second squared).
    virtual Vector3 BodyGravity() const = 0;
    /// Sleeping bodies are left asleep rather than woken by the gravity correction.
    virtual bool BodyIsSleeping() const { return false; }
};

}  // namespace Engine
