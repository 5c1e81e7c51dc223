#pragma once
// Car: the car family's projectile, driven by the engine's wheeled-vehicle controller. It steers
// towards where the camera rig looks, drives at its Speed (the controller's top speed, in m/s)
// while motion is allowed, rolls to a stop otherwise, crashes on a side wall and brakes for good
// once the level is decided.
#include "engine/physics/WheelVehicle.h"
#include "gameplay/ProjectileBase.h"

namespace Glowshot {

class Car : public ProjectileBase {
public:
    void Initialize(ISpawnPoint* point) override;
    void Restore(float height, const Engine::Vector3& cameraPosition, const Engine::Quaternion& cameraRotation) override;
    void Use(ProjectileUsingAction usingAction, const Engine::Vector3& contactPoint) override;

    Engine::WheelVehicle* Vehicle() const { return _car.Get(); }
    bool Used() const { return _used; }
    bool Started() const { return _started; }
    /// The steering input for the rig's current heading, in [-1, 1].
    float SteeringInput() const;

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void Update() override;

protected:
    void PhysicsStep() override;

private:
    /// Radians per second of levelling spin per radian of tilt, and how fast the spin follows it.
    static constexpr float UprightRate = 4.0f;
    static constexpr float UprightResponse = 8.0f;
    /// Degrees of tilt the car is left alone in; the levelling comes in fully at twice that.
    static constexpr float UprightFreeTilt = 12.0f;
    /// A car tilted past this many degrees for this long is put back on its wheels.
    static constexpr float UprightTippedTilt = 60.0f;
    static constexpr float UprightTippedSeconds = 1.0f;
    float _tippedSeconds = 0;
    /// The body's velocity before the current physics step, for a car that smashes through a target.
    Engine::Vector3 _velocityBeforeStep{0, 0, 0};
    void KeepUpright(Engine::Rigidbody& body);
    /// The time scale of the car's clock, in (0, 1].
    float ClockScale();
    void CarryWeightInSlowMotion(Engine::WheelVehicle& car, Engine::Rigidbody& body, float clock);

    Engine::Ref<Engine::WheelVehicle> _car;
    bool _used = false;
    bool _started = false;

    // The wheels of the visual ("WheelFL", "WheelFR", "WheelRL", "WheelRR"): they roll with the
    // car's speed and the front pair turns with the steering.
    struct WheelVisual {
        Engine::Ref<Engine::Transform> transform;
        bool front = false;
        float spin = 0;
    };
    std::vector<WheelVisual> _wheelVisuals;
};

}  // namespace Glowshot
