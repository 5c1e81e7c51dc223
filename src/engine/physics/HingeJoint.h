#pragma once
// HingeJoint: turns about `axis` through the anchor only, optionally between angle limits and
// optionally driven by a motor.
#include "engine/physics/Joint.h"

namespace Engine {

/// A one-axis hinge.
class HingeJoint : public Joint {
public:
    bool UseLimits() const { return _useLimits; }
    void SetUseLimits(bool use);
    const JointLimits& Limits() const { return _limits; }
    void SetLimits(const JointLimits& limits);
    bool UseMotor() const { return _useMotor; }
    void SetUseMotor(bool use);
    const JointMotor& Motor() const { return _motor; }
    void SetMotor(const JointMotor& motor);
    /// Current angle from the rest pose, in degrees (0 while the joint is not live).
    float Angle() const;

    void Fields(FieldVisitor& v) override;
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                        const btTransform& frameB) const override;

private:
    bool _useLimits = false;
    JointLimits _limits;
    bool _useMotor = false;
    JointMotor _motor;
};

}  // namespace Engine
