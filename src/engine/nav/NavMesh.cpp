/*
 * Keeps one process-wide list of active meshes and answers point and path queries over it with
 * Detour. SamplePosition and CalculatePath both go through FindNearest, which first runs the
 * pending bakes, then asks each matching mesh for its nearest polygon and keeps the closest.
 * CalculatePath then stays on that one mesh for the rest of its work. Meshes and surfaces are held
 * as plain pointers that are not owned here, so whoever adds one has to remove it before it dies.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshSurface.h"

namespace Engine {

namespace {
struct NavState {
    std::vector<const NavMeshData*> active;
    std::vector<NavMeshSurface*> pendingBakes;
    std::map<int, NavMeshBuildSettings> settings;
    bool flushing = false;
};
// Built on first use, so code that runs during static initialization can call in here whatever the
// order of the source files.
NavState& State() {
    static NavState state;
    return state;
}

// Turns area bits into Detour's 16 polygon flag bits; a polygon passes when it shares at least one
// bit with the include flags. Area 3 (mask 8) gives 8, area 20 gives 0x8000, and -1 gives 0xFFFF.
// A mask of 0 lets no polygon through.
dtQueryFilter MakeFilter(int areaMask) {
    dtQueryFilter f;
    // Areas 15..31 share Detour's last flag bit.
    std::uint32_t mask = std::uint32_t(areaMask);
    unsigned short include = static_cast<unsigned short>(mask & 0x7FFFu);
    if (mask & 0xFFFF8000u) include |= 0x8000u;
    f.setIncludeFlags(include);
    f.setExcludeFlags(0);
    return f;
}

// Null and empty meshes drop out here, before a caller touches their Query(). A negative
// agentTypeID in the filter accepts meshes of every type.
bool Matches(const NavMeshData* d, const NavMeshQueryFilter& filter) {
    return d && !d->IsEmpty() && (filter.agentTypeID < 0 || d->Settings().agentTypeID == filter.agentTypeID);
}
}  // namespace

float NavMeshPath::Length() const {
    float total = 0;
    // Starts at the second corner, so a path with no corner or a single one has length 0. Corners
    // (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7.
    for (std::size_t i = 1; i < _corners.size(); ++i) total += glm::length(_corners[i] - _corners[i - 1]);
    return total;
}

void NavMesh::AddData(const NavMeshData* data) {
    auto& a = State().active;
    // Adding a mesh twice keeps one entry, so a single RemoveData() is enough to take it out.
    if (data && std::find(a.begin(), a.end(), data) == a.end()) a.push_back(data);
}
void NavMesh::RemoveData(const NavMeshData* data) {
    auto& a = State().active;
    a.erase(std::remove(a.begin(), a.end(), data), a.end());
}
const std::vector<const NavMeshData*>& NavMesh::ActiveData() { return State().active; }

void NavMesh::RequestBake(NavMeshSurface* surface) {
    auto& p = State().pendingBakes;
    if (std::find(p.begin(), p.end(), surface) == p.end()) p.push_back(surface);
}
void NavMesh::CancelBake(NavMeshSurface* surface) {
    auto& p = State().pendingBakes;
    p.erase(std::remove(p.begin(), p.end(), surface), p.end());
}
void NavMesh::FlushPendingBakes() {
    NavState& s = State();
    // A bake that itself runs a query comes back here; the flag makes that inner call return
    // instead of starting a second round.
    if (s.flushing || s.pendingBakes.empty()) return;
    s.flushing = true;
    // The list is taken out before the loop because BuildNavMesh() may request more bakes, and
    // growing the vector being walked would invalidate the iteration. Such requests wait for the
    // next flush.
    auto pending = std::move(s.pendingBakes);
    s.pendingBakes.clear();
    for (NavMeshSurface* surface : pending) surface->BuildNavMesh();
    s.flushing = false;
}

// An unknown type yields the default settings stamped with its id; they are not stored, so asking
// does not create an entry.
NavMeshBuildSettings NavMesh::GetSettingsByID(int agentTypeID) {
    auto& map = State().settings;
    auto it = map.find(agentTypeID);
    if (it != map.end()) return it->second;
    NavMeshBuildSettings s;
    s.agentTypeID = agentTypeID;
    return s;
}
void NavMesh::SetSettings(const NavMeshBuildSettings& settings) { State().settings[settings.agentTypeID] = settings; }

bool NavMesh::FindNearest(const Vector3& position, const Vector3& halfExtents, const NavMeshQueryFilter& filter, const NavMeshData*& data,
                          std::uint64_t& polygon, Vector3& nearest) {
    FlushPendingBakes();
    // NaN or infinite coordinates end here, before Detour sees them. The outputs are left
    // untouched in this case, so callers start with `data` at null.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return false;
    dtQueryFilter f = MakeFilter(filter.areaMask);
    float best = INFINITY;
    data = nullptr;
    polygon = 0;
    for (const NavMeshData* d : State().active) {
        if (!Matches(d, filter)) continue;
        dtPolyRef ref = 0;
        float pt[3];
        const float center[3] = {position.x, position.y, position.z};
        const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
        // Detour reports success with a zero reference when no polygon lies in the box, so both
        // have to be checked.
        if (dtStatusFailed(d->Query()->findNearestPoly(center, ext, &f, &ref, pt)) || ref == 0) continue;
        Vector3 p(pt[0], pt[1], pt[2]);
        float dist = glm::length(p - position);
        // The strict comparison means that of two equally near meshes the one added first wins.
        if (dist < best) {
            best = dist;
            data = d;
            polygon = ref;
            nearest = p;
        }
    }
    return data != nullptr;
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
    NavMeshQueryFilter filter;
    filter.areaMask = areaMask;
    return SamplePosition(sourcePosition, hit, maxDistance, filter);
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, const NavMeshQueryFilter& filter) {
    hit = NavMeshHit{};
    // Positive infinity becomes a reach of 10000; NaN and negative values become -1 and fail on
    // the next line. The negated test is what catches NaN, since every comparison with NaN is
    // false.
    if (!(maxDistance >= 0) || !std::isfinite(maxDistance)) maxDistance = std::isinf(maxDistance) && maxDistance > 0 ? 1e4f : -1.0f;
    if (maxDistance < 0) return false;
    const NavMeshData* data = nullptr;
    std::uint64_t poly = 0;
    Vector3 nearest;
    // The search box holds the sphere; anything found in its corners is farther than allowed.
    float e = std::max(maxDistance, 1e-3f);
    if (!FindNearest(sourcePosition, Vector3(e, e, e), filter, data, poly, nearest)) return false;
    float distance = glm::length(nearest - sourcePosition);
    // With maxDistance 1, a box corner is about 1.73 away and is refused here. The small margin
    // absorbs rounding for points right at the limit.
    if (distance > maxDistance + 1e-4f) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* p = nullptr;
    if (dtStatusSucceed(static_cast<const dtNavMesh*>(data->Mesh())->getTileAndPolyByRef(dtPolyRef(poly), &tile, &p)))
        hit.mask = 1 << p->getArea();
    hit.position = nearest;
    hit.distance = distance;
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
    NavMeshQueryFilter filter;
    filter.areaMask = areaMask;
    return CalculatePath(source, target, filter, path);
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, const NavMeshQueryFilter& filter, NavMeshPath& path) {
    // Clearing first also sets the status to PathInvalid, so each early return below leaves an
    // empty, invalid path.
    path.ClearCorners();
    const NavMeshData* data = nullptr;
    std::uint64_t startRef = 0;
    Vector3 start;
    if (!FindNearest(source, Vector3(1.0f, 2.5f, 1.0f), filter, data, startRef, start)) return false;
    // The end is searched on the start's mesh only: two meshes are never connected.
    dtQueryFilter f = MakeFilter(filter.areaMask);
    dtNavMeshQuery* q = data->Query();
    dtPolyRef endRef = 0;
    float endPt[3];
    const float targetPt[3] = {target.x, target.y, target.z};
    // Small boxes are tried first, so a target close to the mesh is settled cheaply. The first box
    // reaches 1.25 sideways and 2.5 up and down, the last 25 and 50.
    for (float reach : {2.5f, 10.0f, 50.0f}) {
        const float ext[3] = {reach * 0.5f, reach, reach * 0.5f};
        if (dtStatusSucceed(q->findNearestPoly(targetPt, ext, &f, &endRef, endPt)) && endRef) break;
        endRef = 0;
    }
    if (!endRef) return false;
    const int maxPolys = 2048;
    std::vector<dtPolyRef> polys(maxPolys);
    int count = 0;
    const float startPt[3] = {start.x, start.y, start.z};
    dtStatus status = q->findPath(dtPolyRef(startRef), endRef, startPt, endPt, &f, polys.data(), &count, maxPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    float goal[3] = {endPt[0], endPt[1], endPt[2]};
    // When the end cannot be reached, Detour returns the route to the polygon nearest to it. A
    // route cut off at maxPolys also ends on another polygon than endRef and counts as partial.
    bool partial = polys[std::size_t(count - 1)] != endRef;
    // The goal is moved onto the last polygon reached, so that the corner search below ends inside
    // the corridor it is given.
    if (partial) q->closestPointOnPoly(polys[std::size_t(count - 1)], endPt, goal, nullptr);
    std::vector<float> straight(std::size_t(maxPolys) * 3);
    int corners = 0;
    if (dtStatusFailed(q->findStraightPath(startPt, goal, polys.data(), count, straight.data(), nullptr, nullptr, &corners, maxPolys)) || corners == 0) return false;
    for (int i = 0; i < corners; ++i) path._corners.emplace_back(straight[std::size_t(i) * 3], straight[std::size_t(i) * 3 + 1], straight[std::size_t(i) * 3 + 2]);
    path._status = partial || dtStatusDetail(status, DT_PARTIAL_RESULT) ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

void NavMesh::Reset() {
    NavState& s = State();
    s.active.clear();
    s.pendingBakes.clear();
    s.settings.clear();
}

namespace {
// The initializer registers Reset() during static initialization; the constant exists only to run
// it and is not read.
[[maybe_unused]] const bool navResetRegistered = [] {
    ResetHooks::Register("navigation", [] { NavMesh::Reset(); });
    return true;
}();
}  // namespace

}  // namespace Engine
