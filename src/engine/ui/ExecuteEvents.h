#pragma once
// ExecuteEvents: delivers one event to the components of an object that implement its handler
// interface. A handler that throws is logged; the others still run.
//
//   ExecuteEvents::Execute<IPointerClickHandler>(go, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
//   GameObject* target = ExecuteEvents::GetEventHandler<IDragHandler>(hit);   // nearest ancestor
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/InlineList.h"

namespace Engine::ExecuteEvents {

namespace detail {
/// Behaviours take events only while active and enabled; other components while their object is.
inline bool ShouldSendTo(Component* c) {
    if (dynamic_cast<Behaviour*>(c)) return c->IsActiveAndEnabled();
    return c->GetGameObject() && c->GetGameObject()->ActiveInHierarchy();
}
}  // namespace detail

/// Whether the object has a component that would take this kind of event now.
template <class Handler>
bool CanHandle(const GameObject* go) {
    if (!go || !go->ActiveInHierarchy()) return false;
    for (auto& c : go->Components())
        if (dynamic_cast<Handler*>(c.get()) && detail::ShouldSendTo(c.get())) return true;
    return false;
}

/// Calls `fn` on every eligible handler of the object; true if there was one.
template <class Handler, class Fn>
bool Execute(GameObject* go, Fn&& fn) {
    if (!go || !go->ActiveInHierarchy()) return false;
    // Gathered first (a handler may add or remove components); a few fit without the heap, so a
    // drag delivered every frame allocates nothing.
    Engine::detail::InlineList<Ref<Component>, 8> targets;
    for (auto& c : go->Components())
        if (dynamic_cast<Handler*>(c.get()) && detail::ShouldSendTo(c.get())) targets.push_back(Ref<Component>(c.get()));
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Component* c = targets[i].Get();
        if (!c) continue;
        auto* h = dynamic_cast<Handler*>(c);
        SafeInvoke([&] { fn(*h); });
    }
    return !targets.empty();
}

/// The nearest object, from `root` up, that can handle the event; nullptr if none.
template <class Handler>
GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* go = root; go; go = go->ParentObject())
        if (CanHandle<Handler>(go)) return go;
    return nullptr;
}

/// Delivers the event to the nearest object from `root` up that handles it; returns that object.
template <class Handler, class Fn>
GameObject* ExecuteHierarchy(GameObject* root, Fn&& fn) {
    GameObject* target = GetEventHandler<Handler>(root);
    if (target) Execute<Handler>(target, fn);
    return target;
}

}  // namespace Engine::ExecuteEvents
