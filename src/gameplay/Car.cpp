#include "gameplay/Car.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/clock/Timeline.h"
#include "gameplay/GameplayCamera.h"
#include "targets/IProjectileTarget.h"
#include "util/ObjectLayer.h"

namespace Glowshot {

using namespace Engine;

void Car::Fields(FieldVisitor& v) {
    ProjectileBase::Fields(v);
    v("_car", _car);
}

void Car::Awake() {
    ProjectileBase::Awake();
    if (!_car) _car.Reset(GetComponent<WheelVehicle>());
    if (!_car) Debug::LogError("Car '" + GetGameObject()->Name() + "' has no wheeled-vehicle controller.");
    for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
        Transform* wheel = nullptr;
        for (Transform* t : GetComponentsInChildren<Transform>(true))
            if (t->GetGameObject()->Name() == name) wheel = t;
        if (wheel) _wheelVisuals.push_back({Ref<Transform>(wheel), name[5] == 'F', 0});
    }
}

void Car::Update() {
    WheelVehicle* car = _car.Get();
    if (!car || _wheelVisuals.empty()) return;
    const float radius = 0.35f;
    const float roll = car->ForwardSpeed() / radius * Mathf::Rad2Deg * GetTime()->DeltaTime();
    const float steer = car->Stopped() ? 0.0f : car->Steering() * car->MaxSteerAngle();
    for (auto& w : _wheelVisuals) {
        Transform* t = w.transform.Get();
        if (!t) continue;
        w.spin = std::fmod(w.spin + roll, 360.0f);
        t->SetLocalRotation(Rotations::Euler(0, w.front ? steer : 0.0f, 0) * Rotations::Euler(w.spin, 0, 0));
    }
}

void Car::Initialize(ISpawnPoint* point) {
    ProjectileBase::Initialize(point);
    Vector3 p = GetTransform()->Position();
    p.y = 0;
    GetTransform()->SetPosition(p);
    if (WheelVehicle* car = _car.Get())
        if (Rigidbody* body = car->GetRigidbody()) body->SetPosition(p);
}

void Car::Restore(float height, const Vector3& cameraPosition, const Quaternion& cameraRotation) {
    Vector3 cam = cameraPosition;
    cam.y -= height;
    ProjectileBase::Restore(height, cam, cameraRotation);
    _used = false;
    _started = false;
    _tippedSeconds = 0;
    if (WheelVehicle* car = _car.Get()) {
        car->SetStopped(false);
        car->Drive(0, 0, 0, 0);
        if (Rigidbody* body = car->GetRigidbody()) {
            body->SetVelocity(Vectors::Zero);
            body->SetAngularVelocity(Vectors::Zero);
            body->SetRotation(GetTransform()->Rotation());
        }
    }
}

void Car::Use(ProjectileUsingAction usingAction, const Vector3& contactPoint) {
    ProjectileBase::Use(usingAction, contactPoint);
    _used = true;
    if (WheelVehicle* car = _car.Get()) {
        car->SetStopped(true);
        if (Rigidbody* body = car->GetRigidbody()) body->SetVelocity(Vectors::Zero);
    }
}

float Car::SteeringInput() const {
    GameplayCamera* rig = Rig();
    WheelVehicle* car = _car.Get();
    if (!rig || !car) return 0;
    Vector3 carForward = GetTransform()->Forward();
    carForward.y = 0;
    Vector3 rigForward = rig->GetTransform()->Forward();
    rigForward.y = 0;
    float angle = VectorMath::SignedAngle(VectorMath::SafeNormalize(carForward), VectorMath::SafeNormalize(rigForward), Vectors::Up);
    float maxSteer = car->MaxSteerAngle() > 0 ? car->MaxSteerAngle() : 1;
    return Mathf::Clamp(angle / maxSteer, -1, 1);
}

