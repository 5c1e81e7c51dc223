// Physics world: wheel vehicles over Bullet's raycast vehicle.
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
namespace {

/// Rays for the vehicle's wheels: our filters, so the car never stands on its own trigger or body.
struct VehicleRaycaster : btVehicleRaycaster {
    PhysicsWorld* world;
    const Rigidbody* car;
    VehicleRaycaster(PhysicsWorld* w, const Rigidbody* c) : world(w), car(c) {}
    // Bullet's vehicle uses the returned pointer only to tell a hit from a miss; the contact
    // itself travels in result.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        QueryFilter filter;
        filter.hitTriggers = false;
        filter.excludeBody = car;
        int layer = car->GetGameObject() ? car->GetGameObject()->Layer() : 0;
        filter.layerMask = world->CollisionMask(layer);
        Vector3 origin = FromBt(from), delta = FromBt(to - from);
        float length = glm::length(delta);
        // A zero-length ray counts as a miss, which also avoids dividing by zero below.
        if (length <= 0) return nullptr;
        RaycastHit hit;
        if (!world->Raycast(origin, delta / length, length, filter, &hit, nullptr)) return nullptr;
        result.m_hitPointInWorld = ToBt(hit.Point());
        result.m_hitNormalInWorld = ToBt(hit.Normal());
        // Bullet expects a fraction of the ray: a hit at 0.5 on a ray of length 2 gives 0.25.
        result.m_distFraction = hit.Distance() / length;
        return hit.GetCollider();
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Vehicles

void PhysicsWorld::DropVehicle(WheelVehicle& v) {
    auto& s = v.State();
    if (!s.vehicle) return;
    // The world holds a plain pointer to the vehicle, so it must be unregistered before it is
    // destroyed. The raycaster goes after the vehicle, which points to it.
    _world->removeAction(s.vehicle.get());
    s.vehicle.reset();
    s.raycaster.reset();
    s.builtFor = nullptr;
}

// Expects a body that is in the world and no existing vehicle; SyncVehicles ensures both by
// calling DropVehicle first. Tuning is copied into Bullet here, so later changes to these settings
// need a rebuild through s.dirty.
void PhysicsWorld::BuildVehicle(WheelVehicle& v) {
    auto& s = v.State();
    Rigidbody* rb = v.GetRigidbody();
    auto& bs = rb->State();
    btRigidBody& chassis = *bs.body;
    float mass = std::max(rb->Mass(), 1e-3f);
    s.tuning = btRaycastVehicle::btVehicleTuning();
    s.tuning.m_suspensionStiffness = v.SuspensionStiffness();
    s.tuning.m_suspensionDamping = v.SuspensionDamping();
    s.tuning.m_suspensionCompression = v.SuspensionDamping() * 0.8f;
    s.tuning.m_frictionSlip = v.WheelFriction();
    // Bullet takes this travel in centimetres: a rest length of 0.3 becomes 30.
    s.tuning.m_maxSuspensionTravelCm = v.SuspensionRestLength() * 100.0f;
    // Each wheel may push with up to eight times the car's weight: mass 1000 under gravity 9.81
    // gives 78480. The floor of 1 keeps the suspension working when gravity is near zero.
    s.tuning.m_maxSuspensionForce = mass * std::max(glm::length(_gravity), 1.0f) * 8.0f;
    s.raycaster = std::make_unique<VehicleRaycaster>(this, rb);
    s.vehicle = std::make_unique<btRaycastVehicle>(s.tuning, &chassis, s.raycaster.get());
    // Axis indices for right, up and forward: X, Y and Z.
    s.vehicle->setCoordinateSystem(0, 1, 2);
    Vector3 scale = AbsScale(rb->GetTransform());
    btVector3 down(0, -1, 0), axle(-1, 0, 0);
    auto addWheel = [&](const Vector3& localPos, float radius, bool steer) {
        // Wheel positions are given before scale, while Bullet measures from the centre of mass.
        // Position (1,0,0) at scale 2 with com (0,0.5,0) becomes (2,-0.5,0).
        btVector3 connection = ToBt(localPos * scale - bs.com);
        auto& w = s.vehicle->addWheel(connection, down, axle, v.SuspensionRestLength(), std::max(radius, 0.05f), s.tuning, steer);
        // Shrinks the height lever of the sideways tyre forces, so the car rolls less in corners.
        w.m_rollInfluence = 0.1f;
    };
    if (!v.Wheels().empty()) {
        for (const auto& w : v.Wheels()) addWheel(w.position, w.radius, w.steer);
    } else {
        // Four wheels under the bottom corners of the body's shape.
        btVector3 mn, mx;
        btTransform id;
        id.setIdentity();
        chassis.getCollisionShape()->getAabb(id, mn, mx);
        // The box is measured around the centre of mass; adding com brings it back to the object's
        // scaled local axes.
        Vector3 lo = FromBt(mn) + bs.com, hi = FromBt(mx) + bs.com;
        float radius = std::clamp((hi.y - lo.y) * 0.4f, 0.1f, 0.5f);
        // A box 2 wide, 1 high and 4 long gives radius 0.4, x = 1 - 0.12 = 0.88 and z = 2 - 0.4 =
        // 1.6.
        float x = (hi.x - lo.x) * 0.5f - radius * 0.3f, z = (hi.z - lo.z) * 0.5f - radius;
        Vector3 mid = (lo + hi) * 0.5f;
        for (int i = 0; i < 4; ++i) {
            // Wheels 0 and 1 are the front pair and steer, 2 and 3 the rear. PreStepVehicles
            // relies on this order when the wheel list is empty.
            bool front = i < 2;
            Vector3 p{mid.x + (i % 2 ? x : -x), lo.y + radius * 0.5f, mid.z + (front ? z : -z)};
            // Divides by the scale because addWheel multiplies by it; the floor avoids division by
            // zero.
            addWheel(p / glm::max(scale, Vector3(1e-6f)), radius, front);
        }
    }
    // Keeps Bullet from putting a resting chassis to sleep, which would leave it deaf to the
    // wheels.
    chassis.setActivationState(DISABLE_DEACTIVATION);
    _world->addAction(s.vehicle.get());
    s.builtFor = rb;
    // SyncVehicles compares this with the body's current buildVersion to notice a rebuilt body.
    s.builtVersion = bs.buildVersion;
    s.dirty = false;
}

void PhysicsWorld::SyncVehicles() {
    for (WheelVehicle* v : _vehicles) {
        auto& s = v->State();
        Rigidbody* rb = v->GetRigidbody();
        bool desired = rb && rb->State().registered && rb->State().entry.inWorld;
        if (!rb && !s.warnedNoBody) {
            s.warnedNoBody = true;
            Debug::LogWarning("WheelVehicle on '" + v->GetGameObject()->Name() + "' needs a Rigidbody on the same object.");
        }
        // A null rb makes desired false, so the test ends before rb is dereferenced. A vehicle
        // that is merely outdated is dropped here and rebuilt by the next line in the same pass.
        if (s.vehicle && (!desired || s.dirty || s.builtFor != rb || s.builtVersion != rb->State().buildVersion)) DropVehicle(*v);
        if (desired && !s.vehicle) BuildVehicle(*v);
    }
}

// Turns the driver's inputs into steering, engine force and brake per wheel, for the step that
// follows. A stopped vehicle gets no steering or throttle and full brakes, whatever its inputs
// say.
void PhysicsWorld::PreStepVehicles(float dt) {
    for (WheelVehicle* v : _vehicles) {
        auto& s = v->State();
        if (!s.vehicle) continue;
        Rigidbody* rb = s.builtFor;
        btRaycastVehicle& car = *s.vehicle;
        int n = car.getNumWheels();
        if (n == 0) continue;
        float mass = std::max(rb->Mass(), 1e-3f);
        bool stopped = v->Stopped();
        float steering = stopped ? 0.0f : std::clamp(v->Steering(), -1.0f, 1.0f);
        float accel = stopped ? 0.0f : std::clamp(v->Acceleration(), -1.0f, 1.0f);
        float foot = stopped ? 1.0f : std::clamp(v->FootBrake(), 0.0f, 1.0f);
        float hand = stopped ? 1.0f : std::clamp(v->HandBrake(), 0.0f, 1.0f);
        float speed = v->ForwardSpeed();
        // Reverse is limited to half the top speed: with 20, throttle is cut from 20 forwards and
        // from -10 backwards. Only throttle against the limit is cut, so the car can still slow
        // down.
        if ((accel > 0 && speed >= v->TopSpeed()) || (accel < 0 && speed <= -v->TopSpeed() * 0.5f)) accel = 0;
        int driven = 0;
        const auto& wheels = v->Wheels();
        for (int i = 0; i < n; ++i) {
            bool drive = wheels.empty() ? i >= 2 : wheels[i].drive;
            if (drive) ++driven;
        }
        // Power acts as an acceleration, shared by the driven wheels: mass 1000, power 5, full
        // throttle and two driven wheels give 2500 each. With no driven wheel the force is zero,
        // not a division by zero.
        float engineForce = driven ? accel * v->EnginePower() * mass / driven : 0.0f;
        // Bullet's brake is an impulse per step, hence dt: mass 1000, deceleration 8, dt 0.02 and
        // four wheels give 40 each.
        float brakeImpulse = mass * v->BrakeDeceleration() * dt / n;
        float steerAngle = steering * v->MaxSteerAngle() * Mathf::Deg2Rad;
        for (int i = 0; i < n; ++i) {
            bool steer = wheels.empty() ? i < 2 : wheels[i].steer;
            bool drive = wheels.empty() ? i >= 2 : wheels[i].drive;
            bool handWheel = wheels.empty() ? i >= 2 : wheels[i].handBrake;
            car.setSteeringValue(steer ? steerAngle : 0.0f, i);
            car.applyEngineForce(drive ? engineForce : 0.0f, i);
            // The stronger brake wins rather than the sum: foot 0.3 with hand 1 gives 1 on
            // handbrake wheels and 0.3 on the others.
            float brake = stopped ? 1.0f : std::max(foot, handWheel ? hand : 0.0f);
            car.setBrake(brake * brakeImpulse, i);
        }
        if (accel != 0 || steering != 0) rb->State().body->activate(true);
    }
}

void PhysicsWorld::PostStepVehicles() {
    for (WheelVehicle* v : _vehicles) {
        auto& s = v->State();
        if (!s.vehicle) continue;
        const auto& wheels = v->Wheels();
        // Wheels made by default have no entry in the list, so this bound leaves them without a
        // visual to move.
        for (int i = 0; i < s.vehicle->getNumWheels() && i < static_cast<int>(wheels.size()); ++i) {
            Transform* visual = wheels[i].visual.Get();
            if (!visual) continue;
            // Refreshes the stored wheel pose that the next line reads; false takes the chassis'
            // current pose instead of an interpolated one.
            s.vehicle->updateWheelTransform(i, false);
            const btTransform& w = s.vehicle->getWheelTransformWS(i);
            visual->SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
        }
    }
}

}  // namespace Engine::detail
