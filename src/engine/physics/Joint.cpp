/*
 * Implements the joint base and its three kinds. The base measures a rest pose and joins the
 * physics world on enable, and leaves it on disable. Setters store a value, measure the rest pose
 * again where it depends on that value, and raise a dirty flag. Limits and motor settings reach
 * Bullet in CreateConstraint, where each kind turns two frames into its own constraint.
 */
#include "engine/physics/Joint.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace Engine {

ENGINE_COMPONENT(CharacterJoint)
ENGINE_COMPONENT(HingeJoint)
ENGINE_COMPONENT(FixedJoint)

using detail::PhysicsWorld;

// ---- Joint ----

Joint::Joint() : _state(std::make_unique<detail::JointState>()) { _state->owner = this; }

Joint::~Joint() {
    if (_state->registered)
        if (auto* w = PhysicsWorld::Existing()) w->Remove(*this);
}

Rigidbody* Joint::GetRigidbody() const { return GetComponent<Rigidbody>(); }

void Joint::SetConnectedBody(Rigidbody* body) {
    _connectedBody.Reset(body);
    // The rest pose is relative to the connected body, so a new body needs a new measurement. An
    // inactive joint leaves this to OnEnable.
    if (IsActiveAndEnabled()) CaptureRestPose();
    MarkChanged();
}

void Joint::SetAnchor(const Vector3& anchor) {
    _anchor = anchor;
    // A connected anchor set by hand stays put. In automatic mode this also takes the current
    // relative rotation as the new rest rotation, not just the anchor.
    if (_autoConfigureConnectedAnchor && IsActiveAndEnabled()) CaptureRestPose();
    MarkChanged();
}

void Joint::SetAxis(const Vector3& axis) {
    _axis = axis;
    MarkChanged();
}

void Joint::SetConnectedAnchor(const Vector3& anchor) {
    _connectedAnchor = anchor;
    MarkChanged();
}

void Joint::SetAutoConfigureConnectedAnchor(bool automatic) {
    if (_autoConfigureConnectedAnchor == automatic) return;
    _autoConfigureConnectedAnchor = automatic;
    // Turning it off keeps the anchor computed so far, so the joint does not change.
    if (automatic && IsActiveAndEnabled()) {
        CaptureRestPose();
        MarkChanged();
    }
}

void Joint::SetEnableCollision(bool enable) {
    _enableCollision = enable;
    MarkChanged();
}

// Records how the two sides are placed right now. With automatic anchors it also expresses this
// joint's anchor in the connected body's space: an anchor at world (0, 2, 0) and an unrotated,
// unscaled body at (0, 3, 0) give (0, -1, 0).
void Joint::CaptureRestPose() {
    Transform* ta = GetTransform();
    if (!ta) return;
    Vector3 anchorWorld = ta->TransformPoint(_anchor);
    if (Rigidbody* b = ConnectedBody()) {
        Transform* tb = b->GetTransform();
        // The connected body's rotation as seen from this object; normalizing removes rounding
        // error from the product.
        _restRelative = glm::normalize(glm::inverse(ta->Rotation()) * tb->Rotation());
        if (_autoConfigureConnectedAnchor) _connectedAnchor = tb->InverseTransformPoint(anchorWorld);
    } else {
        // With no connected body the world takes its place: this is the object's own world
        // rotation and the anchor is a world point. Readers of these values must know which case
        // applies.
        _restRelative = ta->Rotation();
        if (_autoConfigureConnectedAnchor) _connectedAnchor = anchorWorld;
    }
}

// Only raises the flag; no setter touches the live constraint itself.
void Joint::MarkChanged() { _state->dirty = true; }

void Joint::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("_connectedBody", _connectedBody);
    v("_anchor", _anchor);
    v("_axis", _axis);
    v("_autoConfigureConnectedAnchor", _autoConfigureConnectedAnchor);
    v("_connectedAnchor", _connectedAnchor);
    v("_enableCollision", _enableCollision);
}

void Joint::OnEnable() {
    // Measured on every enable, so a joint enabled again in a bent pose takes that pose as its
    // rest. It comes before Add so the world receives a joint with a current rest pose.
    CaptureRestPose();
    _state->dirty = true;
    PhysicsWorld::Get().Add(*this);
}

void Joint::OnDisable() {
    if (auto* w = PhysicsWorld::Existing()) w->Remove(*this);
}

// ---- CharacterJoint ----

void CharacterJoint::SetSwingAxis(const Vector3& axis) {
    _swingAxis = axis;
    MarkChanged();
}
void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& l) {
    _lowTwistLimit = l;
    MarkChanged();
}
void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& l) {
    _highTwistLimit = l;
    MarkChanged();
}
void CharacterJoint::SetSwing1Limit(const SoftJointLimit& l) {
    _swing1Limit = l;
    MarkChanged();
}
void CharacterJoint::SetSwing2Limit(const SoftJointLimit& l) {
    _swing2Limit = l;
    MarkChanged();
}

