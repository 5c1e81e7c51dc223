// Physics world: components joining and leaving, and their settings changing.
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

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::Add(Collider& c) {
    // Joining only records the collider and raises flags; no Bullet object is made here. A second
    // Add is ignored, so the list holds no duplicates.
    auto& s = c.State();
    if (s.registered) return;
    s.registered = true;
    s.owner = &c;
    // Makes Reattach run in full instead of returning early on values left from an earlier
    // registration.
    s.placed = false;
    s.layer = c.GetGameObject()->Layer();
    s.chainHash = ChainHash(c.GetGameObject());
    _colliders.push_back(&c);
    _structureDirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
    auto& s = c.State();
    if (!s.registered) return;
    // Runs before the collider is forgotten, because a body's compound or the world may still
    // point at its shape.
    Detach(c);
    s.registered = false;
    s.placed = false;
    _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), &c), _colliders.end());
    ForgetPairsOf(c);
    // Triggers it carried lose their carrier.
    if (c.IsController()) _structureDirty = true;
}

void PhysicsWorld::Add(Rigidbody& b) {
    auto& s = b.State();
    if (s.registered) return;
    s.registered = true;
    s.owner = &b;
    s.shapeDirty = true;
    s.poseInitialized = false;
    _bodies.push_back(&b);
    // emplace keeps an existing entry, so the first body registered on an object stays the one
    // FindBody returns.
    _bodyByObject.emplace(b.GetGameObject(), &b);
    _structureDirty = true;
    _orderDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& b) {
    auto& s = b.State();
    if (!s.registered) return;
    // Joints and vehicles go first: they are built on the Bullet body that is about to leave the
    // world.
    DropJointsOf(b);
    for (WheelVehicle* v : _vehicles)
        if (v->State().builtFor == &b) DropVehicle(*v);
    RemoveEntry(s.entry);
    // The Bullet body survives this call, so it must stop pointing at the compound before the
    // compound is freed.
    b.State().body->setCollisionShape(EmptyShape());
    s.compound.reset();
    // These need no Detach, since the compound that held their shapes is gone. Clearing `placed`
    // lets Reattach find them a new home.
    for (Collider* c : s.children) {
        auto& cs = c->State();
        cs.attachedBody = nullptr;
        cs.placed = false;
    }
    s.children.clear();
    // Triggers and a controller attached to this body lose it too.
    for (Collider* c : _colliders) {
        auto& cs = c->State();
        // The children were cleared above, so what still matches is standalone and Detach takes
        // its own entry out of the world.
        if (cs.attachedBody == &b) {
            Detach(*c);
            cs.placed = false;
        }
    }
    s.registered = false;
    _bodies.erase(std::remove(_bodies.begin(), _bodies.end(), &b), _bodies.end());
    // Erased here rather than left to the next SortBodies, which would keep a dangling pointer
    // until then.
    _bodiesByDepth.erase(std::remove(_bodiesByDepth.begin(), _bodiesByDepth.end(), &b), _bodiesByDepth.end());
    auto it = _bodyByObject.find(b.GetGameObject());
    // Another body on the same object may own this entry, and must keep it.
    if (it != _bodyByObject.end() && it->second == &b) _bodyByObject.erase(it);
    _structureDirty = true;
}

void PhysicsWorld::Add(Joint& j) {
    auto& s = j.State();
    if (s.registered) return;
    s.registered = true;
    s.owner = &j;
    // The constraint itself is made later, by SyncJoints.
    s.dirty = true;
    _joints.push_back(&j);
}

void PhysicsWorld::Remove(Joint& j) {
    auto& s = j.State();
    if (!s.registered) return;
    DropJoint(j);
    s.registered = false;
    _joints.erase(std::remove(_joints.begin(), _joints.end(), &j), _joints.end());
}

void PhysicsWorld::Add(WheelVehicle& v) {
    auto& s = v.State();
    if (s.registered) return;
    s.registered = true;
    s.owner = &v;
    s.dirty = true;
    _vehicles.push_back(&v);
}

void PhysicsWorld::Remove(WheelVehicle& v) {
    auto& s = v.State();
    if (!s.registered) return;
    DropVehicle(v);
    s.registered = false;
    _vehicles.erase(std::remove(_vehicles.begin(), _vehicles.end(), &v), _vehicles.end());
}

// Sets flags even for an unregistered collider, so the change is not lost if it joins later.
void PhysicsWorld::ColliderShapeChanged(Collider& c) {
    c.State().shapeDirty = true;
    _shapesDirty = true;
}

void PhysicsWorld::ColliderKindChanged(Collider& c) {
    if (!c.State().registered) return;
    // Turning into a trigger or back can move a collider between a body's compound and an object
    // of its own; clearing this makes Reattach decide again.
    c.State().placed = false;
    c.State().shapeDirty = true;
    _shapesDirty = true;
    _structureDirty = true;
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& b, bool refilter) {
    auto& s = b.State();
    if (!s.registered || !s.entry.inWorld) {
        b.ApplySettings();
        return;
    }
    // Taking the body out and adding it again makes Bullet drop its cached pairs, so the new
    // filter values apply to objects it already overlaps.
    if (refilter) {
        RemoveEntry(s.entry);
        b.ApplySettings();
        s.entry.kinematic = b.IsKinematic();
        s.entry.detect = b.DetectCollisions();
        AddEntry(s.entry);
        for (Collider* c : _colliders) {
            auto& cs = c->State();
            // Triggers and controllers on the body have entries of their own with a copy of
            // `detect`; compound children are covered by the body's entry.
            if (cs.standalone && cs.attachedBody == &b && cs.entry.inWorld) {
                cs.entry.detect = b.DetectCollisions();
                RefreshEntry(cs.entry);
            }
        }
    } else {
        b.ApplySettings();
    }
}

void PhysicsWorld::JointChanged(Joint& j) { j.State().dirty = true; }

}  // namespace Engine::detail
