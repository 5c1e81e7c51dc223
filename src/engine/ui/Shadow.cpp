#include "engine/ui/Shadow.h"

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
    if (_effectDistance == clamped) return;
    _effectDistance = clamped;
    SetGraphicDirty();
}
void Shadow::SetUseGraphicAlpha(bool v) {
    if (_useGraphicAlpha == v) return;
    _useGraphicAlpha = v;
    SetGraphicDirty();
}

void Shadow::AddCopies(VertexHelper& vh, const std::vector<Vector2>& offsets) const {
    const std::vector<UIVertex> vertices = vh.Vertices();
    const std::vector<std::uint32_t> indices = vh.Indices();
    const auto n = static_cast<std::uint32_t>(vertices.size());
    std::vector<UIVertex> outVertices;
    std::vector<std::uint32_t> outIndices;
    outVertices.reserve(vertices.size() * (offsets.size() + 1));
    outIndices.reserve(indices.size() * (offsets.size() + 1));
    std::uint32_t base = 0;
    for (const Vector2& o : offsets) {
        for (UIVertex v : vertices) {
            v.position.x += o.x;
            v.position.y += o.y;
            Color c = _effectColor;
            if (_useGraphicAlpha) c.a *= v.color.a;
            v.color = c;
            outVertices.push_back(v);
        }
        for (std::uint32_t i : indices) outIndices.push_back(base + i);
        base += n;
    }
    outVertices.insert(outVertices.end(), vertices.begin(), vertices.end());
    for (std::uint32_t i : indices) outIndices.push_back(base + i);
    vh.Vertices() = std::move(outVertices);
    vh.Indices() = std::move(outIndices);
}

void Shadow::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    AddCopies(vh, {_effectDistance});
}

void Outline::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    const Vector2 d = _effectDistance;
    AddCopies(vh, {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}});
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
