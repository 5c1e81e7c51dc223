/*
 * Gathers scene geometry, bakes it and keeps the result registered with NavMesh while the
 * component is enabled. Data can come from an assigned asset (_navMeshData) or from the surface's
 * own bake (_baked); GetNavMeshData prefers the asset, and that choice is what gets registered.
 * _registered is true between OnEnable and OnDisable and decides whether a change of data is
 * passed on to NavMesh. The surface's own bake is withdrawn from NavMesh before it is freed.
 */
#include "engine/nav/NavMeshSurface.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace Engine {

NavMeshSurface::NavMeshSurface() = default;

NavMeshSurface::~NavMeshSurface() {
    NavMesh::CancelBake(this);
    if (_baked) NavMesh::RemoveData(_baked.get());
    if (_navMeshData) NavMesh::RemoveData(_navMeshData.Get());
}

void NavMeshSurface::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_agentTypeID", _agentTypeID);
    v("_collectObjects", _collectObjects);
    v("_useGeometry", _useGeometry);
    v("_layerMask", _layerMask);
    v("_defaultArea", _defaultArea);
    v("_center", _center);
    v("_size", _size);
    v("_overrideVoxelSize", _overrideVoxelSize);
    v("_voxelSize", _voxelSize);
    v("_minRegionArea", _minRegionArea);
    v("_navMeshData", _navMeshData);
}

NavMeshData* NavMeshSurface::GetNavMeshData() const {
    if (_navMeshData) return _navMeshData.Get();
    return _baked.get();
}

void NavMeshSurface::SetNavMeshData(NavMeshData* data) {
    bool active = _registered;
    // Withdraw first: after Reset, GetNavMeshData would name different data. Passing null falls
    // back to the surface's own bake if there is one.
    if (active) NavMesh::RemoveData(GetNavMeshData());
    _navMeshData.Reset(data);
    if (active && GetNavMeshData()) NavMesh::AddData(GetNavMeshData());
}

NavMeshBuildSettings NavMeshSurface::BuildSettings() const {
    NavMeshBuildSettings s = NavMesh::GetSettingsByID(_agentTypeID);
    s.agentTypeID = _agentTypeID;
    if (_overrideVoxelSize && _voxelSize > 0) s.voxelSize = _voxelSize;
    s.minRegionArea = _minRegionArea;
    return s;
}

void NavMeshSurface::BuildNavMesh() {
    NavMesh::CancelBake(this);
    NavMeshCollectContext ctx;
    ctx.layerMask = _layerMask;
    ctx.geometry = NavMeshCollectContext::Geometry(int(_useGeometry));
    ctx.defaultArea = _defaultArea;
    if (_collectObjects == CollectObjects::Children) {
        if (GetGameObject()) ctx.roots.push_back(GetGameObject());
    } else {
        for (Scene* scene : SceneManager::LoadedScenes())
            for (GameObject* root : scene->GetRootGameObjects()) ctx.roots.push_back(root);
    }
    std::vector<NavMeshBuildSource> sources = NavMeshBuildSources::Collect(ctx);
    // Only sources left at Walkable take the surface's default; a source with another area, such
    // as Not Walkable, keeps it.
    for (auto& s : sources)
        if (s.area == NavMeshAreas::Walkable) s.area = _defaultArea;
    if (_collectObjects == CollectObjects::Volume && GetTransform()) {
        // Keep the triangles that touch the volume; Recast clips nothing, so this is coarse on purpose.
        const Matrix4x4 toLocal = GetTransform()->WorldToLocalMatrix();
        Vector3 lo = _center - glm::abs(_size) * 0.5f, hi = _center + glm::abs(_size) * 0.5f;
        for (auto& s : sources) {
            std::vector<int> kept;
            for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
                Vector3 tmin(INFINITY), tmax(-INFINITY);
                for (int k = 0; k < 3; ++k) {
                    Vector3 p = Vector3(toLocal * Vector4(s.vertices[std::size_t(s.indices[i + std::size_t(k)])], 1.0f));
                    tmin = glm::min(tmin, p), tmax = glm::max(tmax, p);
                }
                // Compares bounding boxes in the surface's local space: with a volume from -5 to 5
                // on each axis, a triangle spanning -100 to 100 stays whole, and one spanning 6 to
                // 8 on some axis goes.
                if (glm::all(glm::lessThanEqual(tmin, hi)) && glm::all(glm::greaterThanEqual(tmax, lo)))
                    kept.insert(kept.end(), {s.indices[i], s.indices[i + 1], s.indices[i + 2]});
            }
            s.indices = std::move(kept);
        }
    }
    std::string error;
    auto data = NavMeshData::Bake(sources, BuildSettings(), &error);
    if (data->IsEmpty()) {
        std::string where = GetGameObject() ? GetGameObject()->Name() : std::string("?");
        Debug::LogWarning("NavMeshSurface '" + where + "': nothing was baked (" + error + ").");
    }
    data->SetName(GetGameObject() ? GetGameObject()->Name() : std::string("NavMesh"));
    // An assigned asset keeps precedence: the new bake is then stored but not registered. An empty
    // result is swapped in too, replacing the earlier bake.
    bool swapIn = _registered && !_navMeshData;
    // The old mesh must leave NavMesh before the assignment below destroys it.
    if (swapIn && _baked) NavMesh::RemoveData(_baked.get());
    _baked = std::move(data);
    if (swapIn) NavMesh::AddData(_baked.get());
}

void NavMeshSurface::RemoveData() {
    NavMesh::CancelBake(this);
    if (_baked) NavMesh::RemoveData(_baked.get());
    _baked.reset();
}

void NavMeshSurface::OnEnable() {
    // Set before a bake is requested, because BuildNavMesh registers its result only while this
    // flag is true.
    _registered = true;
    if (NavMeshData* data = GetNavMeshData())
        NavMesh::AddData(data);
    else
        NavMesh::RequestBake(this);
}

void NavMeshSurface::OnDisable() {
    _registered = false;
    NavMesh::CancelBake(this);
    // _baked is kept, so enabling again reuses it instead of requesting another bake.
    if (NavMeshData* data = GetNavMeshData()) NavMesh::RemoveData(data);
}

ENGINE_COMPONENT(NavMeshSurface)

}  // namespace Engine
