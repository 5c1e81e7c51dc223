/*
 * Sizes a UI object's own rect in two ways. ContentSizeFitter works through the layout pass: its
 * setters and events mark the object for rebuild, and its two SetLayout methods then read a size
 * from LayoutUtility and write it to the RectTransform. AspectRatioFitter leaves those methods
 * empty and writes the rect at once in UpdateRect, which its setters and events call directly.
 * Both react to changes of the very rect they write, so one ignores them during a rebuild and the
 * other holds a flag.
 */
#include "engine/ui/LayoutFitters.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void ContentSizeFitter::SetHorizontalFit(FitMode m) {
    if (_horizontalFit == m) return;
    _horizontalFit = m;
    SetDirty();
}
void ContentSizeFitter::SetVerticalFit(FitMode m) {
    if (_verticalFit == m) return;
    _verticalFit = m;
    SetDirty();
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    const FitMode fit = axis == 0 ? _horizontalFit : _verticalFit;
    auto* rt = RectTransform::Of(GetGameObject());
    if (fit == FitMode::Unconstrained || !rt) return;
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

void ContentSizeFitter::SetLayoutHorizontal() { HandleSelfFittingAlongAxis(0); }
void ContentSizeFitter::SetLayoutVertical() { HandleSelfFittingAlongAxis(1); }

void ContentSizeFitter::SetDirty() {
    // Resizing during a rebuild can lead back here through OnRectTransformDimensionsChange; the
    // IsRebuilding test keeps the pass from queueing another one.
    if (!IsActive() || LayoutRebuilder::IsRebuilding()) return;
    LayoutRebuilder::MarkLayoutForRebuild(RectTransform::Of(GetGameObject()));
}

void ContentSizeFitter::OnEnable() { SetDirty(); }
void ContentSizeFitter::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(RectTransform::Of(GetGameObject())); }
void ContentSizeFitter::OnRectTransformDimensionsChange() { SetDirty(); }

void ContentSizeFitter::Fields(FieldVisitor& v) {
    UIBehaviour::Fields(v);
    v("_horizontalFit", _horizontalFit);
    v("_verticalFit", _verticalFit);
}

void AspectRatioFitter::SetAspectMode(AspectMode m) {
    if (_aspectMode == m) return;
    _aspectMode = m;
    UpdateRect();
}

void AspectRatioFitter::SetAspectRatio(float r) {
    // Written as a negated comparison so that NaN also becomes 0.001.
    if (!(r > 0.001f)) r = 0.001f;
    if (_aspectRatio == r) return;
    _aspectRatio = r;
    UpdateRect();
}

void AspectRatioFitter::UpdateRect() {
    auto* rt = RectTransform::Of(GetGameObject());
    if (!rt || !IsActive() || _updating || _aspectMode == AspectMode::None) return;
    // Setting the size can trigger OnRectTransformDimensionsChange and so this method again; the
    // flag ends that recursion.
    _updating = true;
    // A loaded field bypasses the setter's limit, so the divisor is bounded here too.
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
            // For a 200x100 parent and ratio 1 the parent is wider: fitting sets sizeDelta.x to
            // 100 - 200 = -100, a 100x100 rect, while enveloping sets sizeDelta.y to 200 - 100 =
            // 100, a 200x200 rect.
            const bool parentWider = parent.y * ratio < parent.x;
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

ENGINE_COMPONENT(Engine::ContentSizeFitter)
ENGINE_COMPONENT(Engine::AspectRatioFitter)
