/*
 * Drives a component through Awake, OnEnable, OnDisable and OnDestroy. UpdateActivation compares
 * what should be running with _enabledRunning and runs hooks only for a difference, so repeating a
 * call runs nothing twice; RunOnDestroy ends the sequence.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::GetTransform() const { return _gameObject ? _gameObject->GetTransform() : nullptr; }

const std::string& Component::Tag() const {
    static const std::string untagged = "Untagged";
    return _gameObject ? _gameObject->Tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const { return Tag() == tag; }

void Component::SetEnabled(bool enabled) {
    if (!HasEnabledSwitch() || _enabled == enabled) return;
    _enabled = enabled;
    // On a template only the flag is stored and no hooks run.
    if (_gameObject && !_gameObject->IsTemplate()) UpdateActivation(_gameObject->ActiveInHierarchy());
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && _gameObject && !_gameObject->IsTemplate() && _gameObject->ActiveInHierarchy();
}

void Component::UpdateActivation(bool activeInHierarchy) {
    if (_destroyed || !_gameObject) return;
    if (activeInHierarchy && !_awake) {
        _awake = true;
        CreatingScene creating(_gameObject->GetScene());
        SafeInvoke([&] { Awake(); });
        if (_destroyed || IsDestroyRequested()) return;
        // Awake may have deactivated the object.
        activeInHierarchy = _gameObject->ActiveInHierarchy();
    }
    // _enabled is read after Awake, so a SetEnabled(false) inside Awake keeps OnEnable from
    // running.
    bool shouldRun = activeInHierarchy && _enabled;
    if (shouldRun && !_enabledRunning) {
        // Set before the hooks, so a SetEnabled(false) from inside OnEnable finds the component
        // running and gives it its OnDisable.
        _enabledRunning = true;
        OnRunningChanged(true);
        CreatingScene creating(_gameObject->GetScene());
        SafeInvoke([&] { OnEnable(); });
    } else if (!shouldRun && _enabledRunning) {
        _enabledRunning = false;
        OnRunningChanged(false);
        SafeInvoke([&] { OnDisable(); });
    }
}

void Component::RunOnDestroy() {
    if (_destroyed) return;
    if (_enabledRunning) {
        _enabledRunning = false;
        OnRunningChanged(false);
        SafeInvoke([&] { OnDisable(); });
    }
    // Set before OnDestroy, so that hook cannot switch the component on again and a second
    // RunOnDestroy returns at the top.
    _destroyed = true;
    if (_awake) SafeInvoke([&] { OnDestroy(); });
}

void Component::DestroyNow() {
    if (_gameObject)
        _gameObject->DestroyComponent(this);
    else
        delete this;
}

}  // namespace Engine
