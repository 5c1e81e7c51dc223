/*
 * Runs the Recast pipeline from world-space triangles to one Detour tile, and saves and restores
 * that tile. Bake brings the agent settings into range, gathers triangles, voxelises them, derives
 * regions, contours and polygons, and serialises the result; each stage consumes the one before,
 * so their order is fixed. Baked and loaded bytes both end in Attach, which creates the mesh and
 * its query object and keeps the raw bytes for Save. A failed bake still returns an object, with
 * no mesh and the reason in the error string, whereas a failed load throws.
 */
#include "engine/nav/NavMeshData.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Exceptions.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Resources.h"

namespace Engine {

namespace {
constexpr char kMagic[8] = {'G', 'S', 'N', 'A', 'V', 'M', '0', '1'};
constexpr int kMaxVertsPerPoly = 6;

/// Recast's own buffers, freed on every way out of a bake.
struct RecastParts {
    // Each pointer starts null so the destructor can run after a bake that stopped at an early
    // stage; the Recast free functions accept null.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}
}  // namespace

void NavMeshBuildSettings::Fields(FieldVisitor& v) {
    v("agentTypeID", agentTypeID);
    v("agentRadius", agentRadius);
    v("agentHeight", agentHeight);
    v("agentSlope", agentSlope);
    v("agentClimb", agentClimb);
    v("voxelSize", voxelSize);
    v("minRegionArea", minRegionArea);
}

NavMeshData::NavMeshData() = default;

NavMeshData::~NavMeshData() {
    // The query holds a pointer to the mesh, so it goes first.
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
}

int NavMeshData::PolygonCount() const {
    if (!_mesh) return 0;
    // Detour's public getTile is the const overload, hence the pointer to const. Slots without a
    // header hold no tile and are skipped.
    const dtNavMesh* mesh = _mesh;
    int count = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

// Builds the live mesh and query from a serialised tile. Empty input succeeds and leaves an object
// without a mesh, which is how a saved empty mesh loads again. Call it once, on a fresh object: it
// does not free an earlier mesh or query.
bool NavMeshData::Attach(std::vector<unsigned char> bytes, std::string* error) {
    _bytes = std::move(bytes);
    if (_bytes.empty()) return true;
    // Detour gets its own copy from dtAlloc because DT_TILE_FREE_DATA makes the mesh release the
    // tile with dtFree; _bytes stays behind for Save.
    auto* copy = static_cast<unsigned char*>(dtAlloc(int(_bytes.size()), DT_ALLOC_PERM));
    if (!copy) return Fail(error, "out of memory");
    std::memcpy(copy, _bytes.data(), _bytes.size());
    _mesh = dtAllocNavMesh();
    if (!_mesh || dtStatusFailed(_mesh->init(copy, int(_bytes.size()), DT_TILE_FREE_DATA))) {
        if (_mesh) dtFreeNavMesh(_mesh); else dtFree(copy);
        _mesh = nullptr;
        _bytes.clear();
        return Fail(error, "the navigation data is damaged");
    }
    _query = dtAllocNavMeshQuery();
    if (!_query || dtStatusFailed(_query->init(_mesh, 4096))) {
        dtFreeNavMesh(_mesh);
        _mesh = nullptr;
        return Fail(error, "cannot set up navigation queries");
    }
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(_mesh)->getTile(0);
    if (tile && tile->header) {
        _boundsMin = {tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]};
        _boundsMax = {tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]};
    }
    return true;
}

std::unique_ptr<NavMeshData> NavMeshData::Bake(const std::vector<NavMeshBuildSource>& sources, const NavMeshBuildSettings& input, std::string* error) {
    auto data = std::make_unique<NavMeshData>();
    NavMeshBuildSettings s = input;
    // Non-finite agent values fall back to defaults and finite ones are pulled into range before
    // being stored, so Settings() reports the corrected numbers: a radius of -1 becomes 0 and a
    // NaN radius 0.5.
    s.agentRadius = std::isfinite(s.agentRadius) ? std::max(0.0f, s.agentRadius) : 0.5f;
    s.agentHeight = std::isfinite(s.agentHeight) ? std::max(0.05f, s.agentHeight) : 2.0f;
    s.agentSlope = std::isfinite(s.agentSlope) ? std::clamp(s.agentSlope, 0.0f, 89.0f) : 45.0f;
    s.agentClimb = std::isfinite(s.agentClimb) ? std::max(0.0f, s.agentClimb) : 0.4f;
    data->_settings = s;

    // Gather every triangle with the area its walkable faces get (Recast area = engine area + 1,
    // since Recast's 0 means "not walkable").
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (const auto& src : sources) {
        int base = int(verts.size() / 3);
        // One non-finite coordinate drops the entire source, since it would spoil the bounds
        // shared by all geometry.
        bool finite = true;
        for (const auto& v : src.vertices) finite = finite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        if (!finite) continue;
        for (const auto& v : src.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
        int n = int(src.vertices.size());
        for (std::size_t i = 0; i + 2 < src.indices.size(); i += 3) {
            int a = src.indices[i], b = src.indices[i + 1], c = src.indices[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            tris.insert(tris.end(), {base + a, base + b, base + c});
            // areas gains exactly one entry per triangle added to tris; the slope test and the
            // rasteriser both pair them by position.
            int area = std::clamp(src.area, 0, NavMeshAreas::Count - 1);
            areas.push_back(area == NavMeshAreas::NotWalkable ? RC_NULL_AREA : static_cast<unsigned char>(area + 1));
        }
    }
    if (tris.empty()) {
        Fail(error, "no geometry to bake");
        return data;
    }

    // An unset voxel size becomes a third of the radius, but at least 0.05: radius 0.5 gives about
    // 0.167, radius 0 gives 0.05.
    const float cs = s.voxelSize > 0 && std::isfinite(s.voxelSize) ? s.voxelSize : std::max(0.05f, s.agentRadius / 3.0f);
    const float ch = std::max(0.02f, cs * 0.5f);
    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = s.agentSlope;
    // World lengths become voxel counts, rounded against the agent: height and radius up, climb
    // down. With cs 0.25 and ch 0.125, a height of 2 is 16 cells, a climb of 0.4 is 3 and a radius
    // of 0.5 is 2.
    cfg.walkableHeight = std::max(3, int(std::ceil(s.agentHeight / ch)));
    cfg.walkableClimb = int(std::floor(s.agentClimb / ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cs));
    cfg.maxEdgeLen = int(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = int(std::max(0.0f, s.minRegionArea) / (cs * cs));
    cfg.mergeRegionArea = int(20.0f / (cs * cs));
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;
    rcCalcBounds(verts.data(), int(verts.size() / 3), cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;  // room above the highest floor
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The product is taken in 64 bits so that it cannot overflow. The cap is reached at 4000 by
    // 4000 cells, which is 1000 by 1000 metres at a voxel size of 0.25.
    if (cfg.width <= 0 || cfg.height <= 0 || std::int64_t(cfg.width) * cfg.height > 16'000'000) {
        Fail(error, "the geometry is too large for one navigation mesh at this voxel size");
        return data;
    }

    // Only walkable-facing triangles keep their area; the rest are solid but not walkable.
    const float walkableThreshold = std::cos(s.agentSlope * 3.14159265f / 180.0f);
    for (std::size_t t = 0; t < areas.size(); ++t) {
        const float* v0 = &verts[std::size_t(tris[t * 3]) * 3];
        const float* v1 = &verts[std::size_t(tris[t * 3 + 1]) * 3];
        const float* v2 = &verts[std::size_t(tris[t * 3 + 2]) * 3];
        Vector3 e0(v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]);
        Vector3 e1(v2[0] - v0[0], v2[1] - v0[1], v2[2] - v0[2]);
        Vector3 n = glm::cross(e0, e1);
        float len = glm::length(n);
        // n.y / len is the cosine of the face's tilt: at 45 degrees the threshold is about 0.707,
        // so a floor (1) keeps its area while a wall (0) and an underside (-1) lose it. Zero-area
        // triangles are caught by the first test, before the division.
        if (len <= 0 || n.y / len <= walkableThreshold) areas[t] = RC_NULL_AREA;
    }

    rcContext ctx(false);
    RecastParts parts;
    parts.solid = rcAllocHeightfield();
    if (!parts.solid || !rcCreateHeightfield(&ctx, *parts.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Fail(error, "out of memory");
        return data;
    }
    if (!rcRasterizeTriangles(&ctx, verts.data(), int(verts.size() / 3), tris.data(), areas.data(), int(areas.size()), *parts.solid, cfg.walkableClimb)) {
        Fail(error, "the geometry could not be rasterized");
        return data;
    }
    // Order matters: this filter can make low obstacles walkable again, and the ledge and headroom
    // filters then have to judge those spans too.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *parts.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *parts.solid);
    parts.chf = rcAllocCompactHeightfield();
    // Erosion pulls the walkable area back by the agent radius so an agent's centre can follow the
    // mesh edge, and it has to precede the distance field from which rcBuildRegions grows its
    // regions. The border size is 0 because the mesh is a single tile.
    if (!parts.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid, *parts.chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *parts.chf) || !rcBuildDistanceField(&ctx, *parts.chf) ||
        !rcBuildRegions(&ctx, *parts.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        Fail(error, "the walkable area could not be split into regions");
        return data;
    }
    parts.cset = rcAllocContourSet();
    if (!parts.cset || !rcBuildContours(&ctx, *parts.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *parts.cset)) {
        Fail(error, "the walkable outlines could not be traced");
        return data;
    }
    parts.pmesh = rcAllocPolyMesh();
    if (!parts.pmesh || !rcBuildPolyMesh(&ctx, *parts.cset, cfg.maxVertsPerPoly, *parts.pmesh)) {
        Fail(error, "the polygons could not be built");
        return data;
    }
    parts.dmesh = rcAllocPolyMeshDetail();
    if (!parts.dmesh || !rcBuildPolyMeshDetail(&ctx, *parts.pmesh, *parts.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *parts.dmesh)) {
        Fail(error, "the height detail could not be built");
        return data;
    }
    if (parts.pmesh->npolys == 0 || parts.pmesh->nverts == 0) {
        Fail(error, "nothing is walkable");
        return data;
    }
    // Polygons refer to vertices with 16-bit indices and 0xffff is reserved, so a larger mesh does
    // not fit.
    if (parts.pmesh->nverts >= 0xffff) {
        Fail(error, "the mesh has too many vertices for one tile");
        return data;
    }

    std::vector<unsigned short> flags(std::size_t(parts.pmesh->npolys));
    for (int i = 0; i < parts.pmesh->npolys; ++i) {
        unsigned char recastArea = parts.pmesh->areas[i];
        // Undoes the +1 shift made while gathering: engine area 3 arrives as 4, is stored as 3 and
        // gets flag bit 3, value 8.
        int area = recastArea == RC_NULL_AREA ? 0 : std::min(int(recastArea) - 1, 15);
        parts.pmesh->areas[i] = static_cast<unsigned char>(area);
        // Detour filters on 16 flag bits: areas above 15 share the last bit.
        flags[std::size_t(i)] = static_cast<unsigned short>(1u << std::min(area, 15));
    }

    dtNavMeshCreateParams params{};
    params.verts = parts.pmesh->verts;
    params.vertCount = parts.pmesh->nverts;
    params.polys = parts.pmesh->polys;
    params.polyAreas = parts.pmesh->areas;
    params.polyFlags = flags.data();
    params.polyCount = parts.pmesh->npolys;
    params.nvp = parts.pmesh->nvp;
    params.detailMeshes = parts.dmesh->meshes;
    params.detailVerts = parts.dmesh->verts;
    params.detailVertsCount = parts.dmesh->nverts;
    params.detailTris = parts.dmesh->tris;
    params.detailTriCount = parts.dmesh->ntris;
    // These three are world units, unlike the voxel counts in cfg; the polygon vertices stay in
    // voxel units and are scaled by cs and ch from bmin.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, parts.pmesh->bmin);
    rcVcopy(params.bmax, parts.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        Fail(error, "the navigation data could not be built");
        return data;
    }
    std::vector<unsigned char> bytes(navData, navData + navDataSize);
    dtFree(navData);
    data->Attach(std::move(bytes), error);
    return data;
}

bool NavMeshData::Save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    // The header is 44 bytes: 8 magic, 4 agent type, 24 for six floats and 8 for the payload size,
    // in the machine's own byte order. LoadFromFile reads the same sequence, so change both
    // together. An empty mesh is saved as the header alone.
    out.write(kMagic, sizeof kMagic);
    const float values[6] = {_settings.agentRadius, _settings.agentHeight, _settings.agentSlope, _settings.agentClimb, _settings.voxelSize, _settings.minRegionArea};
    std::int32_t agentType = _settings.agentTypeID;
    std::uint64_t size = _bytes.size();
    out.write(reinterpret_cast<const char*>(&agentType), sizeof agentType);
    out.write(reinterpret_cast<const char*>(values), sizeof values);
    out.write(reinterpret_cast<const char*>(&size), sizeof size);
    out.write(reinterpret_cast<const char*>(_bytes.data()), std::streamsize(_bytes.size()));
    return bool(out);
}

std::unique_ptr<NavMeshData> NavMeshData::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormatException("Cannot read navigation mesh '" + path + "': the file cannot be opened");
    std::vector<char> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t header = sizeof kMagic + sizeof(std::int32_t) + 6 * sizeof(float) + sizeof(std::uint64_t);
    if (all.size() < header || std::memcmp(all.data(), kMagic, sizeof kMagic) != 0)
        throw FormatException("Cannot read navigation mesh '" + path + "': not a baked navigation mesh");
    auto data = std::make_unique<NavMeshData>();
    const char* p = all.data() + sizeof kMagic;
    std::int32_t agentType = 0;
    float values[6];
    std::uint64_t size = 0;
    std::memcpy(&agentType, p, sizeof agentType);
    std::memcpy(values, p + sizeof agentType, sizeof values);
    std::memcpy(&size, p + sizeof agentType + sizeof values, sizeof size);
    // The stored size must match the bytes after the header exactly, so surplus bytes are refused
    // as well as missing ones.
    if (size != all.size() - header) throw FormatException("Cannot read navigation mesh '" + path + "': the file is truncated");
    // Filled by position: the order has to follow both the values array in Save and the member
    // order of NavMeshBuildSettings.
    data->_settings = {agentType, values[0], values[1], values[2], values[3], values[4], values[5]};
    std::string error;
    if (!data->Attach(std::vector<unsigned char>(all.begin() + std::ptrdiff_t(header), all.end()), &error))
        throw FormatException("Cannot read navigation mesh '" + path + "': " + error);
    return data;
}

ENGINE_ASSET(NavMeshData)

namespace {
[[maybe_unused]] const bool navMeshLoaderRegistered = [] {
    // Registered during static initialisation; a FormatException from LoadFromFile is not caught
    // in this loader.
    Resources::RegisterLoader(".navmesh", [](const std::string& fullPath, const std::string& resourcePath) -> std::unique_ptr<Object> {
        auto data = NavMeshData::LoadFromFile(fullPath);
        data->SetResourcePath(resourcePath);
        return data;
    });
    return true;
}();
}  // namespace

}  // namespace Engine
