#pragma once
// Plain values of the physics layer:
//   ForceMode, RigidbodyConstraints, CollisionDetectionMode, QueryTriggerInteraction, PhysicMaterialCombine, CollisionFlags
//   ContactPoint, Collision             what OnCollisionEnter/Stay/Exit receive
//   ControllerColliderHit               what OnControllerColliderHit receives
//   RaycastHit                          what Raycast and SphereCast fill in
// The contact types are built by the physics step; tests may also build them to drive a behaviour.
#include <cstdint>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/Math.h"

namespace Engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;
class CharacterController;

/// How AddForce and AddTorque interpret their vector.
enum class ForceMode : int {
    /// Newtons, applied over the next step (mass matters).
    Force = 0,
    /// Newton-seconds, applied at once (mass matters).
    Impulse = 1,
    /// Metres per second added at once (mass ignored).
    VelocityChange = 2,
    /// Metres per second squared, applied over the next step (mass ignored).
    Acceleration = 5,
};
ENGINE_ENUM(ForceMode, Force, Impulse, VelocityChange, Acceleration)

/// Axes a rigid body may not move along or turn about (world axes).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
ENGINE_FLAGS_ENUM(RigidbodyConstraints, None, FreezePositionX, FreezePositionY, FreezePositionZ, FreezeRotationX,
                  FreezeRotationY, FreezeRotationZ, FreezePosition, FreezeRotation, FreezeAll)
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) { return RigidbodyConstraints(int(a) | int(b)); }
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) { return RigidbodyConstraints(int(a) & int(b)); }
/// True if any flag of `flags` is set in `set`.
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) { return (int(set) & int(flags)) != 0; }

/// How a rigid body finds what it hits. Discrete tests the poses each step reaches, so a body that
/// moves further than its own size in one step can jump a thin wall; Continuous sweeps it along its
/// path when it moves fast (cars at speed, projectiles) and stops it at the first solid thing, and
/// triggers on the path hear it pass.
enum class CollisionDetectionMode : int { Discrete = 0, Continuous = 1 };
ENGINE_ENUM(CollisionDetectionMode, Discrete, Continuous)

/// Whether a query sees trigger volumes.
enum class QueryTriggerInteraction : int {
    /// Follow Physics::QueriesHitTriggers() (on unless changed).
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};
ENGINE_ENUM(QueryTriggerInteraction, UseGlobal, Ignore, Collide)

/// How two surfaces' friction or bounciness combine. When the two surfaces differ, the one with the
/// higher priority decides: Average < Minimum < Multiply < Maximum.
enum class PhysicMaterialCombine : int { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };
ENGINE_ENUM(PhysicMaterialCombine, Average, Multiply, Minimum, Maximum)

/// Which sides of a character controller touched something during its last Move.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
ENGINE_FLAGS_ENUM(CollisionFlags, None, Sides, Above, Below)
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) { return CollisionFlags(int(a) | int(b)); }
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) { return CollisionFlags(int(a) & int(b)); }
constexpr bool HasAny(CollisionFlags set, CollisionFlags flags) { return (int(set) & int(flags)) != 0; }

/// One point where two colliders touch, seen from the object receiving the event.
class ContactPoint {
public:
    ContactPoint() = default;
    ContactPoint(const Vector3& point, const Vector3& normal, Collider* thisCollider, Collider* otherCollider, float separation)
        : _point(point), _normal(normal), _thisCollider(thisCollider), _otherCollider(otherCollider), _separation(separation) {}
    /// World position of the contact.
    const Vector3& Point() const { return _point; }
    /// Unit normal pointing from the other collider towards this one.
    const Vector3& Normal() const { return _normal; }
    Collider* ThisCollider() const { return _thisCollider; }
    Collider* OtherCollider() const { return _otherCollider; }
    /// Distance between the surfaces; negative while they overlap.
    float Separation() const { return _separation; }

private:
    Vector3 _point{0, 0, 0};
    Vector3 _normal{0, 1, 0};
    Collider* _thisCollider = nullptr;
    Collider* _otherCollider = nullptr;
    float _separation = 0;
};

