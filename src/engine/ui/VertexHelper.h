#pragma once
// VertexHelper: the geometry a graphic generates for itself, in the graphic's local space (units
// of its RectTransform, relative to the pivot). Graphics fill it in OnPopulateMesh; mesh effects
// (Shadow, Outline) edit it afterwards.
//
//   void OnPopulateMesh(VertexHelper& vh) override {
//       vh.Clear();
//       Rect r = GetRectTransform()->GetRect();
//       vh.AddVert({r.XMin(), r.YMin(), 0}, Color(), {0, 0});   // ... four corners
//       vh.AddTriangle(0, 1, 2);
//       vh.AddTriangle(2, 3, 0);
//   }
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Mesh;

/// One vertex of UI geometry.
struct UIVertex {
    /// In the graphic's local space.
    Vector3 position{0, 0, 0};
    /// Multiplies the texture.
    Color color = Color::White();
    /// Texture coordinates.
    Vector2 uv0{0, 0};
};

class VertexHelper {
public:
    /// Removes every vertex and triangle.
    void Clear();
    /// Vertices added so far.
    int CurrentVertCount() const { return static_cast<int>(_vertices.size()); }
    /// Triangle indices added so far (three per triangle).
    int CurrentIndexCount() const { return static_cast<int>(_indices.size()); }

    /// Adds one vertex; its index is the count before.
    void AddVert(const Vector3& position, const Color& color, const Vector2& uv);
    void AddVert(const UIVertex& v) { _vertices.push_back(v); }
    /// Indices of vertices already added.
    void AddTriangle(int a, int b, int c);
    /// Four corners (in order around the quad) as two triangles.
    void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);

    /// Reads and writes one vertex (indices out of range are ignored).
    void PopulateUIVertex(UIVertex& v, int index) const;
    void SetUIVertex(const UIVertex& v, int index);

    /// The raw lists, for mesh effects.
    std::vector<UIVertex>& Vertices() { return _vertices; }
    const std::vector<UIVertex>& Vertices() const { return _vertices; }
    std::vector<std::uint32_t>& Indices() { return _indices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }

    /// Writes the geometry into a mesh (replacing what it held). The mesh's old buffers are kept
    /// here to be refilled next time, so a graphic rebuilt every frame allocates nothing once its
    /// geometry stops growing. Triangles that refer to missing vertices are dropped (with an error).
    void FillMesh(Mesh& mesh) const;

private:
    std::vector<UIVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    // Split-out attributes, exchanged with the mesh's on every fill.
    mutable std::vector<Vector3> _meshPositions;
    mutable std::vector<Color> _meshColors;
    mutable std::vector<Vector2> _meshUvs;
    mutable std::vector<std::uint32_t> _meshIndices;
};

}  // namespace Engine
