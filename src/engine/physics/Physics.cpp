/*
 * Static front end that holds no state of its own: settings, queries and stepping go to the object
 * PhysicsWorld::Get() returns. Queries first turn the layer mask and trigger choice into a filter,
 * then pass it on with the kind of output they want.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/detail/PhysicsWorld.h"

namespace Engine {

using detail::PhysicsWorld;

namespace {
detail::QueryFilter Filter(int layerMask, QueryTriggerInteraction triggers) {
    detail::QueryFilter f;
    // The cast keeps the bit pattern, so AllLayers (-1) becomes a mask with all 32 bits set.
    f.layerMask = static_cast<std::uint32_t>(layerMask);
    // Collide and Ignore settle the answer by themselves; only UseGlobal reads the world's
    // setting, at the time of the query.
    f.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers != QueryTriggerInteraction::Ignore && PhysicsWorld::Get().QueriesHitTriggers());
    return f;
}
}  // namespace

Vector3 Physics::Gravity() { return PhysicsWorld::Get().Gravity(); }
void Physics::SetGravity(const Vector3& gravity) { PhysicsWorld::Get().SetGravity(gravity); }

bool Physics::QueriesHitTriggers() { return PhysicsWorld::Get().QueriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Get().SetQueriesHitTriggers(hit); }

// The world stores whether layers collide, the opposite of ignoring, hence the negation here and
// in the getter.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Get().SetLayersCollide(a, b, !ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::Get().LayersCollide(a, b); }

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    // The world's query takes either a buffer with its size or a vector; the unused form is passed
    // as null.
    PhysicsWorld::Get().OverlapSphere(center, radius, Filter(layerMask, triggers), nullptr, 0, &out);
    return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, Collider** results, int size, int layerMask,
                                   QueryTriggerInteraction triggers) {
    // A null buffer or a size of zero or less returns 0 without running the query.
    if (!results || size <= 0) return 0;
    return PhysicsWorld::Get().OverlapSphere(center, radius, Filter(layerMask, triggers), results, size, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, Filter(layerMask, triggers), &hit, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // With both outputs null, only the yes-or-no result is returned.
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, Filter(layerMask, triggers), nullptr, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    // Passing the vector instead of a single hit collects the hits; it stays empty when nothing is
    // met.
    PhysicsWorld::Get().Raycast(origin, direction, maxDistance, Filter(layerMask, triggers), nullptr, &out);
    return out;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().SphereCast(origin, radius, direction, maxDistance, Filter(layerMask, triggers), hit);
}

void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(); }
// Calls the same Step as the engine loop's fixed step, so a manual call advances the simulation in
// addition to the loop.
void Physics::Simulate(float seconds) { PhysicsWorld::Get().Step(seconds); }

}  // namespace Engine
