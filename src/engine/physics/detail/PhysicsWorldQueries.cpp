// Physics world: rays, sweeps and overlaps.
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

/// A query sphere reaching within this distance of a collider finds it.
constexpr float kOverlapSlop = 1e-3f;

/// Longest ray we cast for an "infinite" distance.
constexpr float kMaxRay = 1e5f;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

// Gathers the distinct colliders touching the probe of OverlapSphere, into the vector when there
// is one and otherwise into the fixed buffer. Filtering happens twice: needsCollision rejects
// whole objects cheaply, then addSingleResult checks the collider hit, because one body can hold
// colliders on different layers.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld* world;
    const QueryFilter* filter;
    const btCollisionObject* self;
    Collider** out;
    int capacity;
    int count = 0;
    std::vector<Collider*>* all;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* e = PhysicsWorld::EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return e && world->Accepts(*filter, *e);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0, const btCollisionObjectWrapper* w1, int,
                             int i1) override {
        // Bullet can also report points that are near but still apart. A distance of exactly 0
        // counts as touching.
        if (cp.getDistance() > 0) return 0;
        // The probe can arrive on either side of the pair, so the collider is looked up from the
        // other side and its own index.
        bool selfIs0 = w0->getCollisionObject() == self;
        Collider* c = PhysicsWorld::ColliderOf(selfIs0 ? w1 : w0, selfIs0 ? i1 : i0);
        if (!c || !world->Accepts(*filter, *c)) return 0;
        if (all) {
            // One collider can yield several contact points, so it is searched for before being
            // added.
            if (std::find(all->begin(), all->end(), c) == all->end()) all->push_back(c);
        } else {
            for (int k = 0; k < count; ++k)
                if (out[k] == c) return 0;
            // Once the buffer is full, further colliders are dropped without an error and the
            // count stays at capacity.
            if (count < capacity) out[count++] = c;
        }
        return 0;
    }
};

// Bullet marks a compound child with shape part -1 and puts the child number in the triangle
// index, so the third child arrives as -1 and 2. For a triangle mesh the same field is a real
// triangle number, which must not be taken for a child, hence 0.
Collider* HitCollider(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    auto* e = PhysicsWorld::EntryOf(object);
    if (!e) return nullptr;
    int index = (info && info->m_shapePart == -1) ? info->m_triangleIndex : 0;
    return PhysicsWorld::ColliderOf(object, index);
}

// A collider attached to a body reports the body's transform, not its own; without a body it
// reports its own.
void FillHit(RaycastHit& hit, Collider* c, const Vector3& point, const Vector3& normal, float distance) {
    Rigidbody* rb = c->State().attachedBody;
    hit.SetCollider(c);
    hit.SetRigidbody(rb);
    hit.SetTransform(rb ? rb->GetTransform() : c->GetTransform());
    hit.SetPoint(point);
    hit.SetNormal(normal);
    hit.SetDistance(distance);
}

// Works in two modes. Normally each accepted hit shortens the ray, so Bullet can skip what lies
// behind it. With collectAll the ray keeps its full length and the hits pile up in the order
// Bullet finds them.
struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld* world;
    const QueryFilter* filter;
    btVector3 from, to;
    bool collectAll = false;
    struct Hit {
        float fraction;
        Collider* collider;
        btVector3 normal;
    };
    std::vector<Hit> hits;
    Hit closest{1.0f, nullptr, btVector3(0, 0, 0)};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* e = PhysicsWorld::EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return e && world->Accepts(*filter, *e);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = HitCollider(r.m_collisionObject, r.m_localShapeInfo);
        // Returning the unchanged fraction keeps the ray its full length, so a filtered collider
        // does not hide those behind it.
        if (!c || !world->Accepts(*filter, *c)) return m_closestHitFraction;
        // Bullet may give the normal in the object's own space; the object's rotation then brings
        // it to world space.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        if (collectAll) {
            hits.push_back({r.m_hitFraction, c, n});
            return m_closestHitFraction;
        }
        // Bullet reports only hits nearer than this fraction, so `closest` can be overwritten
        // without comparing.
        m_closestHitFraction = r.m_hitFraction;
        closest = {r.m_hitFraction, c, n};
        return r.m_hitFraction;
    }
};

