/*
 * Lays a star trail by sending a navigation agent along the surface that suits the projectile and
 * dropping pick-ups on its way. CreateTrail and CreateCollectibleItems choose a layer, reset the
 * counters, activate the surface through SetSurface and start the Trail coroutine, which runs over
 * many frames. SetSurface has to come first, because Trail reads the surface height it stores.
 * Where no trail can be laid, a given callback still receives a point, so a caller waiting for it
 * can go on.
 */
#include "targets/NavMeshCollection.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMesh.h"
#include "game/GameSessionState.h"
#include "game/GameSettings.h"
#include "gameplay/IProjectile.h"
#include "targets/CollectibleItem.h"
#include "targets/IProjectileTarget.h"

namespace Glowshot {

using namespace Engine;

namespace {
std::string LevelName() {
    GameSessionState* s = GameSessionState::Instance();
    if (!s || !s->GetGameObject() || !s->GetGameObject()->GetScene()) return "this level";
    return "'" + s->GetGameObject()->GetScene()->Name() + "'";
}
}  // namespace

void NavMeshCollection::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_navMeshSurfaces", _navMeshSurfaces);
    v("_agent", _agent);
}

// Kinds not named here fall through to Aircraft, so a new walking kind needs its own line here and
// in the `low` flag of CreateCollectibleItems.
NavMeshCollection::SurfaceLayer NavMeshCollection::LayerFor(ProjectileType type) {
    if (type == ProjectileType::Car) return SurfaceLayer::Ground;
    if (type == ProjectileType::Raccoon) return SurfaceLayer::FirstAndSecondFloor;
    return SurfaceLayer::Aircraft;
}

NavMeshCollection::SurfaceLayer NavMeshCollection::LayerFor(ProjectileBaseType family) {
    if (family == ProjectileBaseType::Car) return SurfaceLayer::Ground;
    if (family == ProjectileBaseType::Animal) return SurfaceLayer::FirstAndSecondFloor;
    return SurfaceLayer::Aircraft;
}

// Picks a point in a sphere around the transform, then snaps it to the mesh. The snap may reach a
// further `radius`: with 5, the result can lie up to 10 away.
Vector3 NavMeshCollection::RandomNavmeshLocation(Transform* transform, float radius) {
    if (!transform) return {0, 0, 0};
    const Vector3 p = transform->Position() + Random::InsideUnitSphere() * radius;
    NavMeshHit hit;
    if (NavMesh::SamplePosition(p, hit, radius, 1)) return hit.position;
    return {0, 0, 0};
}

bool NavMeshCollection::SetSurface(SurfaceLayer layer) {
    bool found = false;
    // The loop doesn't stop at a match, since the surfaces of the other layers still have to be
    // switched off. Within a match the surface goes on before the agent that needs it.
    for (Surface& s : _navMeshSurfaces) {
        NavMeshSurface* surface = s.GetSurface();
        if (!surface) continue;
        const bool match = s.Layer() == layer;
        surface->GetGameObject()->SetActive(match);
        if (match) {
            found = true;
            _surfaceHeight = surface->GetTransform()->Position().y;
            if (NavMeshAgent* agent = _agent.Get()) agent->GetGameObject()->SetActive(true);
        }
    }
    return found;
}

void NavMeshCollection::CreateCollectibleItems(IProjectile* projectile, IProjectileTarget* priorityTarget, std::function<void(Vector3)> callback) {
    if (!projectile) {
        if (callback) callback(priorityTarget ? priorityTarget->Position() : GetTransform()->Position());
        return;
    }
    const Vector3 from = projectile->GetTransform()->Position();
    const Vector3 to = priorityTarget ? priorityTarget->Position() : from + Vectors::Forward;
    const SurfaceLayer layer = LayerFor(projectile->Type());
    const bool low = projectile->Type() == ProjectileType::Car || projectile->Type() == ProjectileType::Raccoon;
    _dropped = 0;
    _finished = false;
    // The counters are reset above, so a failed start reports zero stars and finished. The
    // callback then runs at once, before this method returns.
    if (!SetSurface(layer) || !_agent) {
        Debug::LogError("Level " + LevelName() + " has no star trail surface for " + Enums::ToString(projectile->Type()) + ": it starts without stars.");
        _finished = true;
        if (callback) callback(to);
        return;
    }
    StartRoutine(Trail(from, to, projectile->GetTransform()->Forward(), layer, low, std::move(callback)));
}

