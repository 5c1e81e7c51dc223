#pragma once
// CharacterController: an upright capsule moved by Move(motion), which collides and slides instead
// of passing through things. It climbs steps up to StepOffset high, walks up slopes up to
// SlopeLimit degrees, slides off steeper ones, and reports what it ran into through
// OnControllerColliderHit on the behaviours of its object. It ignores triggers (they still see it)
// and is not moved by forces; call Move every step with gravity folded into the motion. A trigger
// on its object or below it, with no body of its own, is carried: it reports what it passes (never
// the controller itself) as a trigger on a kinematic body would.
//
//   auto flags = controller->Move(direction * speed * Time::DeltaTime() + Vectors::Up * verticalSpeed);
//   if (controller->IsGrounded()) verticalSpeed = 0;
//
// The capsule keeps a small gap (ContactOffset) to what it stands on, so it neither sinks into the
// floor nor jitters on it.
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"

namespace Engine {

/// A capsule that walks by sweeping through the world.
class CharacterController : public Collider {
public:
    /// Moves by `motion` (world units), sliding along what it hits. Does nothing while the
    /// controller is disabled or its object inactive.
    CollisionFlags Move(const Vector3& motion);
    /// Whether the last Move ended touching ground below.
    bool IsGrounded() const { return HasAny(_collisionFlags, CollisionFlags::Below); }
    CollisionFlags GetCollisionFlags() const { return _collisionFlags; }
    /// Distance moved in the last Move divided by the frame time.
    const Vector3& Velocity() const { return _velocity; }

    float Height() const { return _height; }
    void SetHeight(float h);
    float Radius() const { return _radius; }
    void SetRadius(float r);
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& c);
    /// Steepest walkable slope in degrees.
    float SlopeLimit() const { return _slopeLimit; }
    void SetSlopeLimit(float degrees) { _slopeLimit = degrees; }
    /// Highest step climbed without a jump.
    float StepOffset() const { return _stepOffset; }
    void SetStepOffset(float height) { _stepOffset = height; }
    /// How much the capsule may sink into what it touches; kept for content, the gap below is what counts.
    float SkinWidth() const { return _skinWidth; }
    void SetSkinWidth(float w) { _skinWidth = w; }
    /// Moves shorter than this are skipped (the ground is still probed).
    float MinMoveDistance() const { return _minMoveDistance; }
    void SetMinMoveDistance(float d) { _minMoveDistance = d; }
    /// Gap kept between the capsule and surfaces.
    static constexpr float ContactOffset = 0.01f;

    void Fields(FieldVisitor& v) override;
    detail::ShapeDesc Describe() const override;
    bool IsController() const override { return true; }

private:
    float _height = 2.0f;
    float _radius = 0.5f;
    Vector3 _center{0, 0, 0};
    float _slopeLimit = 45.0f;
    float _stepOffset = 0.3f;
    float _skinWidth = 0.08f;
    float _minMoveDistance = 0.001f;
    CollisionFlags _collisionFlags = CollisionFlags::None;
    Vector3 _velocity{0, 0, 0};
};

}  // namespace Engine