void Car::PhysicsStep() {
    ProjectileBase::PhysicsStep();
    if (!GameplayStarted()) return;
    WheelVehicle* car = _car.Get();
    GameplayCamera* rig = Rig();
    if (rig)
        if (Transform* anchor = _cameraAnchor.Get()) {
            Transform* r = rig->GetTransform();
            float t = Mathf::Clamp01(5 * float(Time::FixedTime()));
            r->SetPosition(glm::mix(r->Position(), anchor->Position(), t));
        }
    if (!car) return;
    if (_used) {
        car->Drive(0, 0, 0, 1);
        return;
    }
    const float steering = SteeringInput();
    Rigidbody* body = car->GetRigidbody();
    const float clock = ClockScale();
    if (body) {
        _velocityBeforeStep = body->Velocity();
        CarryWeightInSlowMotion(*car, *body, clock);
        KeepUpright(*body);
    }
    if (MotionAllowedNow()) {
        // Top speed on the car's clock: in slow motion the engine pushes it only to its slowed speed
        // (back at normal time the clock scales the speed up again).
        car->SetTopSpeed(Speed() * clock);
        car->Drive(steering, 1, 0, 0);
        if (!_started) {
            // The launch push gets a standing car going; a car still rolling from before the
            // finger lifted keeps its speed (the push would otherwise brake it to an eighth).
            const float push = Speed() / 8;
            if (body && car->ForwardSpeed() < push) body->SetVelocity(GetTransform()->Forward() * push);
            _started = true;
        }
    } else {
        // Off the gas: the controller must stop pushing too, or the car would keep its last throttle.
        car->Drive(steering, 0, 0, 0);
        if (body) {
            Vector3 v = body->Velocity();
            body->SetVelocity(glm::mix(v, v * 0.5f, Mathf::Clamp01(10 * Time::DeltaTime())));
        }
        _started = false;
    }
}

float Car::ClockScale() {
    Timeline* time = GetTime();
    const float scale = time ? time->TimeScale() : 1.0f;
    return scale > 0 ? std::min(scale, 1.0f) : 1.0f;
}

void Car::CarryWeightInSlowMotion(WheelVehicle& car, Rigidbody& body, float clock) {
    // The clock slows a body by taking all but clock² of its weight, but the suspension still
    // pushes as hard as in normal time: a car standing on its wheels would be thrown up (and
    // its rise scaled up five times when the clock returns to normal). While a wheel carries it,
    // the car gets its full weight back, so it stays on the ground at any clock speed.
    if (clock >= 1.0f || !body.UseGravity() || body.IsKinematic()) return;
    bool grounded = false;
    for (int i = 0; i < car.WheelCount() && !grounded; ++i) grounded = car.IsWheelGrounded(i);
    if (!grounded) return;
    const float dt = float(Time::FixedDeltaTime());
    body.SetVelocity(body.Velocity() + Physics::Gravity() * ((1.0f - clock * clock) * dt));
}

