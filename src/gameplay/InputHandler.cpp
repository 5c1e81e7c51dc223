/*
 * Passes a UI element's pointer presses, drags and releases on to static events shared by all
 * InputHandler instances, so a subscriber needs no reference to the element.
 */
#include "gameplay/InputHandler.h"

#include "engine/core/Runtime.h"

namespace Glowshot {

using namespace Engine;

namespace {
struct Events {
    Event<PointerEventData*> down, drag, up;
};
Events& E() {
    static Events e;
    // Registered once, on first use; the hook swaps in empty events, which drops the subscribers.
    static const bool registered = (ResetHooks::Register("Glowshot.InputHandler", [] { e = Events{}; }), true);
    (void)registered;
    return e;
}
}  // namespace

Event<PointerEventData*>& InputHandler::onPointerDown() { return E().down; }
Event<PointerEventData*>& InputHandler::onDrag() { return E().drag; }
Event<PointerEventData*>& InputHandler::onPointerUp() { return E().up; }

void InputHandler::OnPointerDown(PointerEventData& e) {
    if (!E().down.Empty()) E().down.Invoke(&e);
}
void InputHandler::OnDrag(PointerEventData& e) {
    if (!E().drag.Empty()) E().drag.Invoke(&e);
}
void InputHandler::OnPointerUp(PointerEventData& e) {
    if (!E().up.Empty()) E().up.Invoke(&e);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::InputHandler)
