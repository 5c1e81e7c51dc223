/*
 * Keeps a list of member toggles in registration order and enforces how many may be on. A toggle
 * that turns on reports here, and the others are switched off; the valid-state check repairs the
 * group when it starts or is enabled. Member references can go null, so they are tested before use
 * or purged.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Toggle.h"

namespace Engine {

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    // Iterates a copy because a callback may register or unregister toggles, which would
    // invalidate iterators into _toggles.
    auto toggles = _toggles;
    for (auto& t : toggles) {
        Toggle* other = t.Get();
        if (!other || other == &toggle || !other->IsOn()) continue;
        // Written directly, not through SetIsOn, so the keep-one-on check in Toggle::Set is not
        // run; the effect and event must therefore be issued here.
        other->_isOn = false;
        other->PlayEffect(other->GetToggleTransition() == ToggleTransition::None);
        if (sendCallback) other->_onValueChanged.Invoke(false);
    }
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    std::erase_if(_toggles, [](const Ref<Toggle>& t) { return !t; });
    if (std::none_of(_toggles.begin(), _toggles.end(), [&](const Ref<Toggle>& t) { return t.Get() == &toggle; })) _toggles.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    std::erase_if(_toggles, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& t : _toggles)
        if (t && t->IsOn()) out.push_back(t.Get());
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (auto& t : _toggles)
        if (t && t->IsOn()) return t.Get();
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = _allowSwitchOff;
    // Without this, Toggle::Set would refuse to turn off the last toggle that is on.
    _allowSwitchOff = true;
    auto toggles = _toggles;
    for (auto& t : toggles)
        if (t) {
            if (sendCallback)
                t->SetIsOn(false);
            else
                t->SetIsOnWithoutNotify(false);
        }
    _allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    std::erase_if(_toggles, [](const Ref<Toggle>& t) { return !t; });
    // Null references were purged above, so front() is a live toggle. An empty group is left
    // alone.
    if (!_allowSwitchOff && !AnyTogglesOn() && !_toggles.empty()) _toggles.front()->SetIsOn(true);
    // More than one on (set up that way in a scene): keep the first.
    auto on = ActiveToggles();
    // With members off, on, on, the second stays on and the third is turned off with an event.
    if (on.size() > 1) NotifyToggleOn(*on.front());
}

void ToggleGroup::Start() { EnsureValidState(); }
void ToggleGroup::OnEnable() { EnsureValidState(); }

void ToggleGroup::Fields(FieldVisitor& v) {
    UIBehaviour::Fields(v);
    v("_allowSwitchOff", _allowSwitchOff);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::ToggleGroup)
