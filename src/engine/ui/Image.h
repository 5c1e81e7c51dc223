#pragma once
// Image: draws a sprite (or a plain colour without one) over its rect.
//   Simple  the sprite stretched over the rect (or fitted inside it with PreserveAspect)
//   Sliced  nine-slice: the sprite's borders keep their size, the middle stretches; borders
//           shrink together when the rect is smaller than both of them
//   Filled  a part of the sprite, FillAmount (0..1) of it, growing from FillOrigin horizontally,
//           vertically or as a radial wipe of 90, 180 or 360 degrees (clockwise or not)
//
//   image->SetType(ImageType::Filled);
//   image->SetFillMethod(FillMethod::Horizontal);
//   image->SetFillAmount(0.25f);      // a progress bar at 25 %
#include "engine/core/Enum.h"
#include "engine/core/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace Engine {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };
ENGINE_ENUM(ImageType, Simple, Sliced, Filled)
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
ENGINE_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)

/// Fill origins, by fill method (the value goes into Image::SetFillOrigin).
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

/// Texture-coordinate facts of sprites, for graphics that map a sprite onto their own geometry.
namespace SpriteUtility {
/// The sprite's rectangle in texture coordinates (uMin, vMin, uMax, vMax); (0, 0, 1, 1) without one.
Vector4 GetOuterUV(const Sprite* sprite);
/// The rectangle inside the nine-slice borders, in texture coordinates.
Vector4 GetInnerUV(const Sprite* sprite);
/// The borders' total size in pixels (left + right, bottom + top).
Vector2 GetMinSize(const Sprite* sprite);
}  // namespace SpriteUtility

class Image : public MaskableGraphic, public ILayoutElement {
public:
    /// The picture drawn (nullptr: a plain colour).
    Sprite* GetSprite() const { return _sprite.Get(); }
    void SetSprite(Sprite* sprite);
    /// Simple, Sliced or Filled.
    ImageType Type() const { return _type; }
    void SetType(ImageType type);
    /// Simple and Filled: fit the sprite inside the rect instead of stretching it.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool v);
    /// Sliced: whether the middle is drawn.
    bool FillCenter() const { return _fillCenter; }
    void SetFillCenter(bool v);
    /// Filled: the direction the fill grows in.
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m);
    /// Filled: how much is drawn, 0 to 1.
    float FillAmount() const { return _fillAmount; }
    /// Clamped to [0, 1].
    void SetFillAmount(float amount);
    /// Radial fills: the direction of the wipe.
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool v);
    /// Filled: where the fill starts (one of the Origin enumerations for the method).
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin);
    /// Scales the sliced borders (2: half as wide).
    float PixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float m);
    /// Sprite pixels per rect unit.
    float PixelsPerUnit() const;
    /// Whether the sprite has nine-slice borders.
    bool HasBorder() const;
    /// Sizes the rect to the sprite's pixel size.
    void SetNativeSize();

    Texture2D* MainTexture() const override;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float MinWidth() const override { return 0; }
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1; }
    float MinHeight() const override { return 0; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1; }
    int LayoutPriority() const override { return 0; }

    void Fields(FieldVisitor& v) override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    /// The rect to draw in (xMin, yMin, xMax, yMax), fitted to the sprite's aspect if asked.
    Vector4 DrawingDimensions(bool preserveAspect) const;
    void GenerateSimple(VertexHelper& vh) const;
    void GenerateSliced(VertexHelper& vh) const;
    void GenerateFilled(VertexHelper& vh) const;

    Ref<Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    bool _preserveAspect = false;
    bool _fillCenter = true;
    FillMethod _fillMethod = FillMethod::Radial360;
    float _fillAmount = 1.0f;
    bool _fillClockwise = true;
    int _fillOrigin = 0;
    float _pixelsPerUnitMultiplier = 1.0f;
};

}  // namespace Engine