// Keeps the first surface that blocks a moving convex shape. SphereCast and Sweep share it and
// differ in ignoreStartOverlap: the cast passes over what it already touches at the start, while
// the sweep reports it as a hit at fraction 0.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld* world;
    const QueryFilter* filter;
    btVector3 direction;
    bool ignoreStartOverlap = false;
    SweepHit best;
    bool found = false;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* e = PhysicsWorld::EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return e && world->Accepts(*filter, *e);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = HitCollider(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!c || !world->Accepts(*filter, *c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we move away from (or slide along) do not stop us.
        if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
        if (ignoreStartOverlap && r.m_hitFraction <= 0) return m_closestHitFraction;
        // Set only after all the rejections above; lowering it earlier would let an ignored
        // surface cut the sweep short.
        m_closestHitFraction = r.m_hitFraction;
        best.fraction = r.m_hitFraction;
        best.point = FromBt(r.m_hitPointLocal);
        best.normal = FromBt(n.normalized());
        best.collider = c;
        found = true;
        return r.m_hitFraction;
    }
};

// Keeps the single deepest contact of a resting probe, for DeepestPenetration. Bullet gives
// overlap as a negative distance, so -0.2 is a depth of 0.2, and shallower or equal contacts leave
// the stored normal alone.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld* world;
    const QueryFilter* filter;
    const btCollisionObject* self;
    float deepest = 0;
    Vector3 normal{0, 1, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* e = PhysicsWorld::EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return e && world->Accepts(*filter, *e);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0, const btCollisionObjectWrapper* w1, int,
                             int i1) override {
        float d = cp.getDistance();
        if (d >= 0) return 0;
        bool selfIs0 = w0->getCollisionObject() == self;
        Collider* c = PhysicsWorld::ColliderOf(selfIs0 ? w1 : w0, selfIs0 ? i1 : i0);
        if (!c || !world->Accepts(*filter, *c)) return 0;
        if (-d > deepest) {
            deepest = -d;
            // Bullet's normal points from the second object towards the first. Flipping it when
            // the probe is second makes it point towards the probe, the way to push it out.
            btVector3 n = selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            normal = FromBt(n);
        }
        return 0;
    }
};

}  // namespace

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, const QueryFilter& filter, Collider** out, int capacity,
                                std::vector<Collider*>* all) {
    // Written as !(radius >= 0) so that NaN fails too. Adding the coordinates tests them in one
    // go, since a NaN or infinity in one of them makes the sum non-finite.
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x + center.y + center.z)) return 0;
    if (!all && (!out || capacity <= 0)) return 0;
    Sync();
    // Grown by the slop so that a surface exactly on the edge overlaps (contact tests report overlaps only).
    btSphereShape sphere(std::max(radius, 1e-4f) + kOverlapSlop);
    // The probe is never added to the world; it lives on the stack for this one test, and `self`
    // lets the callback tell it from real objects.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb;
    cb.world = this;
    cb.filter = &filter;
    cb.self = &probe;
    cb.out = out;
    cb.capacity = capacity;
    cb.all = all;
    _world->contactTest(&probe, cb);
    // With a vector the result is its whole size, including colliders it held before the call.
    return all ? static_cast<int>(all->size()) : cb.count;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, const QueryFilter& filter, RaycastHit* hit,
                           std::vector<RaycastHit>* all) {
    float len = glm::length(direction);
    // The direction may have any usable length, but zero, NaN and infinity are refused. An
    // infinite maxDistance is accepted and is cut to kMaxRay below.
    if (!(len > 1e-8f) || !std::isfinite(len) || !(maxDistance > 0) || !std::isfinite(origin.x + origin.y + origin.z)) return false;
    Sync();
    Vector3 dir = direction / len;
    // Hit fractions refer to this shortened length, not to maxDistance: at distance 50, a fraction
    // of 0.2 means 10 units.
    float distance = std::min(maxDistance, kMaxRay);
    RayCallback cb;
    cb.world = this;
    cb.filter = &filter;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * distance);
    cb.collectAll = all != nullptr;
    _world->rayTest(cb.from, cb.to, cb);
    if (all) {
        // Bullet finds hits in the order it walks its tree, so they need sorting from near to far.
        std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
        for (auto& h : cb.hits) {
            RaycastHit r;
            FillHit(r, h.collider, origin + dir * (distance * h.fraction), FromBt(h.normal.normalized()), distance * h.fraction);
            // Hits are appended. What the vector already held stays in front and takes no part in
            // the sort.
            all->push_back(r);
        }
        return !cb.hits.empty();
    }
    if (!cb.closest.collider) return false;
    // A null `hit` is allowed when the caller only wants to know whether something was struck.
    if (hit) FillHit(*hit, cb.closest.collider, origin + dir * (distance * cb.closest.fraction), FromBt(cb.closest.normal.normalized()),
                     distance * cb.closest.fraction);
    return true;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, const QueryFilter& filter,
                              RaycastHit& hit) {
    float len = glm::length(direction);
    if (!(len > 1e-8f) || !std::isfinite(len) || !(maxDistance > 0) || !(radius > 0) || !std::isfinite(radius)) return false;
    Sync();
    Vector3 dir = direction / len;
    float distance = std::min(maxDistance, kMaxRay);
    btSphereShape sphere(radius);
    SweepCallback cb;
    cb.world = this;
    cb.filter = &filter;
    cb.direction = ToBt(dir);
    cb.ignoreStartOverlap = true;
    btTransform from(btQuaternion::getIdentity(), ToBt(origin)), to(btQuaternion::getIdentity(), ToBt(origin + dir * distance));
    _world->convexSweepTest(&sphere, from, to, cb, 0);
    if (!cb.found) return false;
    // The distance is how far the sphere's centre travelled, not how far the contact point is from
    // the origin.
    FillHit(hit, cb.best.collider, cb.best.point, cb.best.normal, distance * cb.best.fraction);
    return true;
}