/// A contact between two colliders, as handed to OnCollisionEnter/Stay/Exit of one of them. The
/// pointers are valid for the duration of the call; keep a Ref to hold on to an object.
struct Collision {
public:
    /// The other collider.
    Collider* GetCollider() const { return _collider; }
    /// The other collider's rigid body; nullptr for a static collider.
    Rigidbody* GetRigidbody() const { return _rigidbody; }
    /// The other collider's object.
    GameObject* GetGameObject() const { return _gameObject; }
    /// The other body's transform, or the other collider's when it has no body.
    Transform* GetTransform() const { return _transform; }
    /// Velocity of the other object relative to this one at the contact, taken before the step
    /// resolved it (so a ball landing on the ground sees the ground come up at its falling speed).
    const Vector3& RelativeVelocity() const { return _relativeVelocity; }
    int ContactCount() const { return static_cast<int>(_contacts.size()); }
    /// The i-th contact point; throws IndexOutOfRangeException outside [0, ContactCount()).
    const ContactPoint& GetContact(int index) const;
    const std::vector<ContactPoint>& Contacts() const { return _contacts; }

    /// Setters for the physics step, and for tests that hand a made-up contact to a behaviour.
    void SetCollider(Collider* c) { _collider = c; }
    void SetRigidbody(Rigidbody* r) { _rigidbody = r; }
    void SetGameObject(GameObject* g) { _gameObject = g; }
    void SetTransform(Transform* t) { _transform = t; }
    void SetRelativeVelocity(const Vector3& v) { _relativeVelocity = v; }
    std::vector<ContactPoint>& MutableContacts() { return _contacts; }

private:
    Collider* _collider = nullptr;
    Rigidbody* _rigidbody = nullptr;
    GameObject* _gameObject = nullptr;
    Transform* _transform = nullptr;
    Vector3 _relativeVelocity{0, 0, 0};
    std::vector<ContactPoint> _contacts;
};

/// A collider a character controller ran into during Move.
struct ControllerColliderHit {
public:
    CharacterController* GetController() const { return _controller; }
    Collider* GetCollider() const { return _collider; }
    /// The hit collider's rigid body, or nullptr.
    Rigidbody* GetRigidbody() const { return _rigidbody; }
    GameObject* GetGameObject() const { return _gameObject; }
    Transform* GetTransform() const { return _transform; }
    /// World position of the touch.
    const Vector3& Point() const { return _point; }
    /// Surface normal at the touch, pointing towards the controller.
    const Vector3& Normal() const { return _normal; }
    /// Unit direction of the motion that ran into the collider.
    const Vector3& MoveDirection() const { return _moveDirection; }
    /// Length of that motion.
    float MoveLength() const { return _moveLength; }

    /// Setters for the controller, and for tests that hand a made-up hit to a behaviour.
    void SetController(CharacterController* c) { _controller = c; }
    void SetCollider(Collider* c) { _collider = c; }
    void SetRigidbody(Rigidbody* r) { _rigidbody = r; }
    void SetGameObject(GameObject* g) { _gameObject = g; }
    void SetTransform(Transform* t) { _transform = t; }
    void SetPoint(const Vector3& p) { _point = p; }
    void SetNormal(const Vector3& n) { _normal = n; }
    void SetMoveDirection(const Vector3& d) { _moveDirection = d; }
    void SetMoveLength(float l) { _moveLength = l; }

private:
    CharacterController* _controller = nullptr;
    Collider* _collider = nullptr;
    Rigidbody* _rigidbody = nullptr;
    GameObject* _gameObject = nullptr;
    Transform* _transform = nullptr;
    Vector3 _point{0, 0, 0};
    Vector3 _normal{0, 1, 0};
    Vector3 _moveDirection{0, 0, 0};
    float _moveLength = 0;
};

/// The first collider a ray or swept sphere met.
struct RaycastHit {
public:
    /// World position of the hit (for a sphere cast: where the sphere touched).
    const Vector3& Point() const { return _point; }
    /// Surface normal at the hit.
    const Vector3& Normal() const { return _normal; }
    /// Distance travelled along the ray before the hit.
    float Distance() const { return _distance; }
    Collider* GetCollider() const { return _collider; }
    Rigidbody* GetRigidbody() const { return _rigidbody; }
    /// The body's transform, or the collider's when it has no body.
    Transform* GetTransform() const { return _transform; }

    /// Setters for the queries, and for tests.
    void SetPoint(const Vector3& p) { _point = p; }
    void SetNormal(const Vector3& n) { _normal = n; }
    void SetDistance(float d) { _distance = d; }
    void SetCollider(Collider* c) { _collider = c; }
    void SetRigidbody(Rigidbody* r) { _rigidbody = r; }
    void SetTransform(Transform* t) { _transform = t; }

private:
    Vector3 _point{0, 0, 0};
    Vector3 _normal{0, 0, 0};
    float _distance = 0;
    Collider* _collider = nullptr;
    Rigidbody* _rigidbody = nullptr;
    Transform* _transform = nullptr;
};

}  // namespace Engine
