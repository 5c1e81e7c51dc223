#pragma once
// UIBehaviour: the base of every UI component. It adds the notifications the toolkit sends down
// a UI hierarchy: a rect changed size, the object moved under another parent, a canvas or canvas
// group above it changed. Components override the ones they care about.
#include "engine/core/Behaviour.h"

namespace Engine {

class UIBehaviour : public Behaviour {
public:
    /// Active in the hierarchy and enabled.
    virtual bool IsActive() const { return IsActiveAndEnabled(); }

    // ---- notifications (called by the toolkit) ----
    /// The object's rect changed size or position relative to its parent's rect.
    virtual void OnRectTransformDimensionsChange() {}
    /// The object was moved under another parent.
    virtual void OnTransformParentChanged() {}
    /// A child was added, removed or re-ordered.
    virtual void OnTransformChildrenChanged() {}
    /// A canvas above (or on) the object was enabled, disabled or changed its sorting.
    virtual void OnCanvasHierarchyChanged() {}
    /// A canvas group above (or on) the object changed alpha, interactable or blocks-raycasts.
    virtual void OnCanvasGroupChanged() {}
};

}  // namespace Engine
