/*
 * Holds a car's settings and driver input, and registers the car with the physics world while
 * enabled. Drive only records clamped input and wakes the body; the world's step calls its vehicle
 * passes before and after simulating. The Bullet vehicle in the state may be absent, so wheel
 * queries check for it.
 */
#include "engine/physics/WheelVehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace Engine {

ENGINE_COMPONENT(WheelVehicle)

using detail::PhysicsWorld;

namespace {
// NaN would pass through std::clamp, so non-finite input counts as no input.
float Clamped(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }
}  // namespace

WheelVehicle::WheelVehicle() : _state(std::make_unique<detail::VehicleState>()) { _state->owner = this; }

WheelVehicle::~WheelVehicle() {
    if (_state->registered)
        if (auto* w = PhysicsWorld::Existing()) w->Remove(*this);
}

void WheelVehicle::Drive(float steering, float acceleration, float footBrake, float handBrake) {
    _steering = Clamped(steering, -1, 1);
    _acceleration = Clamped(acceleration, -1, 1);
    _footBrake = Clamped(footBrake, 0, 1);
    _handBrake = Clamped(handBrake, 0, 1);
    // A sleeping body would not respond to the input. Brakes alone do not wake it, as they cannot
    // set it moving.
    if (!_stopped && (_acceleration != 0 || _steering != 0))
        if (Rigidbody* rb = GetRigidbody()) rb->WakeUp();
}

void WheelVehicle::SetStopped(bool stopped) { _stopped = stopped; }

Rigidbody* WheelVehicle::GetRigidbody() const { return GetComponent<Rigidbody>(); }

float WheelVehicle::ForwardSpeed() const {
    Rigidbody* rb = GetRigidbody();
    if (!rb) return 0.0f;
    // Projects velocity on the forward axis: reversing at 5 m/s gives -5, sliding sideways gives
    // 0.
    return glm::dot(rb->Velocity(), rb->Rotation() * Vectors::Forward);
}

int WheelVehicle::WheelCount() const {
    if (_state->vehicle) return _state->vehicle->getNumWheels();
    // Before the vehicle is built, an empty list counts as the four default wheels.
    return _wheels.empty() ? 4 : static_cast<int>(_wheels.size());
}

bool WheelVehicle::IsWheelGrounded(int index) const {
    if (!_state->vehicle || index < 0 || index >= _state->vehicle->getNumWheels()) return false;
    return _state->vehicle->getWheelInfo(index).m_raycastInfo.m_isInContact;
}

void WheelVehicle::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("_maxSteerAngle", _maxSteerAngle);
    v("_topSpeed", _topSpeed);
    v("_enginePower", _enginePower);
    v("_brakeDeceleration", _brakeDeceleration);
    v("_suspensionRestLength", _suspensionRestLength);
    v("_suspensionStiffness", _suspensionStiffness);
    v("_suspensionDamping", _suspensionDamping);
    v("_wheelFriction", _wheelFriction);
    v("_wheels", _wheels);
}

void WheelVehicle::OnEnable() { PhysicsWorld::Get().Add(*this); }

void WheelVehicle::OnDisable() {
    if (auto* w = PhysicsWorld::Existing()) w->Remove(*this);
}

}  // namespace Engine
