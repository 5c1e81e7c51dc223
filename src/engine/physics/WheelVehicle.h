#pragma once
// WheelVehicle: drives the Rigidbody on its object as a car on ray-cast wheels with suspension.
// Drive(steering, acceleration, footBrake, handBrake) sets the inputs the next steps use; the car
// never goes faster than TopSpeed under its own power. While Stopped, steering and acceleration are
// ignored and every wheel holds the full brake.
//
// Wheels are listed in `_wheels` (positions in the car's local space). With none listed the car
// gets four at the bottom corners of its colliders: the front pair steers, the rear pair drives and
// takes the hand brake.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace detail {
struct VehicleState;
class PhysicsWorld;
}  // namespace detail

/// One wheel of a WheelVehicle.
struct WheelSettings {
    /// Where the suspension is mounted, in the car's local space.
    Vector3 position{0, 0, 0};
    float radius = 0.35f;
    bool steer = false;
    bool drive = false;
    bool handBrake = false;
    /// Optional visual, posed like the wheel after every step.
    Ref<Transform> visual;
    void Fields(FieldVisitor& v) {
        v("position", position);
        v("radius", radius);
        v("steer", steer);
        v("drive", drive);
        v("handBrake", handBrake);
        v("visual", visual);
    }
};

/// A wheeled-vehicle controller.
class WheelVehicle : public Component {
public:
    WheelVehicle();
    ~WheelVehicle() override;

    /// Steering in [-1, 1] (positive turns right), acceleration in [-1, 1] (negative reverses),
    /// brakes in [0, 1]. Values outside are clamped.
    void Drive(float steering, float acceleration, float footBrake, float handBrake);
    /// Largest wheel turn in degrees (steering 1).
    float MaxSteerAngle() const { return _maxSteerAngle; }
    void SetMaxSteerAngle(float degrees) { _maxSteerAngle = degrees; }
    /// Metres per second beyond which the engine stops pushing.
    float TopSpeed() const { return _topSpeed; }
    void SetTopSpeed(float metresPerSecond) { _topSpeed = metresPerSecond; }
    bool Stopped() const { return _stopped; }
    void SetStopped(bool stopped);
    /// The car's body (on the same object).
    Rigidbody* GetRigidbody() const;
    /// Signed speed along the car's forward axis.
    float ForwardSpeed() const;
    int WheelCount() const;
    /// Whether the wheel touched ground in the last step.
    bool IsWheelGrounded(int index) const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- engine internals ----
    detail::VehicleState& State() const { return *_state; }
    const std::vector<WheelSettings>& Wheels() const { return _wheels; }
    float Steering() const { return _steering; }
    float Acceleration() const { return _acceleration; }
    float FootBrake() const { return _footBrake; }
    float HandBrake() const { return _handBrake; }
    /// Metres per second squared the engine can give at full throttle.
    float EnginePower() const { return _enginePower; }
    float BrakeDeceleration() const { return _brakeDeceleration; }
    float SuspensionRestLength() const { return _suspensionRestLength; }
    float SuspensionStiffness() const { return _suspensionStiffness; }
    float SuspensionDamping() const { return _suspensionDamping; }
    float WheelFriction() const { return _wheelFriction; }

private:
    float _maxSteerAngle = 30.0f;
    float _topSpeed = 20.0f;
    float _enginePower = 12.0f;
    float _brakeDeceleration = 15.0f;
    float _suspensionRestLength = 0.3f;
    float _suspensionStiffness = 30.0f;
    float _suspensionDamping = 4.0f;
    float _wheelFriction = 2.5f;
    std::vector<WheelSettings> _wheels;
    bool _stopped = false;
    float _steering = 0, _acceleration = 0, _footBrake = 0, _handBrake = 0;
    std::unique_ptr<detail::VehicleState> _state;
};

}  // namespace Engine
