#pragma once
// Selectable: the base of the controls (Button, Toggle, Dropdown, InputField). It keeps the
// control's state from the pointer (pressed, inside) and from `Interactable` and the canvas groups
// above it, and shows the state on its target graphic: with the ColorTint transition it cross-fades
// the graphic's canvas-renderer colour to the state's colour; with None it shows nothing, for
// controls that animate themselves. Subclasses override the pointer handlers and call the base.
#include "engine/core/Enum.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine {

enum class Transition { None = 0, ColorTint = 1 };
ENGINE_ENUM(Transition, None, ColorTint)

/// The colours of the ColorTint transition.
struct ColorBlock {
    /// Tint at rest.
    Color normalColor = Color::White();
    /// Tint while a finger is over it.
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    /// Tint while pressed.
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    /// Tint while selected.
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    /// Tint while not interactable.
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    /// Multiplies every tint.
    float colorMultiplier = 1.0f;
    /// Seconds (real time) of each cross-fade.
    float fadeDuration = 0.1f;
    /// Reflected under the member names.
    void Fields(FieldVisitor& v) {
        v("normalColor", normalColor);
        v("highlightedColor", highlightedColor);
        v("pressedColor", pressedColor);
        v("selectedColor", selectedColor);
        v("disabledColor", disabledColor);
        v("colorMultiplier", colorMultiplier);
        v("fadeDuration", fadeDuration);
    }
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    /// The state a control shows.
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    /// Off: the control ignores touches and shows its disabled state.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value);
    /// Interactable itself and allowed by every canvas group above it.
    bool IsInteractable() const;

    /// How states are shown.
    Transition GetTransition() const { return _transition; }
    void SetTransition(Transition t);
    /// The tints of the ColorTint transition.
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& c);
    /// The graphic the transition tints.
    Graphic* TargetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* g);
    /// The graphic that draws the control (its target graphic).
    Graphic* GetImage() const { return TargetGraphic(); }

    /// The state shown now.
    SelectionState CurrentSelectionState() const { return _state; }
    /// A finger pressed it and has not lifted.
    bool IsPointerDown() const { return _pointerDown; }
    /// A finger is over it.
    bool IsPointerInside() const { return _pointerInside; }

    /// Makes it the event system's selected object.
    virtual void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasGroupChanged() override;
    void OnTransformParentChanged() override;

protected:
    /// Whether a press selects the control (text fields: yes; buttons, which only click: no).
    virtual bool SelectsOnPress() const { return false; }
    /// Shows a state; the default runs the transition.
    virtual void DoStateTransition(SelectionState state, bool instant);
    /// Recomputes the state and shows it if it changed.
    void EvaluateAndTransition(bool instant = false);

    bool _interactable = true;
    Transition _transition = Transition::ColorTint;
    ColorBlock _colors;
    Ref<Graphic> _targetGraphic;

private:
    SelectionState ComputeState() const;

    SelectionState _state = SelectionState::Normal;
    bool _pointerDown = false;
    bool _pointerInside = false;
    bool _hasSelection = false;
    bool _shown = false;
};

}  // namespace Engine
