#pragma once
// NavMesh: queries over every navigation mesh that is switched on (the data of enabled surfaces).
// Surfaces are switched by activating and deactivating their objects; a query sees exactly the
// meshes of active surfaces. Area masks have bit i for area i (NavMeshAreas); -1 is every area.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshData.h"

namespace Engine {

/// Result of SamplePosition.
struct NavMeshHit {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 1, 0};
    float distance = 0;
    /// The area bit of the polygon found (0 when nothing was found).
    int mask = 0;
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

/// A path as corner points from start to end.
class NavMeshPath {
public:
    const std::vector<Vector3>& Corners() const { return _corners; }
    NavMeshPathStatus Status() const { return _status; }
    /// Length along the corners.
    float Length() const;
    void ClearCorners() { _corners.clear(), _status = NavMeshPathStatus::PathInvalid; }

private:
    friend class NavMesh;
    std::vector<Vector3> _corners;
    NavMeshPathStatus _status = NavMeshPathStatus::PathInvalid;
};

/// Which meshes and areas a query uses.
struct NavMeshQueryFilter {
    /// -1: meshes of any agent type.
    int agentTypeID = -1;
    int areaMask = NavMeshAreas::AllAreas;
};

class NavMesh {
public:
    static constexpr int AllAreas = NavMeshAreas::AllAreas;

    /// The nearest point on a mesh within `maxDistance` of `sourcePosition`, in the areas of
    /// `areaMask`. Returns false (hit.hit false) when no such point is that close.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, const NavMeshQueryFilter& filter);
    /// A path between two points on the same mesh. Returns false when either end is off every mesh;
    /// an end that cannot be reached gives a partial path to the nearest reachable point.
    static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
    static bool CalculatePath(const Vector3& source, const Vector3& target, const NavMeshQueryFilter& filter, NavMeshPath& path);

    /// Build settings of an agent type (type 0 always exists).
    static NavMeshBuildSettings GetSettingsByID(int agentTypeID);
    /// Adds or replaces the settings of `settings.agentTypeID`.
    static void SetSettings(const NavMeshBuildSettings& settings);

    // ---- engine internals ----
    /// Meshes that queries see; added by enabled surfaces.
    static void AddData(const NavMeshData* data);
    static void RemoveData(const NavMeshData* data);
    static const std::vector<const NavMeshData*>& ActiveData();
    /// Surfaces register a bake to run before the next query.
    static void RequestBake(class NavMeshSurface* surface);
    static void CancelBake(class NavMeshSurface* surface);
    /// Runs pending bakes (queries call this first).
    static void FlushPendingBakes();
    /// Nearest polygon to a point: the mesh, the polygon and the point on it.
    static bool FindNearest(const Vector3& position, const Vector3& halfExtents, const NavMeshQueryFilter& filter, const NavMeshData*& data,
                            std::uint64_t& polygon, Vector3& nearest);
    static void Reset();
};

}  // namespace Engine