void NavMeshCollection::CreateTrail(const Vector3& from, const Vector3& to, ProjectileBaseType family, std::function<void(Vector3)> callback) {
    const SurfaceLayer layer = LayerFor(family);
    const bool low = family == ProjectileBaseType::Car || family == ProjectileBaseType::Animal;
    _dropped = 0;
    _finished = false;
    if (!SetSurface(layer) || !_agent) {
        Debug::LogError("Level " + LevelName() + " has no star trail surface for " + Enums::ToString(family) + ": it starts without stars.");
        _finished = true;
        if (callback) callback(to);
        return;
    }
    // The direction to the target serves only when the session has no projectile to take a heading
    // from.
    Vector3 heading = to - from;
    GameSessionState* session = GameSessionState::Instance();
    if (IProjectile* p = session ? session->Projectile() : nullptr) heading = p->GetTransform()->Forward();
    StartRoutine(Trail(from, to, heading, layer, low, std::move(callback)));
}

// The parameters are taken by value because the coroutine outlives its caller's arguments;
// references would dangle after the first wait.
Routine NavMeshCollection::Trail(Vector3 start, Vector3 finish, Vector3 heading, SurfaceLayer layer, bool low,
                                 std::function<void(Vector3)> callback) {
    NavMeshAgent* agent = _agent.Get();
    // Kept before start.y may be replaced: the agent starts at floor height, the stars follow the
    // projectile's. A raccoon at 1.2 over a floor at 0 warps to 0 and gets stars at 2.2.
    const float projectileHeight = start.y;
    if (layer == SurfaceLayer::FirstAndSecondFloor) start.y = _surfaceHeight;
    agent->GetTransform()->SetPosition(start);
    agent->Warp(start);
    float waited = 0;
    // Warps again each frame until the agent stands on the mesh. Unscaled time keeps slow motion
    // from stretching the timeout.
    while (!agent->IsOnNavMesh()) {
        if (waited >= StandTimeout) {
            Debug::LogError("Level " + LevelName() + ": the star trail's start " + "is not on the " + Enums::ToString(layer) +
                            " surface: it starts without stars.");
            _finished = true;
            if (callback) callback(finish);
            co_return;
        }
        waited += Time::UnscaledDeltaTime();
        co_await NextFrame{};
        agent->Warp(start);
    }
    agent->SetDestination(finish);
    // Flattened so that the agent turns only about the vertical; a heading of almost no length
    // gives no direction and is skipped.
    heading.y = 0;
    if (glm::length(heading) > 1e-4f) agent->GetTransform()->SetRotation(Rotations::LookRotation(heading));
    while (agent->PathPending()) co_await NextFrame{};
    if (callback) callback(agent->GetTransform()->Position());
    agent->Resume();
    Vector3 p = agent->GetTransform()->Position();
    const GameSettings* settings = GameSettings::Instance();
    const float d = settings ? settings->CoinDistance() : 4.0f;
    while (agent->HasPath()) {
        const Vector3 a = agent->GetTransform()->Position();
        // Checked once a frame, so gaps run slightly over `d`: with 4, distances of 3.9 and then
        // 4.2 drop a star at 4.2, and counting restarts there. The start itself gets none.
        if (VectorMath::Distance(a, p) > d) {
            Vector3 drop = a;
            drop.y = low ? projectileHeight + 1.0f : a.y;
            if (CollectibleItem::Create(drop)) ++_dropped;
            // Moves on even if no star was created, so a failure leaves a gap instead of a new try
            // every frame.
            p = a;
        }
        co_await NextFrame{};
    }
    Debug::Log("Finished!");
    _finished = true;
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::NavMeshCollection)
