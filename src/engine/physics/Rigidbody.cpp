/*
 * Wraps one Bullet rigid body and keeps it in step with the component's settings. The setters for
 * mass, damping, gravity, constraints and detection store a value and then rewrite the Bullet body
 * through ApplySettings. Velocities live only in the Bullet body, which exists from construction,
 * so they can be set before the component is enabled. While the body is in the world the pose is
 * read from Bullet, otherwise from the Transform, and pose writers keep both in agreement through
 * syncedVersion and pendingMove.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace Engine {

ENGINE_COMPONENT(Rigidbody)

using detail::FromBt;
using detail::PhysicsWorld;
using detail::ToBt;

namespace {
// Decides which side owns the pose: the Bullet body when this is true, the Transform when it is
// false.
bool InWorld(const detail::BodyState& s) { return s.registered && s.entry.inWorld; }
bool ValidVector(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// EmptyShape() hands out one shared object, so comparing pointers is enough to tell that no
// collider shape is attached.
bool HasShape(const btRigidBody& b) { return b.getCollisionShape() && b.getCollisionShape() != detail::EmptyShape(); }
}  // namespace

Rigidbody::Rigidbody() : _state(std::make_unique<detail::BodyState>()) {
    auto& s = *_state;
    s.owner = this;
    // There is no motion state, so Bullet never moves the Transform itself;
    // PhysicsWorld::WriteBack does that after each step.
    btRigidBody::btRigidBodyConstructionInfo info(_mass, nullptr, detail::EmptyShape(), btVector3(1, 1, 1));
    s.body = std::make_unique<btRigidBody>(info);
    s.entry.kind = detail::EntryKind::Body;
    s.entry.object = s.body.get();
    s.entry.body = this;
    // Bullet hands back plain collision objects in its callbacks; EntryOf follows this pointer to
    // find the owner. The entry must therefore live as long as the body.
    s.body->setUserPointer(&s.entry);
    ApplySettings();
}

Rigidbody::~Rigidbody() {
    // OnDisable normally removes the body first. Existing() is used instead of Get() so that
    // destroying a component never creates a world.
    if (_state->registered)
        if (auto* w = PhysicsWorld::Existing()) w->Remove(*this);
}

// Rebuilds every derived Bullet property from the stored fields, so it can be repeated after any
// change. Mass has to come before gravity, because Bullet stores gravity as a force computed from
// the mass.
void Rigidbody::ApplySettings() {
    btRigidBody& b = *_state->body;
    // Bullet calls the contact-added callback only for objects with this flag, and that callback
    // supplies the friction and bounciness of the colliders' materials.
    int flags = b.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags &= ~btCollisionObject::CF_STATIC_OBJECT;
    if (_isKinematic) {
        b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(0, btVector3(0, 0, 0));
        // Bullet works out a kinematic body's velocity only while it is not asleep, so it must
        // never be deactivated.
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Read from the old flags before the next line clears the bit.
        bool wasKinematic = (flags & btCollisionObject::CF_KINEMATIC_OBJECT) != 0;
        b.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = b.getCollisionShape();
        // The empty shape cannot compute an inertia, so a small one proportional to mass stands
        // in: mass 2 gives 0.2 about each axis. It must not be zero, since Bullet treats zero
        // inertia as unable to turn.
        if (!shape || shape == detail::EmptyShape())
            inertia = btVector3(1, 1, 1) * (_mass * 0.1f);
        else
            shape->calculateLocalInertia(_mass, inertia);
        b.setMassProps(_mass, inertia);
        // The plain setActivationState refuses to leave DISABLE_DEACTIVATION, so a body that was
        // kinematic has to be forced back or it could never fall asleep again.
        if (wasKinematic || b.getActivationState() == DISABLE_DEACTIVATION) {
            b.forceActivationState(ACTIVE_TAG);
            b.setDeactivationTime(0);
        }
    }
    // The world-space inertia is cached from the local one and the rotation, so it has to be
    // refreshed after setMassProps.
    b.updateInertiaTensor();
    // Bullet multiplies velocity by (1 - damping)^dt, so this conversion gives exponential decay
    // exp(-drag * dt). Drag 1 becomes damping 0.632, and after one second 36.8% of the speed is
    // left; drag 0 gives damping 0.
    b.setDamping(1.0f - std::exp(-_drag), 1.0f - std::exp(-_angularDrag));
    int bodyFlags = b.getFlags();
    if (_useGravity && !_isKinematic) {
        // With the flag cleared, later calls to the world's setGravity may update this body too;
        // with it set, the body keeps the zero gravity given below.
        b.setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
        auto* w = PhysicsWorld::Existing();
        // Before a world exists the project's gravity is used, which is also what a new world
        // starts with.
        b.setGravity(ToBt(w ? w->Gravity() : ProjectSettings::Gravity()));
    } else {
        b.setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    // A factor of 0 makes Bullet drop forces and impulses along that axis, and 1 lets them
    // through. Freezing only Y gives a linear factor of (1, 0, 1).
    auto free = [&](RigidbodyConstraints c) { return HasAny(_constraints, c) ? 0.0f : 1.0f; };
    b.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                                free(RigidbodyConstraints::FreezePositionZ)));
    b.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                                 free(RigidbodyConstraints::FreezeRotationZ)));
    // Velocities along frozen axes would otherwise carry on unchecked.
    b.setLinearVelocity(b.getLinearVelocity() * b.getLinearFactor());
    b.setAngularVelocity(b.getAngularVelocity() * b.getAngularFactor());
    b.setFriction(PhysicMaterial::DefaultFriction);
    // Continuous detection: once a step moves the body further than half its thinnest extent,
    // Bullet sweeps a sphere a little smaller than that extent along the motion and stops the body
    // at the first hit. The shape may still be empty here; the body's rebuild applies it again.
    float threshold = 0, radius = 0;
    // The enum is written with Engine:: because the getter of the same name hides it inside the
    // class.
    if (_collisionDetectionMode == Engine::CollisionDetectionMode::Continuous && HasShape(b)) {
        btVector3 lo, hi;
        // The identity pose gives the box in the body's own axes, so the result does not depend on
        // how the body is turned now.
        b.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // The floor keeps the threshold above zero, which Bullet reads as "no continuous
        // detection". A box of 0.2 x 1 x 1 has a thinnest half of 0.1, giving threshold 0.1 and
        // radius 0.09.
        float thinnest = std::max(std::min({half.x(), half.y(), half.z()}), 0.01f);
        threshold = thinnest;
        radius = thinnest * 0.9f;
    }
    // In Discrete mode, or without a shape, both values are still 0 here, which switches off a
    // sweep set up earlier.
    b.setCcdMotionThreshold(threshold);
    b.setCcdSweptSphereRadius(radius);
}

void Rigidbody::SetCollisionDetectionMode(Engine::CollisionDetectionMode mode) {
    if (_collisionDetectionMode == mode) return;
    _collisionDetectionMode = mode;
    ApplySettings();
}

void Rigidbody::SetMass(float mass) {
    // Written as !(mass > 0) so that NaN is refused too. Zero must not get through either, because
    // Bullet takes mass 0 to mean an immovable body.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Debug::LogWarning("Rigidbody on '" + (GetGameObject() ? GetGameObject()->Name() : std::string()) + "': mass " + std::to_string(mass) +
                          " is not a positive number; it stays " + std::to_string(_mass) + ".");
        return;
    }
    _mass = mass;
    ApplySettings();
}

void Rigidbody::SetDrag(float drag) {
    // Negative drag would speed the body up, so it becomes 0, as do NaN and infinity.
    _drag = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
    ApplySettings();
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool use) {
    if (_useGravity == use) return;
    _useGravity = use;
    ApplySettings();
    // A sleeping body is not integrated, so without this it would hang in place after gravity is
    // turned on.
    if (use) WakeUp();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    // A registered body goes through the world because the pair rules in EntriesInteract also
    // depend on whether it is kinematic. Otherwise only the Bullet settings need changing.
    if (auto* w = PhysicsWorld::Existing(); w && _state->registered)
        w->BodySettingsChanged(*this, true);
    else
        ApplySettings();
}

void Rigidbody::SetDetectCollisions(bool detect) {
    if (_detectCollisions == detect) return;
    _detectCollisions = detect;
    // An unregistered body just keeps the flag; there are no pairs to update yet.
    if (auto* w = PhysicsWorld::Existing(); w && _state->registered) w->BodySettingsChanged(*this, true);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    ApplySettings();
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    // NaN and infinity leave the old limit in place, and negative values become 0. Nothing is
    // passed to Bullet: the world's step reads the limit and slows a body that already spins
    // faster.
    _maxAngularVelocity = std::isfinite(radiansPerSecond) ? std::max(radiansPerSecond, 0.0f) : _maxAngularVelocity;
}

Vector3 Rigidbody::Velocity() const { return FromBt(_state->body->getLinearVelocity()); }

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (_isKinematic || !ValidVector(velocity)) return;
    btRigidBody& b = *_state->body;
    // The factor removes frozen axes: with Y frozen, (3, 5, 0) becomes (3, 0, 0).
    b.setLinearVelocity(ToBt(velocity) * b.getLinearFactor());
    b.activate(true);
}

Vector3 Rigidbody::AngularVelocity() const { return FromBt(_state->body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (_isKinematic || !ValidVector(w)) return;
    btRigidBody& b = *_state->body;
    btVector3 v = ToBt(w) * b.getAngularFactor();
    // Scales the whole vector so the axis of spin is kept: with a limit of 7, (0, 14, 0) is halved
    // to (0, 7, 0). A limit of 0 stops all spin.
    if (_maxAngularVelocity >= 0 && v.length2() > _maxAngularVelocity * _maxAngularVelocity) v *= _maxAngularVelocity / v.length();
    b.setAngularVelocity(v);
    b.activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // Despite its name, Bullet's function expects an offset from the centre of mass in world axes,
    // and returns linear velocity plus spin x offset.
    return FromBt(_state->body->getVelocityInLocalPoint(ToBt(worldPoint - WorldCenterOfMass())));
}

Vector3 Rigidbody::Position() const {
    if (!InWorld(*_state)) return GetTransform() ? GetTransform()->Position() : Vector3{0, 0, 0};
    const btTransform& pose = _state->body->getWorldTransform();
    // Bullet's origin is the centre of mass, so the rotated offset is taken off to get the
    // object's origin. With com (0, 1, 0), no rotation and a Bullet origin of (0, 3, 0), the
    // result is (0, 2, 0). PlaceBody does the reverse.
    return FromBt(pose.getOrigin()) - FromBt(pose.getRotation()) * _state->com;
}

Quaternion Rigidbody::Rotation() const {
    if (!InWorld(*_state)) return GetTransform() ? GetTransform()->Rotation() : Rotations::Identity();
    return FromBt(_state->body->getWorldTransform().getRotation());
}

namespace {
/// Puts the Bullet body at an object pose; `teleport` also resets the motion Bullet infers from it.
void PlaceBody(detail::BodyState& s, const Vector3& position, const Quaternion& rotation, bool teleport) {
    btTransform pose(ToBt(rotation), ToBt(position + rotation * s.com));
    s.body->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between this pose and the world
    // pose. Closing the gap gives no velocity; leaving it open turns a 0.1 m move over a 0.02 s
    // step into 5 m/s.
    if (teleport) s.body->setInterpolationWorldTransform(pose);
    // Refreshes the broadphase box at once, so queries made before the next step find the body at
    // its new place.
    if (auto* w = PhysicsWorld::Existing(); w && s.entry.inWorld) w->Bullet().updateSingleAabb(s.body.get());
}
}  // namespace

void Rigidbody::SetPosition(const Vector3& position) {
    if (!ValidVector(position)) return;
    Transform* t = GetTransform();
    if (t) t->SetPosition(position);
    if (InWorld(*_state)) {
        PlaceBody(*_state, position, Rotation(), true);
        // Records the version after the Transform was written, marking both sides as equal so that
        // this write does not look like an outside edit.
        if (t) _state->syncedVersion = t->Version();
        // Drops a MovePosition or MoveRotation still waiting for the step; the teleport replaces
        // it.
        _state->pendingMove = false;
        if (!_isKinematic) _state->body->activate(true);
    }
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    Quaternion q = glm::normalize(rotation);
    Transform* t = GetTransform();
    if (t) t->SetRotation(q);
    if (InWorld(*_state)) {
        // Position() is evaluated before the body is placed, so the turn is about the object's
        // origin and not the centre of mass. With com (1, 0, 0), half a turn about Y carries the
        // centre from x = 1 to x = -1 relative to the origin.
        PlaceBody(*_state, Position(), q, true);
        if (t) _state->syncedVersion = t->Version();
        _state->pendingMove = false;
        if (!_isKinematic) _state->body->activate(true);
    }
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!ValidVector(position)) return;
    if (!_isKinematic || !InWorld(*_state)) return SetPosition(position);
    // Only the Bullet body moves now. The Transform stays behind until WriteBack sees pendingMove
    // after the step.
    PlaceBody(*_state, position, Rotation(), false);
    _state->pendingMove = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!_isKinematic || !InWorld(*_state)) return SetRotation(rotation);
    // Position() reads the body, including a MovePosition made earlier in the same step, so the
    // two calls combine in either order.
    PlaceBody(*_state, Position(), glm::normalize(rotation), false);
    _state->pendingMove = true;
}

Vector3 Rigidbody::CenterOfMass() const { return _state->com; }

Vector3 Rigidbody::WorldCenterOfMass() const {
    if (InWorld(*_state)) return FromBt(_state->body->getWorldTransform().getOrigin());
    Transform* t = GetTransform();
    return t ? t->Position() + t->Rotation() * _state->com : _state->com;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // Each force method drops non-finite input, since a single NaN would spread into the body's
    // velocity and pose.
    if (_isKinematic || !ValidVector(force)) return;
    btRigidBody& b = *_state->body;
    b.activate(true);
    // Forces add up until the next step, while impulses change the velocity at once. Bullet
    // divides both by mass, so the mass-independent modes multiply by it first: VelocityChange 3
    // on mass 2 is an impulse of 6, which changes the speed by 3.
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(ToBt(force)); break;
        case ForceMode::Acceleration: b.applyCentralForce(ToBt(force * _mass)); break;
        case ForceMode::Impulse: b.applyCentralImpulse(ToBt(force)); break;
        case ForceMode::VelocityChange: b.applyCentralImpulse(ToBt(force * _mass)); break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(Rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (_isKinematic || !ValidVector(torque)) return;
    btRigidBody& b = *_state->body;
    b.activate(true);
    switch (mode) {
        case ForceMode::Force: b.applyTorque(ToBt(torque)); break;
        case ForceMode::Impulse: b.applyTorqueImpulse(ToBt(torque)); break;
        // Resistance to turning differs per axis, so no single factor cancels it as mass does in
        // AddForce. These two modes add to the spin directly, and so also pass through its frozen
        // axes and limit.
        case ForceMode::VelocityChange: SetAngularVelocity(AngularVelocity() + torque); break;
        // Applies one fixed step's worth immediately: 10 rad/s² with a fixed step of 0.02 s adds
        // 0.2 rad/s.
        case ForceMode::Acceleration: SetAngularVelocity(AngularVelocity() + torque * Time::FixedDeltaTime()); break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(Rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (_isKinematic || !ValidVector(force) || !ValidVector(position)) return;
    btRigidBody& b = *_state->body;
    b.activate(true);
    // Bullet wants the lever arm from the centre of mass in world axes, not the world point
    // itself.
    btVector3 rel = ToBt(position - WorldCenterOfMass());
    switch (mode) {
        case ForceMode::Force: b.applyForce(ToBt(force), rel); break;
        case ForceMode::Acceleration: b.applyForce(ToBt(force * _mass), rel); break;
        case ForceMode::Impulse: b.applyImpulse(ToBt(force), rel); break;
        case ForceMode::VelocityChange: b.applyImpulse(ToBt(force * _mass), rel); break;
    }
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier, ForceMode mode) {
    if (_isKinematic || !std::isfinite(force) || !ValidVector(position)) return;
    Vector3 center = WorldCenterOfMass();
    float distance = glm::length(center - position);
    float falloff = 1.0f;
    if (radius > 0) {
        // Beyond the radius the falloff would turn negative and pull the body in. Inside it, a
        // distance of 4 with radius 10 leaves 0.6 of the force.
        if (distance > radius) return;
        falloff = 1.0f - distance / radius;
    }
    // Only the direction uses the lowered origin; distance and falloff were measured from the real
    // position.
    Vector3 origin = position - Vector3{0, std::isfinite(upwardsModifier) ? upwardsModifier : 0.0f, 0};
    Vector3 direction = VectorMath::SafeNormalize(center - origin);
    // A normalised vector has length 1, so a length below 0.5 means there was no usable direction,
    // as when the body sits exactly on the origin. It is then pushed straight up.
    if (glm::length(direction) < 0.5f) direction = Vectors::Up;
    AddForce(direction * (force * falloff), mode);
}

void Rigidbody::Sleep() {
    if (_isKinematic) return;
    btRigidBody& b = *_state->body;
    // Cleared so that the body does not resume its old motion when something wakes it.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (_isKinematic) return;
    _state->body->activate(true);
}

bool Rigidbody::IsSleeping() const { return !_isKinematic && _state->body->getActivationState() == ISLAND_SLEEPING; }

Vector3 Rigidbody::BodyGravity() const { return Physics::Gravity(); }

void Rigidbody::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("_mass", _mass);
    v("_drag", _drag);
    v("_angularDrag", _angularDrag);
    v("_useGravity", _useGravity);
    v("_isKinematic", _isKinematic);
    v("_detectCollisions", _detectCollisions);
    v("_constraints", _constraints);
    v("_collisionDetectionMode", _collisionDetectionMode);
}

void Rigidbody::OnFieldsLoaded() {
    // Loading writes the field without going through SetMass, so the check is repeated here. The
    // previous value is already overwritten, hence the fixed fallback.
    if (!(_mass > 0) || !std::isfinite(_mass)) {
        Debug::LogWarning("Rigidbody on '" + (GetGameObject() ? GetGameObject()->Name() : std::string()) + "': mass " + std::to_string(_mass) +
                          " is not a positive number; 1 is used.");
        _mass = 1.0f;
    }
    ApplySettings();
}

// Get() creates the world if this is the first thing to need it.
void Rigidbody::OnEnable() { PhysicsWorld::Get().Add(*this); }

void Rigidbody::OnDisable() {
    if (auto* w = PhysicsWorld::Existing()) w->Remove(*this);
}

}  // namespace Engine
