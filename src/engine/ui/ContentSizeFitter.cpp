/*
 * Resizes the object's own rect to a size reported by LayoutUtility, separately for width and
 * height. Changes to a fit mode or to the rect only request a layout rebuild; the size is written
 * when SetLayoutHorizontal and SetLayoutVertical are called.
 */
#include "engine/ui/ContentSizeFitter.h"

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

// Axis 0 is the width and 1 the height. An unconstrained axis is left untouched.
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
    // Dimension changes reported during a rebuild must not request another one.
    if (!IsActive() || LayoutRebuilder::IsRebuilding()) return;
    LayoutRebuilder::MarkLayoutForRebuild(RectTransform::Of(GetGameObject()));
}

void ContentSizeFitter::OnEnable() { SetDirty(); }
// Bypasses SetDirty, whose IsActive check could drop the request while the component is being
// switched off.
void ContentSizeFitter::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(RectTransform::Of(GetGameObject())); }
void ContentSizeFitter::OnRectTransformDimensionsChange() { SetDirty(); }

void ContentSizeFitter::Fields(FieldVisitor& v) {
    UIBehaviour::Fields(v);
    v("_horizontalFit", _horizontalFit);
    v("_verticalFit", _verticalFit);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::ContentSizeFitter)
