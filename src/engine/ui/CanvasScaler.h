#pragma once
// CanvasScaler: sets its root canvas's scale factor each frame, so a layout made for one screen
// size fits others. With ScaleWithScreenSize the canvas keeps the reference resolution's size in
// canvas units: matching the width (0), the height (1) or a blend (logarithmic, as sizes scale).
#include "engine/core/Enum.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine {

class Canvas;

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
ENGINE_ENUM(ScaleMode, ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize)
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
ENGINE_ENUM(ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink)

class CanvasScaler : public UIBehaviour {
public:
    /// How the scale factor is chosen.
    ScaleMode UiScaleMode() const { return _uiScaleMode; }
    void SetUiScaleMode(ScaleMode mode) { _uiScaleMode = mode; }
    /// The factor used with ConstantPixelSize.
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float f) { _scaleFactor = f; }
    /// The screen size the layout was made for (ScaleWithScreenSize).
    const Vector2& ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(const Vector2& r) { _referenceResolution = r; }
    /// How a screen of another aspect is matched to the reference.
    ScreenMatchMode GetScreenMatchMode() const { return _screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode m) { _screenMatchMode = m; }
    /// 0 matches the width, 1 the height.
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) { _matchWidthOrHeight = m; }
    /// Given to the canvas: sprite pixels per canvas unit.
    float ReferencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float v) { _referencePixelsPerUnit = v; }
    /// Sprites are authored for this many dots per inch (ConstantPhysicalSize).
    float DefaultSpriteDpi() const { return _defaultSpriteDpi; }

    /// The scale factor for a canvas covering `pixelSize` pixels.
    float ComputeScaleFactor(Vector2 pixelSize) const;
    /// Applies the factor to the canvas on the same object (called each frame by the toolkit).
    void Handle(Canvas& canvas) const;

    void Fields(FieldVisitor& v) override;

private:
    ScaleMode _uiScaleMode = ScaleMode::ConstantPixelSize;
    float _scaleFactor = 1.0f;
    Vector2 _referenceResolution{800, 600};
    ScreenMatchMode _screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float _matchWidthOrHeight = 0.0f;
    float _referencePixelsPerUnit = 100.0f;
    float _defaultSpriteDpi = 96.0f;
};

}  // namespace Engine
