/*
 * Collects the vertices and triangle indices of one piece of UI geometry and hands them to a mesh
 * as separate position, colour, texture coordinate and index arrays. Vertices go in first, because
 * a triangle is checked against those present when it is added. Filling the mesh checks the
 * indices again, since the raw lists can be edited in between.
 */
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

// The second triangle reuses corners 0 and 2, the shared diagonal: with 4 vertices already present
// the indices are 4, 5, 6 and 6, 7, 4.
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
    const std::size_t n = _vertices.size();
    _meshPositions.resize(n);
    _meshColors.resize(n);
    _meshUvs.resize(n);
    // The arrays can still hold geometry from an earlier swap, so every element is overwritten.
    for (std::size_t i = 0; i < n; ++i) {
        const UIVertex& v = _vertices[i];
        _meshPositions[i] = v.position;
        _meshColors[i] = v.color;
        _meshUvs[i] = v.uv0;
    }
    // Mesh effects edit the raw lists, so the triangles are checked here as the mesh would.
    bool valid = _indices.size() % 3 == 0;
    for (std::size_t i = 0; valid && i < _indices.size(); ++i) valid = _indices[i] < n;
    if (valid) {
        _meshIndices.assign(_indices.begin(), _indices.end());
    } else {
        // One bad index, or a count that is not a multiple of three, drops all the triangles,
        // while the vertices still reach the mesh.
        Debug::LogError("VertexHelper: the generated triangles do not fit the " + std::to_string(n) + " vertices; the mesh is left without triangles.");
        _meshIndices.clear();
    }
    mesh.SwapGeometry(_meshPositions, _meshUvs, _meshColors, _meshIndices);
    mesh.RecalculateBounds();
}

}  // namespace Engine
