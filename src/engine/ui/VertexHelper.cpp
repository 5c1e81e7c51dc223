#include "engine/ui/VertexHelper.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace Engine {

void VertexHelper::Clear() {
    _vertices.clear();
    _indices.clear();
}

void VertexHelper::AddVert(const Vector3& position, const Color& color, const Vector2& uv) { _vertices.push_back({position, color, uv}); }

void VertexHelper::AddTriangle(int a, int b, int c) {
    const int n = CurrentVertCount();
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
        Debug::LogError("VertexHelper: a triangle refers to a vertex that was not added (" + std::to_string(a) + ", " + std::to_string(b) + ", " +
                        std::to_string(c) + " of " + std::to_string(n) + ").");
        return;
    }
    _indices.push_back(static_cast<std::uint32_t>(a));
    _indices.push_back(static_cast<std::uint32_t>(b));
    _indices.push_back(static_cast<std::uint32_t>(c));
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
    const int start = CurrentVertCount();
    for (const auto& v : quad) _vertices.push_back(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::PopulateUIVertex(UIVertex& v, int index) const {
    if (index >= 0 && index < CurrentVertCount()) v = _vertices[static_cast<std::size_t>(index)];
}

void VertexHelper::SetUIVertex(const UIVertex& v, int index) {
    if (index >= 0 && index < CurrentVertCount()) _vertices[static_cast<std::size_t>(index)] = v;
}

void VertexHelper::FillMesh(Mesh& mesh) const {
    std::vector<Vector3> positions;
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
    positions.reserve(_vertices.size());
    colors.reserve(_vertices.size());
    uvs.reserve(_vertices.size());
    for (const auto& v : _vertices) {
        positions.push_back(v.position);
        colors.push_back(v.color);
        uvs.push_back(v.uv0);
    }
    mesh.Clear();
    mesh.SetVertices(std::move(positions));
    mesh.SetColors(std::move(colors));
    mesh.SetUVs(std::move(uvs));
    mesh.SetTriangles(_indices, 0, true);
}

}  // namespace Engine
