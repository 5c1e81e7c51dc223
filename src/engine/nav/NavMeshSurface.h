#pragma once
// NavMeshSurface: a navigation mesh for one agent type, baked with Recast from the geometry under
// its object (or in every loaded scene), or taken from stored baked data. While the surface is
// enabled and active its mesh is visible to NavMesh queries and agents; deactivating the object
// switches the mesh off (a level keeps one surface per projectile kind and activates one).
//
// Baking happens when first needed after the surface is enabled (the next query, agent step or
// frame), so everything the scene file creates alongside it is there to be baked. Meshes are baked
// in world space: move a surface and call BuildNavMesh again.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavMeshData.h"

namespace Engine {

enum class CollectObjects { All = 0, Volume = 1, Children = 2 };
ENGINE_ENUM(CollectObjects, All, Volume, Children)

enum class NavMeshCollectGeometry { RenderMeshes = 0, PhysicsColliders = 1 };
ENGINE_ENUM(NavMeshCollectGeometry, RenderMeshes, PhysicsColliders)

class NavMeshSurface : public Behaviour {
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    int AgentTypeID() const { return _agentTypeID; }
    void SetAgentTypeID(int id) { _agentTypeID = id; }
    CollectObjects GetCollectObjects() const { return _collectObjects; }
    void SetCollectObjects(CollectObjects c) { _collectObjects = c; }
    NavMeshCollectGeometry UseGeometry() const { return _useGeometry; }
    void SetUseGeometry(NavMeshCollectGeometry g) { _useGeometry = g; }
    int DefaultArea() const { return _defaultArea; }
    void SetDefaultArea(int area) { _defaultArea = area; }
    std::uint32_t LayerMask() const { return _layerMask; }
    void SetLayerMask(std::uint32_t mask) { _layerMask = mask; }
    /// The box (in the surface's space) collected from in Volume mode.
    const Vector3& Center() const { return _center; }
    const Vector3& Size() const { return _size; }
    void SetVolume(const Vector3& center, const Vector3& size) { _center = center, _size = size; }

    /// Bakes now from the current geometry and, when enabled, swaps the new mesh in.
    void BuildNavMesh();
    /// Drops the baked mesh (stored data is kept).
    void RemoveData();
    /// The mesh in use (baked or stored), or nullptr before the first bake.
    NavMeshData* GetNavMeshData() const;
    /// Uses stored baked data instead of baking.
    void SetNavMeshData(NavMeshData* data);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    NavMeshBuildSettings BuildSettings() const;

    int _agentTypeID = 0;
    CollectObjects _collectObjects = CollectObjects::Children;
    NavMeshCollectGeometry _useGeometry = NavMeshCollectGeometry::PhysicsColliders;
    std::uint32_t _layerMask = 0xFFFFFFFFu;
    int _defaultArea = 0;
    Vector3 _center{0, 2, 0};
    Vector3 _size{10, 10, 10};
    bool _overrideVoxelSize = false;
    float _voxelSize = 0.1667f;
    float _minRegionArea = 2.0f;
    Ref<NavMeshData> _navMeshData;

    std::unique_ptr<NavMeshData> _baked;
    bool _registered = false;
};

}  // namespace Engine
