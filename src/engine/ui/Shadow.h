#pragma once
// Shadow: draws a copy of its graphic's geometry underneath, offset by EffectDistance, in
// EffectColor (its alpha times the graphic's when UseGraphicAlpha). Outline draws four copies, one
// each way. Tweens fade a shadow through EffectColor / SetEffectColor.
#include <span>

#include "engine/ui/Graphic.h"

namespace Engine {

class Shadow : public BaseMeshEffect {
public:
    /// Colour of the copy (alpha included).
    const Color& EffectColor() const { return _effectColor; }
    void SetEffectColor(const Color& c);
    /// Offset of the copy in rect units (y up).
    const Vector2& EffectDistance() const { return _effectDistance; }
    void SetEffectDistance(const Vector2& d);
    /// The copy fades with the graphic.
    bool UseGraphicAlpha() const { return _useGraphicAlpha; }
    void SetUseGraphicAlpha(bool v);

    void ModifyMesh(VertexHelper& vh) override;
    void Fields(FieldVisitor& v) override;

protected:
    /// Puts one recoloured copy of the geometry per offset underneath the original (in place: the
    /// helper's lists keep their storage from one rebuild to the next).
    void AddCopies(VertexHelper& vh, std::span<const Vector2> offsets) const;

    Color _effectColor{0, 0, 0, 0.5f};
    Vector2 _effectDistance{1, -1};
    bool _useGraphicAlpha = true;
};

class Outline : public Shadow {
public:
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace Engine
