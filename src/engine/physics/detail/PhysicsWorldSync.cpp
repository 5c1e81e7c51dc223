// Physics world: components and transforms brought over to Bullet before a step.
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

// The tolerance is relative to the built scale b once a component exceeds 1, and absolute below
// that. A built scale of 100 tolerates a drift of 0.001, while 0.5 tolerates 0.00001, so rounding
// in the transform chain does not force a shape rebuild.
bool ScaleDiffers(const Vector3& a, const Vector3& b) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-5f * std::max(1.0f, std::fabs(b[i]))) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sync: components and transforms -> Bullet

void PhysicsWorld::SyncBodyPose(Rigidbody& rb) {
    auto& bs = rb.State();
    Transform* t = rb.GetTransform();
    std::uint64_t v = t->Version();
    // The version is the change stamp: while the transform is unchanged, Bullet's own pose for the
    // body is left alone.
    if (v == bs.syncedVersion) return;
    bs.syncedVersion = v;
    btTransform pose(ToBt(t->Rotation()), ToBt(t->Position()));
    // Bullet puts a body's origin at its centre of mass, so the offset is applied in local space,
    // after rotation. With the object at (5,0,0) turned 90 degrees about Z and com (0,1,0), the
    // body lands at (4,0,0).
    pose = pose * btTransform(btQuaternion::getIdentity(), ToBt(bs.com));
    btRigidBody& body = *bs.body;
    // A kinematic body follows its transform with the velocity that motion implies (animated bones
    // push what they touch); a jump of metres in one step is a teleport, not a blow.
    bool teleport = !rb.IsKinematic() || !bs.poseInitialized || (pose.getOrigin() - body.getWorldTransform().getOrigin()).length2() > 4.0f;
    body.setWorldTransform(pose);
    // The limit above is a squared distance, so it means 2 metres: a move of 1.5 gives 2.25 and
    // keeps its velocity, 2.5 gives 6.25 and teleports. Bullet derives kinematic velocity from the
    // gap between the interpolation pose and the world pose; setting both closes that gap.
    if (teleport) {
        body.setInterpolationWorldTransform(pose);
        if (!rb.IsKinematic()) body.activate(true);
    }
    bs.poseInitialized = true;
    if (bs.entry.inWorld) _world->updateSingleAabb(&body);
}

void PhysicsWorld::SyncStandalonePose(Collider& c) {
    auto& s = c.State();
    // Returns before the version is stored, so the pose is still pending when the object enters
    // the world.
    if (!s.entry.inWorld) return;
    std::uint64_t v = c.GetTransform()->Version();
    if (v == s.syncedVersion) return;
    s.syncedVersion = v;
    btTransform pose = ColliderPose(c);
    s.object->setWorldTransform(pose);
    s.object->setInterpolationWorldTransform(pose);
    _world->updateSingleAabb(s.object.get());
}

// Works in stages that feed each other: polling raises flags, then attachment, order, leaf shapes,
// bodies and standalone objects are settled in turn. Joints and vehicles come last because they
// depend on finished bodies. A nested call returns at once through _syncing.
void PhysicsWorld::Sync() {
    if (_syncing) return;
    _syncing = true;

    // Layers, parents and scale, polled: the object model has no hooks for them.
    for (Collider* c : _colliders) {
        auto& s = c->State();
        GameObject* go = c->GetGameObject();
        int layer = go->Layer();
        if (layer != s.layer) {
            s.layer = layer;
            if (s.standalone) {
                // One bit per layer: layer 3 gives 8. The clamp keeps the shift within 32 bits, so
                // layer 40 shares bit 31.
                s.entry.layers = 1u << std::clamp(layer, 0, 31);
                s.needsRefresh = true;
            } else if (s.attachedBody) {
                s.attachedBody->State().needsRefresh = true;
            }
        }
        std::size_t h = ChainHash(go);
        if (h != s.chainHash) {
            s.chainHash = h;
            _structureDirty = true;
            _orderDirty = true;
        }
        std::uint64_t version = c->GetTransform()->Version();
        if (version != s.scaleCheckedVersion) {
            s.scaleCheckedVersion = version;
            // A plain move also raises the version, so the scale itself is compared before a
            // costly rebuild is requested.
            if (ScaleDiffers(AbsScale(c->GetTransform()), s.builtScale)) {
                s.shapeDirty = true;
                _shapesDirty = true;
            }
        }
    }
    if (_filterDirty) {
        _filterDirty = false;
        for (Collider* c : _colliders) c->State().needsRefresh = true;
        for (Rigidbody* b : _bodies) b->State().needsRefresh = true;
    }

    if (_structureDirty) {
        _structureDirty = false;
        // Loops over a copy, so a change to _colliders during Reattach cannot invalidate the
        // iteration.
        for (Collider* c : std::vector<Collider*>(_colliders)) Reattach(*c);
    }
    if (_orderDirty) SortBodies();

    if (_shapesDirty) {
        _shapesDirty = false;
        for (Collider* c : _colliders) {
            auto& s = c->State();
            if (!s.shapeDirty) continue;
            s.shapeDirty = false;
            if (s.standalone) {
                // The entry is removed and the object given the empty shape first, so nothing
                // refers to the old leaf while BuildLeaf replaces it.
                RemoveEntry(s.entry);
                if (s.object) s.object->setCollisionShape(EmptyShape());
                BuildLeaf(*c);
                s.needsRefresh = true;
            } else if (s.attachedBody) {
                auto& bs = s.attachedBody->State();
                if (bs.compound && s.shape) bs.compound->removeChildShape(s.shape.get());
                // A leaf can also be the body's shape directly, without a compound. The body then
                // leaves the world for the swap and returns only if it was in it.
                if (bs.body->getCollisionShape() == s.shape.get()) {
                    bool in = bs.entry.inWorld;
                    RemoveEntry(bs.entry);
                    bs.body->setCollisionShape(EmptyShape());
                    if (in) AddEntry(bs.entry);
                }
                BuildLeaf(*c);
                // Only marks the body, so several changed colliders on one body share a single
                // RebuildBody below.
                bs.shapeDirty = true;
            }
        }
    }

    for (Rigidbody* b : _bodies) {
        auto& bs = b->State();
        if (bs.shapeDirty || !bs.entry.inWorld) {
            RebuildBody(*b);
            bs.needsRefresh = false;
        } else if (bs.needsRefresh) {
            bs.needsRefresh = false;
            // A body's layers are the union of its valid children: layers 2 and 5 give 4 | 32 =
            // 36.
            bs.entry.layers = 0;
            for (Collider* c : bs.children)
                if (c->State().shapeValid) bs.entry.layers |= 1u << std::clamp(c->State().layer, 0, 31);
            RefreshEntry(bs.entry);
        }
        // Follows the rebuild because the pose uses the body, its centre of mass and its inWorld
        // state.
        SyncBodyPose(*b);
    }
    for (Collider* c : _colliders) {
        auto& s = c->State();
        if (!s.standalone) continue;
        if (s.needsRefresh) {
            s.needsRefresh = false;
            // Must come before the pose sync, which skips objects that are not in the world.
            PlaceStandalone(*c);
        }
        SyncStandalonePose(*c);
    }
    SyncJoints();
    SyncVehicles();
    _syncing = false;
}

}  // namespace Engine::detail