void CharacterJoint::Fields(FieldVisitor& v) {
    Joint::Fields(v);
    v("_swingAxis", _swingAxis);
    v("_lowTwistLimit", _lowTwistLimit);
    v("_highTwistLimit", _highTwistLimit);
    v("_swing1Limit", _swing1Limit);
    v("_swing2Limit", _swing2Limit);
}

std::unique_ptr<btTypedConstraint> CharacterJoint::CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                                    const btTransform& frameB) const {
    constexpr float minSpan = 0.01f;
    float low = _lowTwistLimit.limit, high = _highTwistLimit.limit;
    // Limits given in reverse order would make the span negative.
    if (low > high) std::swap(low, high);
    // The cone-twist constraint has a symmetric twist range: turn frame A so it sits in the middle.
    float centre = (low + high) * 0.5f * Mathf::Deg2Rad;
    // Half the range: limits of -20 and 70 give a centre of 25 degrees and a twist of 45 either
    // way. Equal limits still leave 0.01 radians.
    float twist = std::max((high - low) * 0.5f * Mathf::Deg2Rad, minSpan);
    btTransform shiftedA = frameA * btTransform(btQuaternion(btVector3(1, 0, 0), centre));
    auto c = std::make_unique<btConeTwistConstraint>(a, b, shiftedA, frameB);
    // Bullet's first swing span turns about the frame's z axis, the second about its y axis.
    float aboutZ = std::max(std::fabs(_swing2Limit.limit) * Mathf::Deg2Rad, minSpan);
    // The sign is dropped, as the swing is symmetric; 40 degrees becomes about 0.698 radians.
    float aboutY = std::max(std::fabs(_swing1Limit.limit) * Mathf::Deg2Rad, minSpan);
    // Bullet takes the two swing spans first, then twist, then its softness, bias and relaxation
    // factors.
    c->setLimit(aboutZ, aboutY, twist, 0.9f, 0.3f, 1.0f);
    return c;
}

// ---- HingeJoint ----

void HingeJoint::SetUseLimits(bool use) {
    _useLimits = use;
    MarkChanged();
}
void HingeJoint::SetLimits(const JointLimits& limits) {
    _limits = limits;
    MarkChanged();
}
void HingeJoint::SetUseMotor(bool use) {
    _useMotor = use;
    MarkChanged();
}
void HingeJoint::SetMotor(const JointMotor& motor) {
    _motor = motor;
    MarkChanged();
}

float HingeJoint::Angle() const {
    // The cast holds because this class creates only hinge constraints.
    auto* hinge = static_cast<btHingeConstraint*>(State().constraint.get());
    return hinge ? hinge->getHingeAngle() * Mathf::Rad2Deg : 0.0f;
}

void HingeJoint::Fields(FieldVisitor& v) {
    Joint::Fields(v);
    v("_useLimits", _useLimits);
    v("_limits", _limits);
    v("_useMotor", _useMotor);
    v("_motor", _motor);
}

std::unique_ptr<btTypedConstraint> HingeJoint::CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                                const btTransform& frameB) const {
    // Bullet hinges turn about the frame's z axis; ours about x.
    btTransform zToX(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    // Multiplying on the right turns each frame about its own axes, taking its z axis onto the old
    // x. Both frames get the same turn, so the angle between them is unchanged.
    auto h = std::make_unique<btHingeConstraint>(a, b, frameA * zToX, frameB * zToX, false);
    if (_useLimits) {
        float lo = _limits.min * Mathf::Deg2Rad, hi = _limits.max * Mathf::Deg2Rad;
        // A minimum of 30 with a maximum of -30 is read as -30 to 30.
        if (lo > hi) std::swap(lo, hi);
        h->setLimit(lo, hi, 0.9f, 0.3f, 1.0f);
    }
    // Bullet wants the largest impulse per step, so force is multiplied by the step time: 100 at
    // 0.02 s gives 2. The step time is read here, once per constraint. A negative force counts as
    // zero.
    if (_useMotor) h->enableAngularMotor(true, _motor.targetVelocity * Mathf::Deg2Rad, std::max(_motor.force, 0.0f) * Time::FixedDeltaTime());
    return h;
}

// ---- FixedJoint ----

std::unique_ptr<btTypedConstraint> FixedJoint::CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                                const btTransform& frameB) const {
    // The two frames alone define the held pose; there are no limits to set.
    return std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
}

}  // namespace Engine