// Moves the shape in a straight line without turning it. Unlike the sphere and ray queries it does
// not call Sync, so it sees the objects where they were last placed. A move of almost no length
// finds nothing, and `hit` is written only on success.
bool PhysicsWorld::Sweep(const btConvexShape& shape, const Vector3& from, const Vector3& to, const QueryFilter& filter, SweepHit& hit) {
    Vector3 delta = to - from;
    float len = glm::length(delta);
    if (!(len > 1e-7f)) return false;
    SweepCallback cb;
    cb.world = this;
    cb.filter = &filter;
    // At unit length the callback's -1e-4 limit depends on the angle to the surface, not on how
    // long the move is.
    cb.direction = ToBt(delta / len);
    btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
    _world->convexSweepTest(&shape, a, b, cb, 0);
    if (!cb.found) return false;
    hit = cb.best;
    return true;
}

bool PhysicsWorld::DeepestPenetration(btCollisionShape& shape, const Vector3& at, const QueryFilter& filter, Vector3& pushNormal,
                                      float& depth) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(at)));
    PenetrationCallback cb;
    cb.world = this;
    cb.filter = &filter;
    cb.self = &probe;
    _world->contactTest(&probe, cb);
    // Without an overlap both outputs keep the caller's values.
    if (cb.deepest <= 0) return false;
    pushNormal = cb.normal;
    depth = cb.deepest;
    return true;
}

}  // namespace Engine::detail
