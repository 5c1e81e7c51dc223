/*
 * Fits a rect to the safe area by setting its anchors to fractions of the canvas's pixel size,
 * leaving its offsets alone. ApplySafeArea first runs in Awake or, with `_callInStart`, in the
 * Update after Start. From then on Update runs it again when the screen size or safe area differs
 * from the values it stored.
 */
#include "ui/SafeAreaCanvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"

namespace NimbusTools {

void SafeAreaCanvas::Fields(Engine::FieldVisitor& v) {
    Engine::Behaviour::Fields(v);
    v("_canvas", _canvas);
    v("_safeZoneRect", _safeZoneRect);
    v("_callInStart", _callInStart);
    v("_negateSafeZoneBy", _negateSafeZoneBy);
}

void SafeAreaCanvas::Reset() { _safeZoneRect = Engine::Ref<Engine::RectTransform>(Engine::RectTransform::Of(GetGameObject())); }

void SafeAreaCanvas::Awake() {
    if (!_callInStart) ApplySafeArea();
}

void SafeAreaCanvas::Start() {
    if (_callInStart) _framesUntilApply = 1;
}

void SafeAreaCanvas::Update() {
    // Start sets the counter to 1, so the next Update brings it to 0 and applies; -1 then stops
    // the countdown.
    if (_framesUntilApply > 0 && --_framesUntilApply == 0) {
        _framesUntilApply = -1;
        ApplySafeArea();
        return;
    }
    // A notch that appears (rotation, another device profile) or a resized window is honoured.
    if (_applied && (Engine::Screen::SafeArea() != _lastSafeArea || Engine::Screen::Width() != _lastWidth || Engine::Screen::Height() != _lastHeight))
        ApplySafeArea();
}

void SafeAreaCanvas::ApplySafeArea() {
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    _lastSafeArea = Engine::Screen::SafeArea();
    _lastWidth = Engine::Screen::Width();
    _lastHeight = Engine::Screen::Height();
    // Set before the early returns below, so with no rect assigned the next attempt waits for a
    // screen change.
    _applied = true;
    Engine::Rect safe = _lastSafeArea;
    // Widens a reduced safe area by x on the left, y at the top, z on the right and w at the
    // bottom, in pixels and no further than the screen. With h = 2400 and a top edge at 2280, y =
    // 50 gives 2330 and y = 200 gives 2400.
    if (safe.width != w || safe.height != h) {
        const float xMin = std::max(0.0f, safe.XMin() - _negateSafeZoneBy.x);
        const float yMax = std::min(h, safe.YMax() + _negateSafeZoneBy.y);
        const float xMax = std::min(w, safe.XMax() + _negateSafeZoneBy.z);
        const float yMin = std::max(0.0f, safe.YMin() - _negateSafeZoneBy.w);
        safe = Engine::Rect::MinMax(xMin, yMin, xMax, yMax);
    }
    Engine::RectTransform* rect = _safeZoneRect.Get();
    if (!rect) return;
    Engine::Vector2 size{w, h};
    // The canvas's own pixel size is preferred; the screen size serves when the canvas is unset or
    // its rect is empty.
    if (Engine::Canvas* canvas = _canvas.Get()) {
        const Engine::Rect px = canvas->PixelRect();
        if (px.width > 0 && px.height > 0) size = {px.width, px.height};
    }
    if (size.x <= 0 || size.y <= 0) return;
    rect->SetAnchorMin({safe.XMin() / size.x, safe.YMin() / size.y});
    rect->SetAnchorMax({(safe.XMin() + safe.width) / size.x, (safe.YMin() + safe.height) / size.y});
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::SafeAreaCanvas)
