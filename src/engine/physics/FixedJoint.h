#pragma once
// FixedJoint: holds two bodies (or a body and the world) in the pose they had when it was enabled.
#include "engine/physics/Joint.h"

namespace Engine {

/// A joint that allows no relative motion.
class FixedJoint : public Joint {
public:
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                        const btTransform& frameB) const override;
};

}  // namespace Engine