void Car::KeepUpright(Rigidbody& body) {
    // What the car knocks over (bricks, a person, a table) lies in its way and the body rides up
    // on it; a real car that tips over there stays on its roof. This one is steered back onto its
    // wheels: once it tilts past what driving on flat ground and cornering give, the tilting part
    // of its spin eases toward the turn that levels it; the turning about the vertical is left alone.
    const Vector3 up = GetTransform()->Up();
    // (Rotations here turn the left-handed way: this axis tips `up` toward the vertical.)
    Vector3 axis = glm::cross(Vectors::Up, up);
    const float sine = glm::length(axis);
    const float angle = std::atan2(sine, glm::dot(up, Vectors::Up));
    const float grip = Mathf::Clamp01((angle * Mathf::Rad2Deg - UprightFreeTilt) / UprightFreeTilt);
    const float dt = float(Time::FixedDeltaTime());
    // Still on its side or roof after a moment (nothing left to spin it back): set it back on its
    // wheels where it lies, facing the way it faced, a little above the ground.
    _tippedSeconds = angle * Mathf::Rad2Deg > UprightTippedTilt ? _tippedSeconds + dt : 0.0f;
    if (_tippedSeconds > UprightTippedSeconds) {
        _tippedSeconds = 0;
        Vector3 heading = GetTransform()->Forward();
        heading.y = 0;
        if (glm::length(heading) < 1e-3f) heading = GetTransform()->Up(), heading.y = 0;
        const Quaternion level = Rotations::LookRotation(VectorMath::SafeNormalize(heading), Vectors::Up);
        const Vector3 at = body.Position() + Vectors::Up * 0.5f;
        body.SetPosition(at);
        body.SetRotation(level);
        GetTransform()->SetPositionAndRotation(at, level);
        body.SetVelocity(Vectors::Zero);
        body.SetAngularVelocity(Vectors::Zero);
        return;
    }
    if (grip <= 0) return;
    const Vector3 w = body.AngularVelocity();
    const Vector3 yaw = Vectors::Up * glm::dot(w, Vectors::Up);
    if (sine > 1e-4f)
        axis /= sine;
    else
        axis = angle > 1.0f ? GetTransform()->Forward() : Vectors::Zero;  // on its roof: roll over sideways
    const Vector3 levelling = axis * (angle * UprightRate);
    body.SetAngularVelocity(yaw + glm::mix(w - yaw, levelling, grip * Mathf::Clamp01(UprightResponse * dt)));
}

void Car::OnCollisionEnter(const Collision& collision) {
    ProjectileBase::OnCollisionEnter(collision);
    if (_used || Inactive()) return;
    GameObject* hit = collision.GetGameObject();
    IProjectileTarget* target = hit ? hit->GetComponentInParent<IProjectileTarget>(true) : nullptr;
    if (!target) return;
    WheelVehicle* car = _car.Get();
    Rigidbody* body = car ? car->GetRigidbody() : nullptr;
    if (!body) return;
    if (!hit->ActiveInHierarchy()) {
        // A car smashes what it breaks instead of stopping on it: the step that found the contact
        // stopped the car on the target's body (kinematic, it gives nothing), and that body is gone
        // now, so the car keeps the speed it came with.
        const Vector3 forward = GetTransform()->Forward();
        if (glm::dot(_velocityBeforeStep, forward) > glm::dot(body->Velocity(), forward)) body->SetVelocity(_velocityBeforeStep);
        return;
    }
    // What is left of a target already hit (the shards of a broken wall, a person gone limp) is
    // pushed out of the way as a loose prop is, rather than piling up in front of the car for it
    // to climb.
    Rigidbody* loose = collision.GetRigidbody();
    if (target->Inactive() && loose && !loose->IsKinematic()) loose->SetVelocity(HeadingForward() * _propsCollisionForce);
}

void Car::OnTriggerEnter(Collider* other) {
    if (!other || other->AttachedRigidbody() || _used) return;
    GameObject* go = other->GetGameObject();
    if (go && go->Layer() == ObjectLayer::SideCollider()) {
        ShowPunchEffect(GetTransform()->Position());
        Kill(other->GetTransform()->Position());
        Vector3 r = Engine::Random::OnUnitSphere();
        r.y = 1;
        float s = Engine::Random::Value() < 0.5f ? -1.0f : 1.0f;
        if (TimelineRigidbody* timed = GetTime()->GetRigidbody()) {
            timed->SetVelocity(VectorMath::SafeNormalize(r) * 10.0f);
            timed->SetAngularVelocity(Vector3(1, 1, 1) * s * 90.0f);
        }
        if (WheelVehicle* car = _car.Get()) car->SetStopped(true);
        if (GameplayCamera* rig = Rig()) rig->ZoomOut();
        _used = true;
    } else if (!other->IsTrigger()) {
        if (TimelineRigidbody* timed = GetTime()->GetRigidbody()) timed->SetVelocity(-GetTransform()->Forward() * 10.0f);
    }
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::Car)
