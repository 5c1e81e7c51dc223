/*
 * Holds a RectTransform to a width-to-height ratio by rewriting its size. Setters, enabling,
 * reparenting, dimension changes and field loading all lead to UpdateRect, which reads the current
 * rect or parent and derives the missing size from the mode. A flag shared by these paths keeps
 * the fitter's own writes from starting another pass.
 */
#include "engine/ui/AspectRatioFitter.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void AspectRatioFitter::SetAspectMode(AspectMode m) {
    if (_aspectMode == m) return;
    _aspectMode = m;
    UpdateRect();
}

void AspectRatioFitter::SetAspectRatio(float r) {
    // The negated test also catches NaN, so the division by the ratio in UpdateRect stays finite.
    if (!(r > 0.001f)) r = 0.001f;
    if (_aspectRatio == r) return;
    _aspectRatio = r;
    UpdateRect();
}

void AspectRatioFitter::UpdateRect() {
    auto* rt = RectTransform::Of(GetGameObject());
    if (!rt || !IsActive() || _updating || _aspectMode == AspectMode::None) return;
    // A size change made below may come back through OnRectTransformDimensionsChange; with the
    // flag set, that inner call returns at the check above instead of recursing.
    _updating = true;
    const float ratio = std::max(_aspectRatio, 0.001f);
    switch (_aspectMode) {
        case AspectMode::None: break;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rt->GetRect().height * ratio);
            break;
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rt->GetRect().width / ratio);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            // Stretched over the parent, then one axis grown (envelope) or shrunk (fit) to the ratio.
            const Vector2 parent = rt->ParentRect().Size();
            Vector2 sizeDelta{0, 0};
            const bool parentWider = parent.y * ratio < parent.x;
            // For a 200x100 parent and ratio 1 the parent is wider: fitting takes the x branch,
            // 100 - 200 = -100, giving 100x100; enveloping takes the y branch, 200 - 100 = 100,
            // giving 200x200.
            if (parentWider ^ (_aspectMode == AspectMode::FitInParent))
                sizeDelta.y = parent.x / ratio - parent.y;
            else
                sizeDelta.x = parent.y * ratio - parent.x;
            rt->SetAnchorMin({0, 0});
            rt->SetAnchorMax({1, 1});
            rt->SetAnchoredPosition({0, 0});
            rt->SetSizeDelta(sizeDelta);
            break;
        }
    }
    _updating = false;
}

void AspectRatioFitter::OnEnable() { UpdateRect(); }
void AspectRatioFitter::OnRectTransformDimensionsChange() { UpdateRect(); }
void AspectRatioFitter::OnTransformParentChanged() { UpdateRect(); }
void AspectRatioFitter::OnFieldsLoaded() { UpdateRect(); }

void AspectRatioFitter::Fields(FieldVisitor& v) {
    UIBehaviour::Fields(v);
    v("_aspectMode", _aspectMode);
    v("_aspectRatio", _aspectRatio);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::AspectRatioFitter)
