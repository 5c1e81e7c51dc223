#pragma once
// ToggleGroup: keeps at most one of its toggles on (exactly one unless AllowSwitchOff).
#include <vector>

#include "engine/ui/UIBehaviour.h"

namespace Engine {

class Toggle;

class ToggleGroup : public UIBehaviour {
public:
    /// Whether all toggles may be off.
    bool AllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool v) { _allowSwitchOff = v; }

    /// Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
    /// Toggles register themselves while enabled.
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    /// Whether some toggle of the group is on.
    bool AnyTogglesOn() const;
    /// The toggles that are on.
    std::vector<Toggle*> ActiveToggles() const;
    /// The first toggle that is on, or nullptr.
    Toggle* GetFirstActiveToggle() const;
    /// Turns every toggle off (even when switching off is not allowed).
    void SetAllTogglesOff(bool sendCallback = true);
    /// Turns the first toggle on when none is and switching off is not allowed.
    void EnsureValidState();

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void OnEnable() override;

private:
    bool _allowSwitchOff = false;
    std::vector<Ref<Toggle>> _toggles;
};

}  // namespace Engine
