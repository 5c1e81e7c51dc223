/*
 * Holds layout values for a rect and asks LayoutRebuilder for a new layout whenever they change.
 * Setters, enabling and reparenting go through SetDirty, while disabling marks the rect directly.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Does nothing without a RectTransform or while inactive; values set then are picked up by the
// mark made in OnEnable.
void LayoutElement::SetDirty() {
    if (auto* rt = RectTransform::Of(GetGameObject()); rt && IsActive()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

// Generates one setter per field. Assigning the value already held returns early, so repeating it
// every frame causes no rebuild.
#define ENGINE_LAYOUT_SETTER(Name, field, Type) \
    void LayoutElement::Set##Name(Type v) {     \
        if (field == v) return;                 \
        field = v;                              \
        SetDirty();                             \
    }
ENGINE_LAYOUT_SETTER(IgnoreLayout, _ignoreLayout, bool)
ENGINE_LAYOUT_SETTER(MinWidth, _minWidth, float)
ENGINE_LAYOUT_SETTER(MinHeight, _minHeight, float)
ENGINE_LAYOUT_SETTER(PreferredWidth, _preferredWidth, float)
ENGINE_LAYOUT_SETTER(PreferredHeight, _preferredHeight, float)
ENGINE_LAYOUT_SETTER(FlexibleWidth, _flexibleWidth, float)
ENGINE_LAYOUT_SETTER(FlexibleHeight, _flexibleHeight, float)
ENGINE_LAYOUT_SETTER(LayoutPriority, _layoutPriority, int)
#undef ENGINE_LAYOUT_SETTER

void LayoutElement::OnEnable() { SetDirty(); }
// Leaves out the IsActive check of SetDirty, so the rect is marked even if the component already
// counts as inactive, and the layout can drop its values.
void LayoutElement::OnDisable() {
    if (auto* rt = RectTransform::Of(GetGameObject())) LayoutRebuilder::MarkLayoutForRebuild(rt);
}
void LayoutElement::OnTransformParentChanged() { SetDirty(); }

void LayoutElement::Fields(FieldVisitor& v) {
    UIBehaviour::Fields(v);
    v("_ignoreLayout", _ignoreLayout);
    v("_minWidth", _minWidth);
    v("_minHeight", _minHeight);
    v("_preferredWidth", _preferredWidth);
    v("_preferredHeight", _preferredHeight);
    v("_flexibleWidth", _flexibleWidth);
    v("_flexibleHeight", _flexibleHeight);
    v("_layoutPriority", _layoutPriority);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::LayoutElement)
