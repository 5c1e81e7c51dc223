#pragma once
// NavMeshData: one baked navigation mesh (a Detour tile) with the settings it was baked for.
// Made by NavMeshData::Bake from build sources, or read back from a ".navmesh" file saved with
// Save (stored baked data: a level can ship its meshes instead of baking at load).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/nav/NavMeshBuildSource.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace Engine {

/// Agent dimensions and voxel settings a mesh is baked for. Agent type 0 is the default ("Humanoid").
struct NavMeshBuildSettings {
    int agentTypeID = 0;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    /// Steepest walkable slope in degrees.
    float agentSlope = 45.0f;
    /// Highest step an agent climbs.
    float agentClimb = 0.4f;
    /// Voxel width; 0 picks a third of the agent radius.
    float voxelSize = 0.0f;
    /// Walkable islands smaller than this (square metres) are dropped.
    float minRegionArea = 2.0f;

    void Fields(FieldVisitor& v);
};

class NavMeshData : public Asset {
public:
    NavMeshData();
    ~NavMeshData() override;

    /// Bakes sources into a mesh. An empty result (nothing walkable) is a valid, empty mesh;
    /// `error` tells why when the bake produced nothing.
    static std::unique_ptr<NavMeshData> Bake(const std::vector<NavMeshBuildSource>& sources, const NavMeshBuildSettings& settings, std::string* error = nullptr);
    /// Reads data saved with Save; throws FormatException naming the file.
    static std::unique_ptr<NavMeshData> LoadFromFile(const std::string& path);
    /// Writes the baked data; returns false when the file cannot be written.
    bool Save(const std::string& path) const;

    const NavMeshBuildSettings& Settings() const { return _settings; }
    bool IsEmpty() const { return _mesh == nullptr; }
    /// Number of walkable polygons.
    int PolygonCount() const;
    /// World-space bounds of the mesh.
    Vector3 BoundsMin() const { return _boundsMin; }
    Vector3 BoundsMax() const { return _boundsMax; }

    dtNavMesh* Mesh() const { return _mesh; }
    dtNavMeshQuery* Query() const { return _query; }

private:
    bool Attach(std::vector<unsigned char> bytes, std::string* error);
    NavMeshBuildSettings _settings;
    std::vector<unsigned char> _bytes;
    dtNavMesh* _mesh = nullptr;
    dtNavMeshQuery* _query = nullptr;
    Vector3 _boundsMin{0, 0, 0}, _boundsMax{0, 0, 0};
};

}  // namespace Engine
