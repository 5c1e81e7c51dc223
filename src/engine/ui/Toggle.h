#pragma once
// Toggle: an on/off control. A click flips it; its graphic (the check mark) shows while it is on
// (faded with the Fade transition, at once with None). In a ToggleGroup at most one toggle is on,
// and one must stay on unless the group allows switching off.
//
//   toggle->OnValueChanged().Subscribe([](bool on) { ... });
//   toggle->SetIsOnWithoutNotify(true);      // no event, e.g. when showing saved settings
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class ToggleGroup;

enum class ToggleTransition { None = 0, Fade = 1 };
ENGINE_ENUM(ToggleTransition, None, Fade)

class Toggle : public Selectable, public IPointerClickHandler {
public:
    /// Whether it is on.
    bool IsOn() const { return _isOn; }
    /// Sets the value; raises OnValueChanged when it changes.
    void SetIsOn(bool value);
    /// Sets the value without raising OnValueChanged.
    void SetIsOnWithoutNotify(bool value);
    /// Raised with the new value when it changes.
    Event<bool>& OnValueChanged() { return _onValueChanged; }

    /// The group that keeps one toggle on, or nullptr.
    ToggleGroup* Group() const { return _group.Get(); }
    void SetGroup(ToggleGroup* group);
    /// The graphic shown while on.
    Graphic* CheckGraphic() const { return _graphic.Get(); }
    void SetCheckGraphic(Graphic* g);
    /// How the check graphic appears and goes.
    ToggleTransition GetToggleTransition() const { return _toggleTransition; }
    void SetToggleTransition(ToggleTransition t) { _toggleTransition = t; }

    void OnPointerClick(PointerEventData& eventData) override;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Flips the value (a click); subclasses may override.
    virtual void InternalToggle();

private:
    friend class ToggleGroup;
    void Set(bool value, bool send);
    void PlayEffect(bool instant);
    void SetGroup(ToggleGroup* group, bool setMemberValue);

    bool _isOn = false;
    Ref<ToggleGroup> _group;
    Ref<Graphic> _graphic;
    ToggleTransition _toggleTransition = ToggleTransition::Fade;
    Event<bool> _onValueChanged;
};

}  // namespace Engine
