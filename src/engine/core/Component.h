#pragma once
// Component: a piece of a GameObject. Components get the activation hooks (Awake, OnEnable,
// OnDisable, OnDestroy); Behaviour adds the per-frame hooks. Engine components that only need to
// know when they become active (renderers, colliders, bodies) derive from Component directly.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace Engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* GetGameObject() const { return _gameObject; }
    Transform* GetTransform() const;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    /// Components without an enabled switch (Transform, Rigidbody) always report true.
    bool Enabled() const { return _enabled; }
    /// Turning a component off runs OnDisable (if it was active), on runs OnEnable.
    void SetEnabled(bool enabled);
    /// Enabled, its object active in the hierarchy, and in a scene (templates never are).
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    /// The component's reflected fields; overrides call their base first.
    virtual void Fields(FieldVisitor&) {}

    // ---- lifecycle (called by the engine; see GameObject for the order) ----
    /// Once, when the object first becomes active in a scene (even if this component is disabled).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// Once, before the component is freed, if Awake ran.
    virtual void OnDestroy() {}
    /// After a field was set from outside (scene file, Instantiate copy); before Awake.
    virtual void OnFieldsLoaded() {}

    // ---- engine internals ----
    bool IsAwake() const { return _awake; }
    bool IsEnabledRunning() const { return _enabledRunning; }
    /// Runs Awake / OnEnable / OnDisable as the object's activation changed. Internal.
    void UpdateActivation(bool activeInHierarchy);
    void RunOnDestroy();
    void AttachTo(GameObject* gameObject) { _gameObject = gameObject; }
    /// Whether SetEnabled has an effect (false for Transform).
    virtual bool HasEnabledSwitch() const { return true; }

protected:
    void DestroyNow() override;
    /// Behaviour hooks into activation changes to join or leave the frame lists.
    virtual void OnRunningChanged(bool running) { (void)running; }

private:
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awake = false;
    bool _enabledRunning = false;
    bool _destroyed = false;
};

/// Runs a hook and turns an escaping exception into an exception entry in the log, so one failing
/// component never stops the frame.
template <class Fn>
void SafeInvoke(Fn&& fn);

}  // namespace Engine

#include "engine/core/Component.inl"
