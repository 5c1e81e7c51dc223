#pragma once
// Rigidbody: puts an object under the simulation's control.
//
// The colliders on the body's object and below it (down to the next body) make its shape. A
// dynamic body is moved by the simulation and writes its pose back to its transform after each
// step; a kinematic body follows its transform (or MovePosition) and pushes dynamic bodies without
// being pushed. Contacts of kinematic bodies are reported like any other, so a projectile placed by
// position every step still hears about what it touched.
//
//   auto* body = go->AddComponent<Rigidbody>();
//   body->SetMass(2);
//   body->AddForce({0, 10, 0}, ForceMode::Impulse);
//
// Velocities are world-space metres (and radians) per second of simulated time. The body is what
// a Timeline of the time-scale clock package drives (ITimelineBody): put a Timeline on the body's
// object and it falls, flies and spins at its clock's pace.
#include <memory>

#include "engine/clock/ITimelineBody.h"
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace Engine {

namespace detail {
struct BodyState;
class PhysicsWorld;
}  // namespace detail

/// A simulated rigid body.
class Rigidbody : public Component, public ITimelineBody {
public:
    Rigidbody();
    ~Rigidbody() override;

    // ---- mass and damping ----
    /// Kilograms; values that are not positive and finite are refused with a warning.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    /// Linear damping per second (0: none).
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    /// A kinematic body is moved by its transform and by MovePosition, never by forces or contacts.
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    /// Off: the body and every collider on it stop colliding and triggering (queries still see them).
    bool DetectCollisions() const { return _detectCollisions; }
    void SetDetectCollisions(bool detect);
    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    /// Discrete unless changed; Continuous for fast bodies that must not pass through thin things.
    Engine::CollisionDetectionMode CollisionDetectionMode() const { return _collisionDetectionMode; }
    void SetCollisionDetectionMode(Engine::CollisionDetectionMode mode);
    /// Radians per second the body may spin at most (7 unless changed).
    float MaxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    // ---- motion ----
    Vector3 Velocity() const;
    /// Ignored for kinematic bodies (their velocity comes from how they are moved).
    void SetVelocity(const Vector3& velocity);
    /// Radians per second about each world axis.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& radiansPerSecond);
    /// Velocity of the body at a world point (linear plus the spin's share).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    /// The body's pose (its object's origin), as the simulation has it.
    Vector3 Position() const;
    /// Teleports the body and its transform; no velocity results.
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    /// Moves a kinematic body there over the next step, pushing what is in the way. For a dynamic
    /// body it is the same as SetPosition.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    /// Centre of mass in the object's local axes, relative to its origin (world units).
    Vector3 CenterOfMass() const;
    Vector3 WorldCenterOfMass() const;

    // ---- forces (ignored while kinematic; they wake a sleeping body) ----
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// A force given in the body's own axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// A force applied at a world point, so it turns the body as well.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    /// Pushes the body away from `position`: the force falls off linearly to nothing at `radius`
    /// from the body's centre of mass (a radius of 0 means no falloff). `upwardsModifier` lowers
    /// the apparent centre so the push lifts.
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // ---- sleeping ----
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // ---- as a Timeline sees it (real time; the Timeline does the scaling) ----
    Vector3 BodyVelocity() const override { return Velocity(); }
    void SetBodyVelocity(const Vector3& velocity) override { SetVelocity(velocity); }
    Vector3 BodyAngularVelocity() const override { return AngularVelocity(); }
    void SetBodyAngularVelocity(const Vector3& velocity) override { SetAngularVelocity(velocity); }
    bool BodyUsesGravity() const override { return UseGravity(); }
    void SetBodyUsesGravity(bool useGravity) override { SetUseGravity(useGravity); }
    bool BodyIsKinematic() const override { return IsKinematic(); }
    Vector3 BodyGravity() const override;
    bool BodyIsSleeping() const override { return IsSleeping(); }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsLoaded() override;
    bool HasEnabledSwitch() const override { return false; }

    // ---- engine internals ----
    detail::BodyState& State() const { return *_state; }

private:
    friend class detail::PhysicsWorld;
    /// Pushes the mass, damping, gravity and constraint settings to the simulated body.
    void ApplySettings();

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _detectCollisions = true;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    float _maxAngularVelocity = 7.0f;
    Engine::CollisionDetectionMode _collisionDetectionMode = Engine::CollisionDetectionMode::Discrete;
    std::unique_ptr<detail::BodyState> _state;
};

}  // namespace Engine
