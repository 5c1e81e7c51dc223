#pragma once
// Mesh: vertices with normals, texture coordinates and colours, and one index list per sub-mesh.
//
//   Mesh* quad = Mesh::Create("Quad");               // engine-owned until Object::Destroy
//   quad->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
//   quad->SetTriangles({0, 1, 2, 2, 3, 0});          // clockwise seen from the front
//   quad->RecalculateNormals();
//   quad->RecalculateBounds();
//   Mesh* cube = Mesh::GetPrimitive(PrimitiveType::Cube);   // shared, never destroyed
//
// Front faces wind clockwise as seen by the camera. Missing normals, texture coordinates or
// colours draw as (0, 0, 0), (0, 0) and white. The drawing layer uploads a mesh when it is first
// drawn and again after every change.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace Engine {

/// The built-in shapes: a 1-unit cube, a sphere of diameter 1, a capsule and a cylinder 2 high and
/// 1 across (along Y), a 10 x 10 plane facing up, a 1 x 1 quad facing -Z.
enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5, None = -1 };
ENGINE_ENUM(PrimitiveType, Sphere, Capsule, Cylinder, Cube, Plane, Quad, None)

/// The GPU copy of a mesh, owned by the drawing layer.
struct MeshGpuData {
    std::uint32_t vertexBuffer = 0;
    std::uint32_t indexBuffer = 0;
    std::uint64_t revision = 0;
    /// First index and index count of each sub-mesh in the index buffer.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
};

/// Triangle geometry in local space.
class Mesh : public Asset {
public:
    Mesh();
    ~Mesh() override;

    /// A new empty mesh, owned by the engine until Object::Destroy (or the end of the run).
    static Mesh* Create(std::string name = {});
    /// A new engine-owned copy of `source` (named as it).
    static Mesh* Instantiate(const Mesh& source);
    /// The shared mesh of a primitive shape; nullptr for None. Never destroy it.
    static Mesh* GetPrimitive(PrimitiveType type);
    /// The shared low-detail form of a round primitive's shared mesh (sphere, capsule, cylinder),
    /// drawn for small or distant objects; nullptr for other meshes.
    static const Mesh* LowDetailOf(const Mesh* mesh);
    /// A fresh primitive mesh owned by the caller; nullptr for None.
    static std::unique_ptr<Mesh> BuildPrimitive(PrimitiveType type);

    const std::vector<Vector3>& Vertices() const { return _vertices; }
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<Vector3>& Normals() const { return _normals; }
    /// Logs an error and keeps the old normals when the count differs from the vertex count.
    void SetNormals(std::vector<Vector3> normals);
    /// Texture coordinates of channel 0.
    const std::vector<Vector2>& Uv() const { return _uv; }
    void SetUVs(std::vector<Vector2> uv);
    const std::vector<Color>& Colors() const { return _colors; }
    void SetColors(std::vector<Color> colors);

    int SubMeshCount() const { return static_cast<int>(_submeshes.size()); }
    /// Grows with empty sub-meshes or drops the last ones.
    void SetSubMeshCount(int count);
    /// Indices of one sub-mesh (empty for a sub-mesh that does not exist).
    const std::vector<std::uint32_t>& GetTriangles(int submesh = 0) const;
    /// Every sub-mesh's indices, one after the other.
    std::vector<std::uint32_t> Triangles() const;
    /// Sets a sub-mesh's indices (adding sub-meshes up to it). An index past the vertices or a count
    /// that is not a multiple of 3 logs an error and changes nothing. Recomputes the bounds.
    void SetTriangles(std::vector<std::uint32_t> indices, int submesh = 0, bool calculateBounds = true);

    int VertexCount() const { return static_cast<int>(_vertices.size()); }
    /// Removes every vertex, attribute and index (the sub-mesh count stays).
    void Clear();
    /// Smooth normals from the triangles (vertices shared by triangles average their faces).
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return _bounds; }
    /// Overrides the bounds until the next RecalculateBounds (culling uses them).
    void SetBounds(const Bounds& b) { _bounds = b; }

    /// A hint that the mesh changes often; its GPU copy is streamed.
    void MarkDynamic() { _dynamic = true; }
    bool IsDynamic() const { return _dynamic; }
    /// Replaces this mesh's data with a copy of another's.
    void CopyFrom(const Mesh& other);

    /// Bumped by every change of the geometry (the drawing layer re-uploads).
    std::uint64_t Revision() const { return _revision; }
    /// Whether every index refers to an existing vertex (a mesh that fails is not drawn).
    bool IsValidForDrawing() const;

    void Fields(FieldVisitor& v) override;
    void OnLoaded() override;

    /// GPU copy, managed by the drawing layer (drawing a const mesh may upload it).
    mutable MeshGpuData gpu;
    /// Frees the GPU copy; installed by the drawing layer.
    static void (*releaseGpu)(Mesh&);

protected:
    void DestroyNow() override;

private:
    void Touch() { ++_revision; }

    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector2> _uv;
    std::vector<Color> _colors;
    std::vector<std::vector<std::uint32_t>> _submeshes;
    Bounds _bounds;
    bool _dynamic = false;
    std::uint64_t _revision = 1;
};

}  // namespace Engine
