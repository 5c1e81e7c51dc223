// Physics world: joints built as Bullet constraints.
#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelVehicle.h"
#include "engine/physics/detail/PhysicsWorldParts.h"

namespace Engine::detail {
namespace {

// Builds an orthonormal, right-handed frame whose columns are x along the axis, y from the
// secondary direction, and z = x cross y. The secondary loses its part along x first, so axis
// (1,0,0) with secondary (1,1,0) gives y = (0,1,0). A near-zero axis falls back to (1,0,0).
btMatrix3x3 JointBasis(const Vector3& axis, const Vector3& secondary) {
    Vector3 x = VectorMath::SafeNormalize(axis);
    if (glm::length(x) < 0.5f) x = {1, 0, 0};
    Vector3 y = secondary - x * glm::dot(secondary, x);
    // A secondary that is zero or parallel to x leaves nothing to normalize. World up replaces it,
    // or forward when x itself is nearly vertical.
    if (glm::length(y) < 1e-4f) {
        y = std::fabs(x.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
        y = y - x * glm::dot(y, x);
    }
    y = glm::normalize(y);
    Vector3 z = glm::cross(x, y);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Joints

void PhysicsWorld::DropJoint(Joint& j) {
    auto& s = j.State();
    if (!s.constraint) return;
    // The world holds a raw pointer, so the constraint leaves it before reset() frees it.
    _world->removeConstraint(s.constraint.get());
    s.constraint.reset();
    s.builtA = s.builtB = nullptr;
}

// Compares with the bodies the constraint was built on, not the joint's current ones: those are
// the ones Bullet still refers to.
void PhysicsWorld::DropJointsOf(const Rigidbody& b) {
    for (Joint* j : _joints) {
        auto& s = j->State();
        if (s.constraint && (s.builtA == &b || s.builtB == &b)) DropJoint(*j);
    }
}

// Called from SyncJoints once both ends are in the world, so the first body and its Bullet object
// are used unchecked.
void PhysicsWorld::BuildJoint(Joint& j) {
    auto& s = j.State();
    Rigidbody* a = j.GetRigidbody();
    Rigidbody* b = j.ConnectedBody();
    btRigidBody& bodyA = *a->State().body;
    Transform* ta = a->GetTransform();
    btMatrix3x3 basis = JointBasis(j.Axis(), j.SecondaryAxis());
    Quaternion rotA = ta->Rotation();
    btTransform worldFrame(btMatrix3x3(ToBt(rotA)) * basis, ToBt(ta->TransformPoint(j.Anchor())));
    btTransform frameA = bodyA.getWorldTransform().inverse() * worldFrame;
    btTransform frameB;
    btRigidBody* bodyB = nullptr;
    if (b) {
        bodyB = b->State().body.get();
        Transform* tb = b->GetTransform();
        // Bullet measures frames from the centre of mass: anchor 1 at scale 2 with centre of mass
        // 0.5 becomes 1.5.
        Vector3 localAnchor = j.ConnectedAnchor() * AbsScale(tb) - b->State().com;
        // The two frames line up when inverse(rotation A) * rotation B equals the rest rotation,
        // whatever the pose is at build time.
        frameB = btTransform(btMatrix3x3(ToBt(glm::inverse(j.RestRelativeRotation()))) * basis, ToBt(localAnchor));
    } else {
        frameB = btTransform(btMatrix3x3(ToBt(j.RestRelativeRotation())) * basis, ToBt(j.ConnectedAnchor()));
    }
    s.constraint = j.CreateConstraint(bodyA, bodyB ? *bodyB : btTypedConstraint::getFixedBody(), frameA, frameB);
    // The joint stays without a constraint, so the next SyncJoints tries again.
    if (!s.constraint) return;
    _world->addConstraint(s.constraint.get(), !j.EnableCollision());
    s.builtA = a;
    s.builtB = b;
    // RebuildBody raises this version whenever it may have moved the centre of mass, which would
    // make the frames above wrong.
    s.versionA = a->State().buildVersion;
    s.versionB = b ? b->State().buildVersion : 0;
    s.dirty = false;
    bodyA.activate(true);
    if (bodyB) bodyB->activate(true);
}

void PhysicsWorld::SyncJoints() {
    for (Joint* j : _joints) {
        auto& s = j->State();
        Rigidbody* a = j->GetRigidbody();
        Rigidbody* b = j->ConnectedBody();
        bool aLive = a && a->State().registered && a->State().entry.inWorld;
        bool bLive = b ? (b->State().registered && b->State().entry.inWorld) : true;
        bool desired = aLive && bLive && b != a && !j->ConnectedBodyMissing() && j->IsActiveAndEnabled();
        if (!a && !s.warnedNoBody) {
            s.warnedNoBody = true;
            Debug::LogWarning(std::string(j->TypeName()) + " on '" + j->GetGameObject()->Name() + "' needs a Rigidbody on the same object.");
        }
        if (s.constraint) {
            // `!desired` must come first: past it, `a` is known to be non-null.
            bool stale = !desired || s.dirty || s.builtA != a || s.builtB != b || s.versionA != a->State().buildVersion ||
                         (b && s.versionB != b->State().buildVersion);
            if (stale) DropJoint(*j);
        }
        if (desired && !s.constraint) BuildJoint(*j);
    }
}

}  // namespace Engine::detail
