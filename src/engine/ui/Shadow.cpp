/*
 * Puts tinted, shifted duplicates of a graphic's mesh beneath the mesh itself. Each effect's
 * ModifyMesh only chooses the offsets; AddCopies does the work inside the helper's own vertex and
 * index lists. The setters mark the graphic dirty only on a real change, so that its mesh is built
 * again with the new values.
 */
#include "engine/ui/Shadow.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"

namespace Engine {

void Shadow::SetEffectColor(const Color& c) {
    if (_effectColor == c) return;
    _effectColor = c;
    SetGraphicDirty();
}
void Shadow::SetEffectDistance(const Vector2& d) {
    // Far offsets are almost always a typo; they would also push geometry far off the canvas.
    Vector2 clamped{Mathf::Clamp(d.x, -600.0f, 600.0f), Mathf::Clamp(d.y, -600.0f, 600.0f)};
    // Compared after clamping, so asking for 900 when 600 is already stored causes no rebuild.
    if (_effectDistance == clamped) return;
    _effectDistance = clamped;
    SetGraphicDirty();
}
void Shadow::SetUseGraphicAlpha(bool v) {
    if (_useGraphicAlpha == v) return;
    _useGraphicAlpha = v;
    SetGraphicDirty();
}

void Shadow::AddCopies(VertexHelper& vh, std::span<const Vector2> offsets) const {
    std::vector<UIVertex>& vertices = vh.Vertices();
    std::vector<std::uint32_t>& indices = vh.Indices();
    const std::size_t n = vertices.size(), m = indices.size(), copies = offsets.size();
    if (copies == 0) return;
    // The original moves to the end (drawn last, on top); the copies fill the front.
    vertices.resize(n * (copies + 1));
    // A quad (4 vertices, 6 indices) with 4 copies grows to 20 vertices and 30 indices, and the
    // original ends up at vertices 16 to 19 and indices 24 to 29.
    indices.resize(m * (copies + 1));
    std::copy_backward(vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(n), vertices.end());
    const std::uint32_t originalBase = static_cast<std::uint32_t>(n * copies);
    // This must run before the copies are written, because the first copy overwrites the front
    // indices read here. From then on the tail is the source for every copy.
    for (std::size_t i = 0; i < m; ++i) indices[m * copies + i] = indices[i] + originalBase;
    for (std::size_t k = 0; k < copies; ++k) {
        const Vector2 o = offsets[k];
        for (std::size_t i = 0; i < n; ++i) {
            UIVertex v = vertices[n * copies + i];
            v.position.x += o.x;
            v.position.y += o.y;
            Color c = _effectColor;
            // The vertex colour is replaced and only its alpha can survive: an effect alpha of 0.5
            // on a vertex at 0.5 gives 0.25.
            if (_useGraphicAlpha) c.a *= v.color.a;
            v.color = c;
            vertices[n * k + i] = v;
        }
        const std::uint32_t base = static_cast<std::uint32_t>(n * k);
        // Moves an index from the original's vertices to the copy's: in the quad example, index 17
        // becomes 17 - 16 + 4 = 5 for the second copy.
        for (std::size_t i = 0; i < m; ++i) indices[m * k + i] = indices[m * copies + i] - originalBase + base;
    }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    const Vector2 offsets[1] = {_effectDistance};
    AddCopies(vh, offsets);
}

void Outline::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    const Vector2 d = _effectDistance;
    // The four sign combinations place the copies diagonally, so flipping the sign of the distance
    // gives the same outline.
    const Vector2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    AddCopies(vh, offsets);
}

void Shadow::Fields(FieldVisitor& v) {
    BaseMeshEffect::Fields(v);
    v("_effectColor", _effectColor);
    v("_effectDistance", _effectDistance);
    v("_useGraphicAlpha", _useGraphicAlpha);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::Shadow)
ENGINE_COMPONENT(Engine::Outline)
