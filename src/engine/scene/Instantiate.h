#pragma once
// Instantiate: copies a game object with its whole hierarchy (names, tags, layers, active flags,
// transforms, every component with its reflected fields, enabled switches). References that point
// inside the copied hierarchy are remapped to the copies; references outside stay as they are.
// The copy is built outside any scene first and adopted at the end, so its Awake and OnEnable run
// once everything is copied. The copy's name gets " (Clone)".
//
//   auto* crate = Resources::Load<GameObject>("Props/Crate");
//   GameObject* a = Instantiate(crate);                           // in the active scene
//   Rigidbody* body = Instantiate(crate->GetComponent<Rigidbody>(), holder->GetTransform());
//   GameObject* b = Instantiate(crate, Vector3{0, 2, 0}, Rotations::Euler(0, 90, 0));
#include <concepts>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Engine {

class Prefab;

/// Copies `original` into the active scene, or under `parent` (keeping the original's local pose,
/// or its world pose with `worldPositionStays`). Without a parent the copy takes the original's
/// world position and rotation. Throws ArgumentException for a null original.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
/// Copies `original` and places the copy at a world position and rotation (under `parent` if given).
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);
/// Copies a prefab's root.
GameObject* Instantiate(const Prefab* prefab, Transform* parent = nullptr, bool worldPositionStays = false);

/// Copies the component's game object; returns the copy's corresponding component.
Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays);
Component* InstantiateComponent(const Component* original, const Vector3& position, const Quaternion& rotation, Transform* parent);

/// Copies the component's whole game object and returns the copy's component of the same place.
template <class T>
    requires std::derived_from<T, Component>
T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false) {
    return dynamic_cast<T*>(InstantiateComponent(original, parent, worldPositionStays));
}
template <class T>
    requires std::derived_from<T, Component>
T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) {
    return dynamic_cast<T*>(InstantiateComponent(original, position, rotation, parent));
}

/// A detached copy outside any scene (a template: no hook runs), with the same name. Used by the
/// scene reader for prefab instances and by pools that keep templates. `map` (optional) receives
/// every original object and component with its copy.
std::unique_ptr<GameObject> InstantiateTemplate(const GameObject& original, std::unordered_map<const Object*, Object*>* map = nullptr);

namespace detail {
/// Calls `fn` for every reference field that `fields` lists, nested structs, lists and maps included.
void ForEachReference(const std::function<void(FieldVisitor&)>& fields, const std::function<void(ReferenceValue&)>& fn);
}  // namespace detail

}  // namespace Engine
