/*
 * Reduces pointer, selection and interactability flags to one state and tints the target graphic
 * when that state changes. The event handlers just record a flag and call EvaluateAndTransition,
 * which derives the state and skips the work if it is already on display. Clearing _shown forces
 * the next evaluation through even for an equal state, which is how new colours, a new graphic or
 * a re-enable get painted.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

void Selectable::SetInteractable(bool value) {
    if (_interactable == value) return;
    _interactable = value;
    if (!value) {
        // A control that stops being interactable gives up the selection, unless the event system
        // is already in the middle of a selection change.
        if (auto* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() == GetGameObject() && !es->AlreadySelecting())
            es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition();
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::GroupAllowsInteraction(GetGameObject()); }

void Selectable::SetTransition(Transition t) {
    if (_transition == t) return;
    _transition = t;
    _shown = false;
    EvaluateAndTransition(true);
}

void Selectable::SetColors(const ColorBlock& c) {
    _colors = c;
    _shown = false;
    EvaluateAndTransition(true);
}

void Selectable::SetTargetGraphic(Graphic* g) {
    _targetGraphic.Reset(g);
    _shown = false;
    EvaluateAndTransition(true);
}

void Selectable::Select() {
    auto* es = EventSystem::Current();
    if (!es || es->AlreadySelecting()) return;
    es->SetSelectedGameObject(GetGameObject());
}

// The order of the tests is the priority. A selected control that is held shows Pressed; dragging
// off it falls back to Selected, and dragging back on shows Pressed again because _pointerDown
// lasts until the pointer is lifted.
Selectable::SelectionState Selectable::ComputeState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pointerDown && _pointerInside) return SelectionState::Pressed;
    if (_hasSelection) return SelectionState::Selected;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    // While inactive, _state keeps its old value although the flags may move on; OnEnable catches
    // up.
    if (!IsActive()) return;
    const SelectionState s = ComputeState();
    if (_shown && s == _state) return;
    _state = s;
    _shown = true;
    DoStateTransition(s, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (_transition != Transition::ColorTint) return;
    Graphic* g = _targetGraphic.Get();
    if (!g) return;
    Color c = _colors.normalColor;
    switch (state) {
        case SelectionState::Normal: c = _colors.normalColor; break;
        case SelectionState::Highlighted: c = _colors.highlightedColor; break;
        case SelectionState::Pressed: c = _colors.pressedColor; break;
        case SelectionState::Selected: c = _colors.selectedColor; break;
        case SelectionState::Disabled: c = _colors.disabledColor; break;
    }
    const float m = _colors.colorMultiplier;
    // The multiplier scales alpha as well as the colour: the default disabled alpha of about 0.5
    // with a multiplier of 1.5 becomes about 0.75.
    g->CrossFadeColor(Color{c.r * m, c.g * m, c.b * m, c.a * m}, instant ? 0.0f : _colors.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable() && SelectsOnPress()) Select();
    // Recorded even when the control is not interactable, so one that becomes interactable under a
    // held pointer shows Pressed at its next evaluation.
    _pointerDown = true;
    EvaluateAndTransition();
}
void Selectable::OnPointerUp(PointerEventData&) {
    _pointerDown = false;
    EvaluateAndTransition();
}
void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    EvaluateAndTransition();
}
void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    EvaluateAndTransition();
}
void Selectable::OnSelect(BaseEventData&) {
    _hasSelection = true;
    EvaluateAndTransition();
}
void Selectable::OnDeselect(BaseEventData&) {
    _hasSelection = false;
    EvaluateAndTransition();
}

void Selectable::Awake() {
    // A graphic that was already assigned wins over the one on the same object.
    if (!_targetGraphic) _targetGraphic.Reset(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    _shown = false;
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    // Forgets the pointer and the selection, so an exit or release that never arrives while
    // disabled cannot leave the control looking pressed on its return.
    _pointerDown = _pointerInside = _hasSelection = false;
    if (Graphic* g = _targetGraphic.Get(); g && _transition == Transition::ColorTint) g->CrossFadeColor(_colors.normalColor, 0.0f, true, true);
    _shown = false;
}

// IsInteractable also depends on the groups above, so a group change or a new parent can switch
// the Disabled state without any flag here changing.
void Selectable::OnCanvasGroupChanged() { EvaluateAndTransition(); }
void Selectable::OnTransformParentChanged() { EvaluateAndTransition(); }

void Selectable::Fields(FieldVisitor& v) {
    UIBehaviour::Fields(v);
    v("_interactable", _interactable);
    v("_transition", _transition);
    v("_colors", _colors);
    v("_targetGraphic", _targetGraphic);
}

}  // namespace Engine
