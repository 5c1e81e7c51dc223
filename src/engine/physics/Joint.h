#pragma once
// Joint: ties the rigid body on this object to a connected body (or to a fixed point in the world
// when none is set). The joint's frame sits at `anchor` in this object's local space with its main
// axis along `axis`. With AutoConfigureConnectedAnchor on (the default) the connected anchor is
// computed when the joint is enabled, so the pose at that moment is the joint's rest pose; turned
// off, the stored connected anchor (in the connected body's local space) is used as it is.
//
// The joint is live while it, its body and the connected body are all active; connected bodies do
// not collide with each other unless EnableCollision is set.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace Engine {

namespace detail {
struct JointState;
class PhysicsWorld;
}  // namespace detail

/// Base of CharacterJoint, HingeJoint and FixedJoint.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    /// The other body; nullptr ties this body to the world.
    Rigidbody* ConnectedBody() const { return _connectedBody.Get(); }
    /// True when a connected body was set and has since been destroyed (the joint then stays off).
    bool ConnectedBodyMissing() const { return _connectedBody.IsMissing(); }
    void SetConnectedBody(Rigidbody* body);
    /// The rigid body on this joint's object.
    Rigidbody* GetRigidbody() const;
    /// Joint position in this object's local space.
    const Vector3& Anchor() const { return _anchor; }
    void SetAnchor(const Vector3& anchor);
    /// Main axis in this object's local space (twist axis of a character joint, hinge axis).
    const Vector3& Axis() const { return _axis; }
    void SetAxis(const Vector3& axis);
    /// Joint position in the connected body's local space (world space without a connected body).
    const Vector3& ConnectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(const Vector3& anchor);
    bool AutoConfigureConnectedAnchor() const { return _autoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool automatic);
    bool EnableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool enable);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- engine internals ----
    /// Second axis of the joint frame in local space (the swing axis of a character joint).
    virtual Vector3 SecondaryAxis() const { return Vector3{0, 1, 0}; }
    /// Makes the constraint for frames given in each body's simulation space (x = Axis, y = SecondaryAxis).
    virtual std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                                const btTransform& frameB) const = 0;
    detail::JointState& State() const { return *_state; }
    /// Rest rotation of the connected body relative to this one, taken when the joint was enabled.
    const Quaternion& RestRelativeRotation() const { return _restRelative; }
    /// Recomputes the connected anchor and rest rotation from the current transforms.
    void CaptureRestPose();

protected:
    /// A setting changed: the constraint is rebuilt before the next step.
    void MarkChanged();

private:
    Ref<Rigidbody> _connectedBody;
    Vector3 _anchor{0, 0, 0};
    Vector3 _axis{1, 0, 0};
    Vector3 _connectedAnchor{0, 0, 0};
    bool _autoConfigureConnectedAnchor = true;
    bool _enableCollision = false;
    Quaternion _restRelative{1, 0, 0, 0};
    std::unique_ptr<detail::JointState> _state;
};

/// A joint limit in degrees with an optional bounce.
struct SoftJointLimit {
    float limit = 0.0f;
    float bounciness = 0.0f;
    void Fields(FieldVisitor& v) {
        v("limit", limit);
        v("bounciness", bounciness);
    }
};

/// Lower and upper angle limits of a hinge, in degrees.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
    float bounciness = 0.0f;
    void Fields(FieldVisitor& v) {
        v("min", min);
        v("max", max);
        v("bounciness", bounciness);
    }
};

/// A hinge motor: target speed in degrees per second, with at most `force` newton-metres.
struct JointMotor {
    float targetVelocity = 0.0f;
    float force = 0.0f;
    void Fields(FieldVisitor& v) {
        v("targetVelocity", targetVelocity);
        v("force", force);
    }
};

}  // namespace Engine
