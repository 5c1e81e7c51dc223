#pragma once
// Generated UI graphics: geometry made in code instead of a sliced picture, each mapping an
// optional sprite onto its vertices, so one small sprite (a soft circle, a gradient) gives smooth
// edges at any size.
//
//   BaseSpriteImage    the sprite, its UV rect, and the texture drawn
//   RaysImage          a burst of rays around an inner circle (Default: flat centre; Muddy: fan)
//   RectHoleImage      a dark overlay with a soft-edged rectangular hole around FocusedRect
//   RoundedRectImage   a rectangle with rounded corners (nine patches)
//   RaycastTargetArea  draws nothing, still takes touches over its rect
#include "engine/core/Enum.h"
#include "engine/core/Rect.h"
#include "engine/core/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

namespace NimbusTools {

class BaseSpriteImage : public Engine::MaskableGraphic {
public:
    Engine::Sprite* Sprite() const { return _sprite.Get(); }
    /// A different sprite marks the material for rebuild.
    void SetSprite(Engine::Sprite* sprite);

    /// The sprite's UV rect (uMin, vMin, uMax, vMax), zero without a sprite; `fixBounds` moves it
    /// inward by half a texel on every side.
    Engine::Vector4 GetOuterUvRect(bool fixBounds = false) const;
    /// The point at `uv` (0..1 each way) inside `outerUvRect`.
    static Engine::Vector2 GetAbsoluteUvFromRelated(const Engine::Vector4& outerUvRect, Engine::Vector2 uv);
    /// The same inside the sprite's UV rect; `uv` unchanged without a sprite.
    Engine::Vector2 GetAbsoluteUvFromRelated(Engine::Vector2 uv) const;

    /// The material's main texture, else the sprite's, else plain white.
    Engine::Texture2D* MainTexture() const override;

    void Fields(Engine::FieldVisitor& v) override;

protected:
    Engine::Ref<Engine::Sprite> _sprite;
};

enum class RaysImageMode : int { Default = 0, Muddy = 1 };
ENGINE_ENUM(RaysImageMode, Default, Muddy)

class RaysImage : public BaseSpriteImage {
public:
    int RaysCount() const { return _raysCount; }
    void SetRaysCount(int count);
    /// Width of a ray at its tip, in rect units.
    float RayWidth() const { return _rayWidth; }
    void SetRayWidth(float width);
    /// Radius of the circle the rays start from.
    float InnerRadius() const { return _innerRadius; }
    void SetInnerRadius(float radius);
    RaysImageMode Mode() const { return _mode; }
    void SetMode(RaysImageMode mode);

    void Fields(Engine::FieldVisitor& v) override;

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;

private:
    int _raysCount = 6;
    float _rayWidth = 10;
    float _innerRadius = 20;
    RaysImageMode _mode = RaysImageMode::Default;
    bool _fillCenter = false;
};

class RectHoleImage : public BaseSpriteImage {
public:
    /// The rect to spotlight, in the graphic's local units.
    const Engine::Rect& FocusedRect() const { return _rect; }
    void SetFocusedRect(const Engine::Rect& rect);
    Engine::Vector2 FocusedRectCenter() const { return _rect.Center(); }
    void SetFocusedRectCenter(Engine::Vector2 center);
    Engine::Vector2 FocusedRectSize() const { return _rect.Size(); }
    void SetFocusedRectSize(Engine::Vector2 size);
    /// Width of the soft band outside the hole.
    float Margin() const { return _margin; }
    void SetMargin(float margin);
    /// How far the hole's edge lies inside the focused rect.
    float Padding() const { return _padding; }
    void SetPadding(float padding);
    /// 0: the band sits on the graphic's own rect; 1: on the focused rect.
    float RectLerp() const { return _rectLerp; }
    void SetRectLerp(float value);
    /// The focused rect shrunk by the padding on every side.
    Engine::Rect PaddingRect() const;
    /// The focused rect grown by the margin on every side.
    Engine::Rect MarnigRect() const;
    /// Tweens RectLerp to `value` over `duration` seconds.
    Engine::Tween DoLerpRect(float value, float duration);

    void Fields(Engine::FieldVisitor& v) override;
    void OnRectTransformDimensionsChange() override;

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;

private:
    Engine::Rect _rect;
    float _margin = 100;
    float _padding = 0;
    float _rectLerp = 1;
};

class RoundedRectImage : public BaseSpriteImage {
public:
    bool IsCornersLinked() const { return _isCornersLinked; }
    void SetIsCornersLinked(bool linked);
    /// The radius of every corner while linked.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float LeftBottomRadius() const { return _leftBottomRadius; }
    void SetLeftBottomRadius(float r);
    float LeftTopRadius() const { return _leftTopRadius; }
    void SetLeftTopRadius(float r);
    float RigthTopRadius() const { return _rigthTopRadius; }
    void SetRigthTopRadius(float r);
    float RightBottomRadius() const { return _rightBottomRadius; }
    void SetRightBottomRadius(float r);
    /// The linked radius while linked; else 0 left-bottom, 1 right-bottom, 2 right-top, 3 left-top
    /// (any other index: the linked radius).
    float GetRadius(int index) const;

    void Fields(Engine::FieldVisitor& v) override;

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;

private:
    void SetCorner(float& corner, float value);

    bool _isCornersLinked = true;
    float _radius = 40;
    float _leftBottomRadius = 40;
    float _leftTopRadius = 40;
    float _rigthTopRadius = 40;
    float _rightBottomRadius = 40;
};

class RaycastTargetArea : public Engine::MaskableGraphic {
protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;
};

}  // namespace NimbusTools
