#pragma once
// CharacterJoint: the ball-and-socket joint of a ragdoll limb. The bone twists about `axis`
// between the low and high twist limits and swings within an elliptic cone: `swing1` about the
// swing axis, `swing2` about the axis perpendicular to both.
#include "engine/physics/Joint.h"

namespace Engine {

/// A cone-twist joint for ragdolls.
class CharacterJoint : public Joint {
public:
    const Vector3& SwingAxis() const { return _swingAxis; }
    void SetSwingAxis(const Vector3& axis);
    const SoftJointLimit& LowTwistLimit() const { return _lowTwistLimit; }
    void SetLowTwistLimit(const SoftJointLimit& l);
    const SoftJointLimit& HighTwistLimit() const { return _highTwistLimit; }
    void SetHighTwistLimit(const SoftJointLimit& l);
    const SoftJointLimit& Swing1Limit() const { return _swing1Limit; }
    void SetSwing1Limit(const SoftJointLimit& l);
    const SoftJointLimit& Swing2Limit() const { return _swing2Limit; }
    void SetSwing2Limit(const SoftJointLimit& l);

    void Fields(FieldVisitor& v) override;
    Vector3 SecondaryAxis() const override { return _swingAxis; }
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                        const btTransform& frameB) const override;

private:
    Vector3 _swingAxis{0, 1, 0};
    SoftJointLimit _lowTwistLimit{-20.0f, 0.0f};
    SoftJointLimit _highTwistLimit{70.0f, 0.0f};
    SoftJointLimit _swing1Limit{40.0f, 0.0f};
    SoftJointLimit _swing2Limit{40.0f, 0.0f};
};

}  // namespace Engine
