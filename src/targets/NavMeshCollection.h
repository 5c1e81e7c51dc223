#pragma once
// NavMeshCollection: lays the level's stars as a trail. An agent walks the walkable surface of the
// projectile's kind (ground for cars, the floors for the raccoon, a flight surface for the rest)
// from the projectile to the first quest target and drops a star pick-up every CoinDistance metres
// (measured in straight lines between drops). The session's callback gets the agent's start once
// the path is ready.
//
// A level without a surface for the kind, or whose start is not on that surface, logs an error
// naming the level and kind and starts without stars: the callback still gets the target's position.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/ILevelParts.h"

namespace Glowshot {

class NavMeshCollection : public Engine::Behaviour, public INavMeshCollection {
public:
    enum class SurfaceLayer : std::int32_t { Ground = 0, Aircraft = 1, FirstAndSecondFloor = 2 };
    ENGINE_NESTED_ENUM(SurfaceLayer, Ground, Aircraft, FirstAndSecondFloor)

    struct Surface {
        SurfaceLayer _layer = SurfaceLayer::Ground;
        Engine::Ref<Engine::NavMeshSurface> _surface;
        SurfaceLayer Layer() const { return _layer; }
        Engine::NavMeshSurface* GetSurface() const { return _surface.Get(); }
        void Fields(Engine::FieldVisitor& v) {
            v("_layer", _layer);
            v("_surface", _surface);
        }
    };

    /// Seconds the trail waits for the agent to stand on its surface before it gives up.
    static constexpr float StandTimeout = 2.0f;

    static SurfaceLayer LayerFor(ProjectileType type);
    static SurfaceLayer LayerFor(ProjectileBaseType family);
    /// A random point of the mesh within `radius` of `transform` (the zero vector when none).
    static Engine::Vector3 RandomNavmeshLocation(Engine::Transform* transform, float radius);

    void CreateTrail(const Engine::Vector3& from, const Engine::Vector3& to, ProjectileBaseType family,
                     std::function<void(Engine::Vector3)> callback) override;
    /// The projectile-kind form: the trail for `projectile` towards `priorityTarget`.
    void CreateCollectibleItems(IProjectile* projectile, IProjectileTarget* priorityTarget, std::function<void(Engine::Vector3)> callback);
    /// Activates the surface of `layer`; false when there is none.
    bool SetSurface(SurfaceLayer layer);
    /// Whether a surface of `layer` is set (the content check asks for every kind a level plays).
    bool HasSurface(SurfaceLayer layer) const {
        for (const Surface& s : _navMeshSurfaces)
            if (s.Layer() == layer && s.GetSurface()) return true;
        return false;
    }

    /// Stars dropped by the last trail.
    int DroppedItems() const { return _dropped; }
    bool Finished() const { return _finished; }
    void SetSurfaces(std::vector<Surface> surfaces, Engine::NavMeshAgent* agent) {
        _navMeshSurfaces = std::move(surfaces);
        _agent.Reset(agent);
    }

    void Fields(Engine::FieldVisitor& v) override;

private:
    Engine::Routine Trail(Engine::Vector3 start, Engine::Vector3 finish, Engine::Vector3 heading, SurfaceLayer layer, bool raccoonOrCar,
                          std::function<void(Engine::Vector3)> callback);

    std::vector<Surface> _navMeshSurfaces;
    Engine::Ref<Engine::NavMeshAgent> _agent;
    float _surfaceHeight = 0;
    int _dropped = 0;
    bool _finished = false;
};

}  // namespace Glowshot
