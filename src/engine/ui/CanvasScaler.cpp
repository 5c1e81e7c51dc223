/*
 * Works out a canvas's scale factor from a fixed value, the screen density or the ratio of its
 * pixel area to a reference resolution. Canvas calls Handle while placing a root, before it reads
 * the factor to size itself.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace Engine {

float CanvasScaler::ComputeScaleFactor(Vector2 pixelSize) const {
    switch (_uiScaleMode) {
        case ScaleMode::ConstantPixelSize: return _scaleFactor;
        // 320 dpi against a default of 160 gives 2; the lower bound of 1 prevents division by
        // zero.
        case ScaleMode::ConstantPhysicalSize: return Screen::Dpi() / std::max(_defaultSpriteDpi, 1.0f);
        case ScaleMode::ScaleWithScreenSize: break;
    }
    // Also keeps zero and negative ratios away from the logarithms below.
    if (_referenceResolution.x <= 0 || _referenceResolution.y <= 0 || pixelSize.x <= 0 || pixelSize.y <= 0) return 1.0f;
    const float wr = pixelSize.x / _referenceResolution.x;
    const float hr = pixelSize.y / _referenceResolution.y;
    switch (_screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blending in log space: halfway between 2x and 0.5x is 1x, not 1.25x.
            const float m = Mathf::Clamp01(_matchWidthOrHeight);
            return std::exp2(Mathf::LerpUnclamped(std::log2(wr), std::log2(hr), m));
        }
        // For an 800x600 reference on 1600x900 the ratios are 2 and 1.5. Expand takes 1.5, a
        // canvas of about 1067x600 that never falls below the reference; Shrink takes 2, giving
        // 800x450, which never exceeds it.
        case ScreenMatchMode::Expand: return std::min(wr, hr);
        case ScreenMatchMode::Shrink: return std::max(wr, hr);
    }
    return 1.0f;
}

void CanvasScaler::Handle(Canvas& canvas) const {
    const Rect px = canvas.PixelRect();
    // The pixel area does not depend on the scale factor, so repeating this each update settles at
    // once. SetScaleFactor turns an unusable result into 1.
    canvas.SetScaleFactor(ComputeScaleFactor(px.Size()));
    canvas.SetReferencePixelsPerUnit(_referencePixelsPerUnit);
}

void CanvasScaler::Fields(FieldVisitor& v) {
    UIBehaviour::Fields(v);
    v("_uiScaleMode", _uiScaleMode);
    v("_scaleFactor", _scaleFactor);
    v("_referenceResolution", _referenceResolution);
    v("_screenMatchMode", _screenMatchMode);
    v("_matchWidthOrHeight", _matchWidthOrHeight);
    v("_referencePixelsPerUnit", _referencePixelsPerUnit);
    v("_defaultSpriteDpi", _defaultSpriteDpi);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::CanvasScaler)
