/*
 * Holds mesh data on the CPU, checks it as it is set, and builds the primitive shapes. Vertices
 * come first: normals, UVs, colours and triangles are checked against the current vertex count,
 * and a mismatch is logged and leaves the old data in place. The shape functions gather vertices
 * in a Builder, which turns each triangle to agree with its normals, and Finish passes the result
 * through the same setters. GetPrimitive and LowDetailOf build shapes on demand and keep them for
 * the whole process.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/detail/RuntimeAssets.h"

namespace Engine {

// Hook that frees a mesh's GPU buffers. It may be null, so the destructor calls it only when it is
// set and the mesh has a buffer.
void (*Mesh::releaseGpu)(Mesh&) = nullptr;

Mesh::Mesh() { _submeshes.resize(1); }

Mesh::~Mesh() {
    if ((gpu.vertexBuffer || gpu.indexBuffer) && releaseGpu) releaseGpu(*this);
}

void Mesh::DestroyNow() {
    detail::RuntimeAssets::Forget(this);
    Object::DestroyNow();
}

Mesh* Mesh::Create(std::string name) {
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName(std::move(name));
    return static_cast<Mesh*>(detail::RuntimeAssets::Adopt(std::move(mesh)));
}

Mesh* Mesh::Instantiate(const Mesh& source) {
    Mesh* copy = Create(source.Name());
    copy->CopyFrom(source);
    return copy;
}

// Leaves the other arrays and the bounds as they are. When the vertex count changes, those have to
// be set again after this call; IsValidForDrawing re-checks the indices.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
    _vertices = std::move(vertices);
    Touch();
}

// An empty array is accepted and removes the normals; otherwise there must be exactly one per
// vertex. SetUVs and SetColors follow the same rule.
void Mesh::SetNormals(std::vector<Vector3> normals) {
    if (!normals.empty() && normals.size() != _vertices.size()) {
        Debug::LogError("Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        return;
    }
    _normals = std::move(normals);
    Touch();
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    if (!uv.empty() && uv.size() != _vertices.size()) {
        Debug::LogError("Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        return;
    }
    _uv = std::move(uv);
    Touch();
}

void Mesh::SetColors(std::vector<Color> colors) {
    if (!colors.empty() && colors.size() != _vertices.size()) {
        Debug::LogError("Mesh.colors is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        return;
    }
    _colors = std::move(colors);
    Touch();
}

// Shrinking drops the triangles of the sub-meshes cut off, growing adds empty ones, and a negative
// count is taken as 0.
void Mesh::SetSubMeshCount(int count) {
    _submeshes.resize(static_cast<std::size_t>(std::max(count, 0)));
    Touch();
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int submesh) const {
    // One shared empty list, so that an out-of-range index can still be answered with a reference.
    static const std::vector<std::uint32_t> empty;
    if (submesh < 0 || submesh >= SubMeshCount()) return empty;
    return _submeshes[static_cast<std::size_t>(submesh)];
}

std::vector<std::uint32_t> Mesh::Triangles() const {
    std::vector<std::uint32_t> all;
    for (auto& s : _submeshes) all.insert(all.end(), s.begin(), s.end());
    return all;
}

// Every check runs before anything is stored, so a rejected call leaves the mesh as it was. A
// sub-mesh index past the end grows the list: with one sub-mesh, index 3 makes four, of which 1
// and 2 are empty.
void Mesh::SetTriangles(std::vector<std::uint32_t> indices, int submesh, bool calculateBounds) {
    if (submesh < 0) {
        Debug::LogError("Failed setting triangles. Submesh index is out of bounds.");
        return;
    }
    if (indices.size() % 3 != 0) {
        Debug::LogError("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return;
    }
    for (auto i : indices)
        if (i >= _vertices.size()) {
            Debug::LogError("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: " +
                            std::to_string(indices.size()) + ", VertexCount: " + std::to_string(_vertices.size()));
            return;
        }
    if (submesh >= SubMeshCount()) _submeshes.resize(static_cast<std::size_t>(submesh) + 1);
    _submeshes[static_cast<std::size_t>(submesh)] = std::move(indices);
    if (calculateBounds) RecalculateBounds();
    Touch();
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _uv.clear();
    _colors.clear();
    // The sub-meshes are emptied but not removed, so the sub-mesh count survives a Clear.
    for (auto& s : _submeshes) s.clear();
    _bounds = Bounds{};
    Touch();
}

// Sums the raw cross products of the triangles around each vertex and normalises at the end. A
// cross product is twice as long as its triangle's area, so larger triangles weigh more: right
// triangles with legs of 1 and 2 count 1 and 4. Vertices that share a position but not an index
// are not merged, which keeps hard edges hard.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(_vertices.size(), Vector3(0));
    for (auto& s : _submeshes)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            auto a = s[i], b = s[i + 1], c = s[i + 2];
            // Indices can be out of range once SetVertices has shortened the array; such triangles
            // are left out of the sums.
            if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
            // Clockwise front faces: this cross product points out of the front.
            Vector3 face = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
            n[a] += face;
            n[b] += face;
            n[c] += face;
        }
    // A vertex that no triangle uses still has a zero sum, for which a plain normalise would
    // divide by zero.
    for (auto& v : n) v = VectorMath::SafeNormalize(v);
    _normals = std::move(n);
    Touch();
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = Bounds{};
        return;
    }
    // Seeded from the first vertex rather than from zero, so the box need not contain the origin:
    // x values of 5 and 7 give 5 to 7, not 0 to 7.
    Vector3 lo = _vertices[0], hi = _vertices[0];
    for (auto& v : _vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds.SetMinMax(lo, hi);
}

// Copies the CPU data but neither the name nor the GPU buffers. Each mesh keeps its own buffers,
// since each destructor releases what its mesh holds.
void Mesh::CopyFrom(const Mesh& other) {
    if (&other == this) return;
    _vertices = other._vertices;
    _normals = other._normals;
    _uv = other._uv;
    _colors = other._colors;
    _submeshes = other._submeshes;
    _bounds = other._bounds;
    _dynamic = other._dynamic;
    Touch();
}

// Looks at every index, because vertices may have been replaced after the triangles were checked.
// A mesh without triangles passes.
bool Mesh::IsValidForDrawing() const {
    for (auto& s : _submeshes)
        for (auto i : s)
            if (i >= _vertices.size()) return false;
    return true;
}

void Mesh::Fields(FieldVisitor& v) {
    Asset::Fields(v);
    v("_vertices", _vertices);
    v("_normals", _normals);
    v("_uv", _uv);
    v("_colors", _colors);
    v("_submeshes", _submeshes);
}

void Mesh::OnLoaded() {
    // A mesh file is content: check it as SetTriangles would, and drop what does not fit rather
    // than draw garbage.
    if (_submeshes.empty()) _submeshes.resize(1);
    for (auto& s : _submeshes) {
        bool ok = s.size() % 3 == 0;
        for (auto i : s) ok = ok && i < _vertices.size();
        if (!ok) {
            Debug::LogError("Mesh '" + ResourcePath() + "': triangle indices do not fit the vertices; the sub-mesh is left empty.");
            s.clear();
        }
    }
    if (!_normals.empty() && _normals.size() != _vertices.size()) _normals.clear();
    if (!_uv.empty() && _uv.size() != _vertices.size()) _uv.clear();
    if (!_colors.empty() && _colors.size() != _vertices.size()) _colors.clear();
    // Comes after misfitting arrays are dropped, so a file with the wrong number of normals gets
    // computed ones.
    if (_normals.empty()) RecalculateNormals();
    RecalculateBounds();
    Touch();
}

// ---- primitives ----

namespace {

// Collects parallel vertex arrays for one shape; Add returns the index that Tri and Quad take.
// Finish moves the arrays out, so a Builder serves for a single mesh.
struct Builder {
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;

    std::uint32_t Add(const Vector3& p, const Vector3& normal, const Vector2& t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    /// Adds a triangle so that it faces where its vertices' normals point (clockwise front).
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // With normals (0, 0, -1) and corners (0, 0, 0), (1, 0, 0), (0, 1, 0), the cross product
        // is (0, 0, 1) and the dot product -3, so b and c are swapped. Callers can therefore pass
        // corners in either direction.
        Vector3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // The corners must follow the outline, in either direction, because the quad is split along
    // a-c.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    std::unique_ptr<Mesh> Finish(const char* name) {
        auto m = std::make_unique<Mesh>();
        m->SetName(name);
        // Vertices go in first because the setters that follow check their arrays against the
        // vertex count.
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUVs(std::move(uv));
        m->SetTriangles(std::move(idx));
        return m;
    }
};

// Uses 24 vertices, four per face, because a corner shared between faces could hold only one
// normal and one UV.
std::unique_ptr<Mesh> BuildCube() {
    Builder b;
    const std::array<Vector3, 6> normals = {Vector3{0, 0, -1}, Vector3{0, 0, 1}, Vector3{1, 0, 0},
                                            Vector3{-1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, -1, 0}};
    for (const Vector3& nrm : normals) {
        // Two axes spanning the face, chosen so that u runs to the right seen from outside.
        Vector3 up = std::fabs(nrm.y) > 0.5f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
        Vector3 right = glm::cross(up, nrm);
        Vector3 c = nrm * 0.5f;
        // su and sv are -1 or 1 and pick a corner. For the top face, up is (0, 0, 1) and right is
        // (-1, 0, 0), so p(-1, -1) is (0.5, 0.5, -0.5).
        auto p = [&](float su, float sv) { return c + right * (su * 0.5f) + up * (sv * 0.5f); };
        auto i0 = b.Add(p(-1, -1), nrm, {0, 0});
        auto i1 = b.Add(p(-1, 1), nrm, {0, 1});
        auto i2 = b.Add(p(1, 1), nrm, {1, 1});
        auto i3 = b.Add(p(1, -1), nrm, {1, 0});
        b.Quad(i0, i1, i2, i3);
    }
    return b.Finish("Cube");
}

// Lays out a grid of (lon + 1) by (lat + 1) vertices, 25 by 17 by default. The extra column
// repeats the positions of the first with u = 1; without it the last strip would run its texture
// backwards from near 1 to 0.
std::unique_ptr<Mesh> BuildSphere(int lon = 24, int lat = 16) {
    Builder b;
    for (int y = 0; y <= lat; ++y) {
        float v = float(y) / lat;
        float theta = v * Mathf::PI;  // from the bottom pole up
        for (int x = 0; x <= lon; ++x) {
            float u = float(x) / lon;
            float phi = u * 2.0f * Mathf::PI;
            Vector3 n{-std::sin(theta) * std::cos(phi), -std::cos(theta), -std::sin(theta) * std::sin(phi)};
            b.Add(n * 0.5f, n, {u, v});
        }
    }
    for (int y = 0; y < lat; ++y)
        for (int x = 0; x < lon; ++x) {
            // c is the vertex one ring above a. All vertices of a pole ring share one point, so
            // the triangle with two corners there is skipped in the first and last bands. The
            // default sphere has 768 - 48 = 720 triangles.
            std::uint32_t a = y * (lon + 1) + x, c = a + lon + 1;
            if (y != 0) b.Tri(a, c, a + 1);
            if (y != lat - 1) b.Tri(a + 1, c, c + 1);
        }
    return b.Finish("Sphere");
}

/// A round body along Y: rings from `bottom` to `top` (centre height, radius, v) with caps.
std::unique_ptr<Mesh> BuildRound(const char* name, bool hemispheres, int seg = 24, int capRings = 8) {
    Builder b;
    struct Ring {
        float y, r, v;
        Vector3 normalScale;  // how the outward normal leans
        float ny;
    };
    std::vector<Ring> rings;
    if (hemispheres) {
        // Capsule 2 high, radius 0.5: a cylinder from -0.5 to 0.5 and a hemisphere at each end.
        for (int i = 0; i <= capRings; ++i) {
            // The angle runs from -90 to 0 degrees: the first ring is the pole at y = -1 with
            // radius near 0, the last lies at y = -0.5 with radius 0.5.
            float a = -Mathf::PI / 2 + (Mathf::PI / 2) * float(i) / capRings;
            rings.push_back({-0.5f + 0.5f * std::sin(a), 0.5f * std::cos(a), 0, {std::cos(a), 0, std::cos(a)}, std::sin(a)});
        }
        for (int i = 0; i <= capRings; ++i) {
            // The upper half starts with its own full-width ring at y = 0.5, so the band joining
            // it to the last lower ring forms the capsule's straight side.
            float a = (Mathf::PI / 2) * float(i) / capRings;
            rings.push_back({0.5f + 0.5f * std::sin(a), 0.5f * std::cos(a), 0, {std::cos(a), 0, std::cos(a)}, std::sin(a)});
        }
        // v follows height, not distance along the surface: y = 0.5 gives 0.75.
        for (auto& r : rings) r.v = (r.y + 1.0f) / 2.0f;
    } else {
        rings.push_back({-1, 0.5f, 0, {1, 0, 1}, 0});
        rings.push_back({1, 0.5f, 1, {1, 0, 1}, 0});
    }
    std::uint32_t base = 0;
    for (std::size_t ri = 0; ri < rings.size(); ++ri) {
        const Ring& r = rings[ri];
        for (int x = 0; x <= seg; ++x) {
            float u = float(x) / seg, phi = u * 2 * Mathf::PI;
            Vector3 dir{std::cos(phi), 0, std::sin(phi)};
            Vector3 n = VectorMath::SafeNormalize(Vector3{dir.x * r.normalScale.x, r.ny, dir.z * r.normalScale.z});
            b.Add(Vector3{dir.x * r.r, r.y, dir.z * r.r}, n, {u, r.v});
        }
    }
    for (std::size_t ri = 0; ri + 1 < rings.size(); ++ri)
        for (int x = 0; x < seg; ++x) {
            std::uint32_t a = base + static_cast<std::uint32_t>(ri) * (seg + 1) + x, c = a + seg + 1;
            // Degenerate triangles at the poles are skipped.
            if (rings[ri].r > 1e-5f) b.Tri(a, c, a + 1);
            // Compared with a small radius because the cosine of a float quarter turn is not
            // exactly 0. Cylinder rings, with radius 0.5, always pass.
            if (rings[ri + 1].r > 1e-5f) b.Tri(a + 1, c, c + 1);
        }
    if (!hemispheres) {
        // The caps need vertices of their own, since their normals point along Y while those of
        // the side point outwards. Here y serves as both the height and the normal's direction.
        for (float y : {-1.0f, 1.0f}) {
            Vector3 n{0, y, 0};
            auto centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
            std::vector<std::uint32_t> rim;
            for (int x = 0; x <= seg; ++x) {
                float phi = float(x) / seg * 2 * Mathf::PI;
                rim.push_back(b.Add({std::cos(phi) * 0.5f, y, std::sin(phi) * 0.5f}, n, {0.5f + std::cos(phi) * 0.5f, 0.5f + std::sin(phi) * 0.5f}));
            }
            // The same fan order serves both caps; Tri flips the triangles to suit each cap's
            // normal.
            for (int x = 0; x < seg; ++x) b.Tri(centre, rim[x], rim[x + 1]);
        }
    }
    return b.Finish(name);
}

// A 10 by 10 unit grid of 121 vertices facing up. Position and UV fall together: x = 0 lies at 5
// with u = 1, and x = 10 at -5 with u = 0.
std::unique_ptr<Mesh> BuildPlane() {
    Builder b;
    const int cells = 10;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.Add({5.0f - x, 0, 5.0f - z}, {0, 1, 0}, {1.0f - float(x) / cells, 1.0f - float(z) / cells});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            std::uint32_t a = z * (cells + 1) + x, c = a + cells + 1;
            // Goes round the cell as Quad requires; the first cell is 0, 1, 12, 11.
            b.Quad(a, a + 1, c + 1, c);
        }
    return b.Finish("Plane");
}

// A unit square in the XY plane facing -Z, towards a camera that looks along +Z.
std::unique_ptr<Mesh> BuildQuad() {
    Builder b;
    Vector3 n{0, 0, -1};
    auto i0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    auto i1 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    auto i2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
    auto i3 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
    b.Quad(i0, i1, i2, i3);
    return b.Finish("Quad");
}

}  // namespace

// Builds a new mesh on every call and hands it to the caller, while GetPrimitive returns the
// shared one. None gives nullptr.
std::unique_ptr<Mesh> Mesh::BuildPrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube: return BuildCube();
        case PrimitiveType::Sphere: return BuildSphere();
        case PrimitiveType::Capsule: return BuildRound("Capsule", true);
        case PrimitiveType::Cylinder: return BuildRound("Cylinder", false);
        case PrimitiveType::Plane: return BuildPlane();
        case PrimitiveType::Quad: return BuildQuad();
        case PrimitiveType::None: break;
    }
    return nullptr;
}

// Matches by address, so only the shared sphere, capsule and cylinder have a low-detail form; a
// copy made with Instantiate gives nullptr.
const Mesh* Mesh::LowDetailOf(const Mesh* mesh) {
    // The round shapes with a quarter of the triangles; built once, shared like the shapes.
    static auto* low = new std::map<const Mesh*, std::unique_ptr<Mesh>>();
    if (!mesh) return nullptr;
    if (auto it = low->find(mesh); it != low->end()) return it->second.get();
    std::unique_ptr<Mesh> m;
    // Halving the steps both ways cuts the sphere from 720 triangles to 168 and the capsule from
    // 768 to 192. The cylinder has a single band, so only its segments halve, from 96 triangles to
    // 48.
    if (mesh == GetPrimitive(PrimitiveType::Sphere)) m = BuildSphere(12, 8);
    else if (mesh == GetPrimitive(PrimitiveType::Capsule)) m = BuildRound("Capsule", true, 12, 4);
    else if (mesh == GetPrimitive(PrimitiveType::Cylinder)) m = BuildRound("Cylinder", false, 12);
    else return nullptr;
    m->SetName(mesh->Name() + " (low detail)");
    return low->emplace(mesh, std::move(m)).first->second.get();
}

Mesh* Mesh::GetPrimitive(PrimitiveType type) {
    // Built once per process and shared by every renderer; never handed to Destroy.
    static auto* cache = new std::map<PrimitiveType, std::unique_ptr<Mesh>>();
    if (type == PrimitiveType::None) return nullptr;
    // The first request adds an empty slot and fills it. The map owns the mesh through a pointer,
    // so the returned address stays the same as other shapes are added.
    auto& slot = (*cache)[type];
    if (!slot) slot = BuildPrimitive(type);
    return slot.get();
}

}  // namespace Engine

ENGINE_ASSET(Engine::Mesh)
