#include "gameplay/Car.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameplayCamera.h"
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
    if (MotionAllowedNow()) {
        car->SetTopSpeed(Speed());
        car->Drive(steering, 1, 0, 0);
        if (!_started) {
            if (body) body->SetVelocity(GetTransform()->Forward() * (Speed() / 8));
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
