/*
 * Turns the screen's safe area into the anchors and offsets of a stretched rect. The lifecycle
 * callbacks and a comparison made each Update lead to UpdateRectTransform, which converts pixel
 * insets to canvas units and writes them if they differ from the rect's own. It also stores the
 * screen values that Update compares against.
 */
#include "ui/SafeArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/LayoutRebuilder.h"

namespace NimbusTools {

void SafeArea::Fields(Engine::FieldVisitor& v) {
    Engine::UIBehaviour::Fields(v);
    v("_layoutTrigger", _layoutTrigger);
    v("_expandArea", _expandArea);
}

Engine::RectTransform* SafeArea::Rect() {
    if (!_rectTransform) _rectTransform = Engine::Ref<Engine::RectTransform>(Engine::RectTransform::Of(GetGameObject()));
    return _rectTransform.Get();
}

// Looked up on first use and then kept; a failed search is repeated on the next call.
Engine::Canvas* SafeArea::FindCanvas() {
    if (!_canvas) _canvas = Engine::Ref<Engine::Canvas>(GetComponentInParent<Engine::Canvas>());
    return _canvas.Get();
}

void SafeArea::Awake() {
    if (Has(LayoutTrigger::Created)) UpdateRectTransform();
}

void SafeArea::Start() {
    if (Has(LayoutTrigger::Started)) UpdateRectTransform();
}

void SafeArea::OnEnable() {
    if (Has(LayoutTrigger::Enabled)) UpdateRectTransform();
}

void SafeArea::OnDisable() {
    if (Engine::RectTransform* rt = Rect()) Engine::LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void SafeArea::OnRectTransformDimensionsChange() { UpdateRectTransform(); }

void SafeArea::Update() {
    if (Engine::Screen::SafeArea() != _lastSafeArea || Engine::Screen::Width() != _lastWidth || Engine::Screen::Height() != _lastHeight)
        UpdateRectTransform();
}

void SafeArea::UpdateRectTransform() {
    if (_layoutLocked || !IsActiveAndEnabled()) return;
    Engine::RectTransform* rt = Rect();
    if (!rt) return;
    Engine::Canvas* canvas = FindCanvas();
    // Returning before the last-seen values are stored leaves the difference in place, so Update
    // tries again on the next frame.
    if (!canvas) {
        Engine::Debug::LogError("Cannot find canvas in parent.");
        return;
    }
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    _lastSafeArea = Engine::Screen::SafeArea();
    _lastWidth = Engine::Screen::Width();
    _lastHeight = Engine::Screen::Height();
    const Engine::Rect& s = _lastSafeArea;
    // Pixels become canvas units by dividing by the canvas scale factor (pixels per unit).
    const float sf = canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    const float xMin = std::trunc(s.XMin()), yMin = std::trunc(s.YMin());
    const float xMax = std::trunc(s.XMax()), yMax = std::trunc(s.YMax());
    // On a 1080 x 2400 screen with the safe area from y = 60 to 2280 and a scale factor of 2,
    // bottom is 30 and top is (2400 - 2280) / 2 = 60.
    float left = xMin / sf, bottom = yMin / sf;
    float right = (w - xMax) / sf, top = (h - yMax) / sf;
    // Stops at zero, so a large amount cannot push the rect past the screen edge: a top inset of
    // 60 less 20 gives 40, less 80 gives 0.
    auto giveBack = [](float& inset, int amount) {
        if (inset > 0) inset = std::max(0.0f, inset - static_cast<float>(amount));
    };
    giveBack(left, _expandArea.left);
    giveBack(bottom, _expandArea.bottom);
    giveBack(right, _expandArea.right);
    giveBack(top, _expandArea.top);

    const Engine::Vector2 offsetMin{left, bottom};
    const Engine::Vector2 offsetMax{-right, -top};
    auto near = [](Engine::Vector2 a, Engine::Vector2 b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; };
    if (rt->AnchorMin() == Engine::Vector2{0, 0} && rt->AnchorMax() == Engine::Vector2{1, 1} && near(rt->OffsetMin(), offsetMin) &&
        near(rt->OffsetMax(), offsetMax))
        return;
    // Changing the rect can raise OnRectTransformDimensionsChange while the four values are half
    // written; the lock makes that nested call return at once.
    _layoutLocked = true;
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
    _layoutLocked = false;
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::SafeArea)
