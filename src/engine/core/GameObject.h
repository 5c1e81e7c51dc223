#pragma once
// GameObject: a named node of a scene with a tag, a layer, an active flag, a Transform and
// components. Ownership is a tree: the scene owns its roots, an object owns its children and
// components. Objects are made with GameObject::Create (in the active scene) or come from scene and
// prefab files; Instantiate copies a hierarchy.
//
// Activation: when an object becomes active in a scene, each of its components in order gets Awake
// (first time only) then OnEnable (if enabled), object by object down the hierarchy. Deactivation
// runs OnDisable. Destroy is deferred to the end of the frame; it runs OnDisable, then OnDestroy,
// over the whole subtree in hierarchy order (parents before children).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

class Scene;

class GameObject final : public Object {
public:
    /// Makes an empty, active object in the active scene (under `parent` if given).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// Makes an object outside any scene: a template (prefab) that never runs hooks. Owned by the caller.
    static std::unique_ptr<GameObject> CreateTemplate(std::string name = "GameObject");
    ~GameObject() override;

    Transform* GetTransform() const { return _transform; }
    /// The scene this object is in; nullptr for templates.
    Scene* GetScene() const { return _scene; }
    bool IsTemplate() const { return _scene == nullptr; }

    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // ---- components ----
    /// Attaches a new component; in an active object its Awake and OnEnable run at once. Adding a
    /// Transform subtype (RectTransform) replaces the object's Transform, keeping its pose and children.
    template <class T>
    T* AddComponent();
    /// Attaches a component made elsewhere (by type name from a file, or a copy).
    Component* AddComponent(std::unique_ptr<Component> component);
    Component* AddComponent(std::string_view typeName);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    /// Changes whenever a component is added, removed or replaced; never the same value on two
    /// objects or twice on one, so a cache keyed on it cannot be fooled by a reused address.
    std::uint64_t ComponentsVersion() const { return _componentsVersion; }

    // ---- children (in sibling order) ----
    const std::vector<std::unique_ptr<GameObject>>& ChildObjects() const { return _children; }
    GameObject* ParentObject() const { return _parent; }

    // ---- lookups over the loaded scenes ----
    /// First active object with this name, or a path "Root/Child".
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // ---- engine internals ----
    /// Visits this object and its descendants in hierarchy order; return false to skip children.
    template <class Fn>
    void ForEachInHierarchy(Fn&& fn);
    /// Re-homes the object (and its subtree) to another parent or scene; used by Transform::SetParent,
    /// DontDestroyOnLoad and the scene loader.
    void MoveTo(GameObject* newParent, Scene* newScene, int siblingIndex = -1);
    /// Moves a template (no scene) into a scene at the root and runs its activation.
    static GameObject* Adopt(std::unique_ptr<GameObject> object, Scene* scene, GameObject* parent = nullptr, int siblingIndex = -1);
    /// Moves templates into a scene's root level in order, all in place before any hook runs, then
    /// activates them root by root (a scene file's objects can all find each other in Awake).
    static void AdoptAll(std::vector<std::unique_ptr<GameObject>> roots, Scene* scene);
    std::unique_ptr<GameObject> Detach();
    void RefreshActivation();
    void SetSiblingIndexInternal(int index);
    int SiblingIndexInternal() const;
    void DestroyComponent(Component* component);

protected:
    void DestroyNow() override;

private:
    friend class Scene;  // empties itself in one pass on unload
    explicit GameObject(std::string name);
    Component* Attach(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> transform);
    void SetSceneRecursive(Scene* scene);
    void RunDestroyHooks();
    void ComponentsChanged();

    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroying = false;
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::uint64_t _componentsVersion = 0;
    std::size_t _rootIndex = 0;  // place in the scene's root list while a root (kept by Scene)
};

/// The scene whose component hook (Awake, OnEnable, Start) is running, set for the length of the
/// hook. Root objects made meanwhile go into that scene rather than the active one, so what a scene's
/// behaviours build while it loads is unloaded with it. Main thread only; scopes nest.
class CreatingScene {
public:
    explicit CreatingScene(Scene* scene);
    ~CreatingScene();
    CreatingScene(const CreatingScene&) = delete;
    CreatingScene& operator=(const CreatingScene&) = delete;
    /// The innermost running hook's scene, or nullptr outside hooks.
    static Scene* Current();

private:
    Scene* _previous;
};

// ---- template definitions ----

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    auto component = std::make_unique<T>();
    T* raw = component.get();
    if constexpr (std::is_base_of_v<Transform, T>) {
        ReplaceTransform(std::move(component));
        return raw;
    } else {
        AddComponent(std::unique_ptr<Component>(std::move(component)));
        return raw;
    }
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : _components)
        if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
        if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* go = this; go; go = go->_parent) {
        if (!includeInactive && !go->ActiveInHierarchy() && !go->IsTemplate()) continue;
        if (auto* p = go->GetComponent<T>()) return p;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const GameObject* go = this; go; go = go->_parent) {
        if (!includeInactive && !go->ActiveInHierarchy() && !go->IsTemplate()) continue;
        for (auto* p : go->GetComponents<T>()) out.push_back(p);
    }
    return out;
}

template <class Fn>
void GameObject::ForEachInHierarchy(Fn&& fn) {
    if (!fn(this)) return;
    for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->ForEachInHierarchy(fn);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<GameObject*>(this)->ForEachInHierarchy([&](GameObject* go) {
        if (!includeInactive && !go->_activeSelf) return false;
        for (auto& c : go->_components)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return true;
    });
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    const_cast<GameObject*>(this)->ForEachInHierarchy([&](GameObject* go) {
        if (found) return false;
        if (!includeInactive && !go->_activeSelf) return false;
        for (auto& c : go->_components)
            if (auto* p = dynamic_cast<T*>(c.get())) {
                found = p;
                return false;
            }
        return true;
    });
    return found;
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return _gameObject ? _gameObject->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
std::vector<T*> Component::GetComponentsInParent(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentsInParent<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace Engine
