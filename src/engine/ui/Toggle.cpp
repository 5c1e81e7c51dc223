/*
 * Clicks and the public setters all end in one private setter, which applies the group's rule,
 * stores the value, has the group turn the others off, fades the check graphic and then raises the
 * event. Enabling and disabling the toggle join and leave its group without forgetting which group
 * it is. The group in turn writes back into its members' state directly.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/ToggleGroup.h"

namespace Engine {

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool send) {
    if (_isOn == value) return;
    ToggleGroup* group = _group.Get();
    const bool grouped = group && group->IsActiveAndEnabled() && IsActive();
    // The last toggle on in a group that must keep one on stays on: nothing changed, no event.
    if (grouped && !value && !group->AllowSwitchOff()) {
        // If A is the only toggle on, SetIsOn(false) on A finds no other and returns before
        // anything is stored or faded.
        bool otherOn = false;
        for (Toggle* t : group->ActiveToggles())
            if (t != this) otherOn = true;
        if (!otherOn) return;
    }
    _isOn = value;
    // _isOn must already be set here; the others' false events are raised before this toggle's own
    // true.
    if (grouped && _isOn) group->NotifyToggleOn(*this, send);
    PlayEffect(_toggleTransition == ToggleTransition::None);
    if (send) _onValueChanged.Invoke(_isOn);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = _graphic.Get()) g->CrossFadeAlpha(_isOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::SetGroup(ToggleGroup* group) { SetGroup(group, true); }

void Toggle::SetGroup(ToggleGroup* group, bool setMemberValue) {
    if (ToggleGroup* old = _group.Get(); old && old != group) old->UnregisterToggle(*this);
    // With setMemberValue false the reference survives, so OnDisable can leave the group and
    // OnEnable can rejoin it.
    if (setMemberValue) _group.Reset(group);
    if (group && IsActive()) group->RegisterToggle(*this);
    if (group && _isOn && IsActive()) group->NotifyToggleOn(*this);
}

void Toggle::SetCheckGraphic(Graphic* g) {
    _graphic.Reset(g);
    PlayEffect(true);
}

void Toggle::InternalToggle() {
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    SetGroup(_group.Get(), false);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    SetGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(*this);
}

void Toggle::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("_isOn", _isOn);
    v("_group", _group);
    v("_graphic", _graphic);
    v("_toggleTransition", _toggleTransition);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::Toggle)
