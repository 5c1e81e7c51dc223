#pragma once
// EngineClassesExtensions: shortcuts over engine objects — a component that must exist, a destroy
// that tolerates nothing, layers for a whole hierarchy, and a delayed action owned by an object.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenId.h"

namespace Velk {

/// Engine-object helpers.
struct EngineClassesExtensions {
    /// The object's component of type T, added when it has none. Null for a null object.
    template <class T>
    static T* GetRequiredComponent(Engine::GameObject* object) {
        if (!object) return nullptr;
        if (T* existing = object->GetComponent<T>()) return existing;
        return object->AddComponent<T>();
    }
    /// Destroys the object (at the end of the frame) when there is one.
    static void SafeDestroy(Engine::Object* object);
    /// Sets the layer of the object and of all its descendants, depth first.
    static void SetLayerRecursively(Engine::GameObject* object, int layer);
    /// Runs `action` after `delay` seconds of scaled time, as a sequence identified by `owner`, and
    /// returns its handle. A missing action does nothing; a delay of 0 or less runs it at once. In
    /// those two cases no handle is returned (an empty one).
    static Engine::Sequence Delayed(const Engine::TweenId& owner, std::function<void()> action, float delay);
};

}  // namespace Velk
