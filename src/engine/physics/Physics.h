#pragma once
// Physics: the simulation's global settings and its queries.
//
//   Physics::SetGravity({0, -9.81f, 0});
//   for (Collider* c : Physics::OverlapSphere(p, 3.0f)) ...
//   Collider* buffer[200];
//   int n = Physics::OverlapSphereNonAlloc(p, 3.0f, buffer, 200);     // no allocation per call
//   RaycastHit hit;
//   if (Physics::Raycast(origin, direction, hit, 50.0f)) ...
//
// Layer masks have bit n set for layer n. Which layers collide comes from the project settings
// (ProjectSettings.json) and can be changed at run time with IgnoreLayerCollision. Queries see the
// world as it is at the call: colliders created or moved since the last step are included.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace Engine {

class Collider;

/// Global physics settings and scene queries.
class Physics {
public:
    /// Every layer.
    static constexpr int AllLayers = -1;
    /// Every layer except "Ignore Raycast" (layer 2).
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vector3 Gravity();
    static void SetGravity(const Vector3& gravity);

    /// Whether queries with QueryTriggerInteraction::UseGlobal see triggers (true unless changed).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    /// Makes layers a and b pass through each other (or collide again with ignore = false).
    /// Takes effect at the next step; contacts already touching end with an exit event.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    /// True if layers a and b currently do not collide.
    static bool GetIgnoreLayerCollision(int a, int b);

    /// Colliders touching or inside the sphere.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Like OverlapSphere, into the caller's buffer; returns how many were stored (at most `size`).
    static int OverlapSphereNonAlloc(const Vector3& center, float radius, Collider** results, int size,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// The first collider along the ray within maxDistance. Colliders the ray starts inside are not hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Sweeps a sphere along the ray; the first collider it would touch. Colliders the sphere
    /// already overlaps at the start are not reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Brings the simulation up to date with transforms and components changed since the last step.
    static void SyncTransforms();
    /// Runs one step of `seconds` now (the engine loop does this every fixed step).
    static void Simulate(float seconds);
};

}  // namespace Engine
