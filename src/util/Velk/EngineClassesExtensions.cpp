/*
 * Wraps engine calls with handling for null objects, missing actions and delays that need no
 * waiting.
 */
#include "util/Velk/EngineClassesExtensions.h"

#include "engine/tween/Tweens.h"

namespace Velk {

void EngineClassesExtensions::SafeDestroy(Engine::Object* object) {
    if (object) Engine::Object::Destroy(object);
}

void EngineClassesExtensions::SetLayerRecursively(Engine::GameObject* object, int layer) {
    if (!object) return;
    object->ForEachInHierarchy([layer](Engine::GameObject* go) {
        go->SetLayer(layer);
        return true;
    });
}

Engine::Sequence EngineClassesExtensions::Delayed(const Engine::TweenId& owner, std::function<void()> action, float delay) {
    if (!action) return {};
    // Here the action has already run when the caller gets the empty handle; with a positive delay
    // it runs later, from the sequence.
    if (delay <= 0) {
        action();
        return {};
    }
    Engine::Sequence sequence = Engine::Tweens::CreateSequence();
    sequence.AppendInterval(delay).AppendCallback(std::move(action)).SetId(owner);
    return sequence;
}

}  // namespace Velk
