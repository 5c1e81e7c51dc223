/*
 * Turns a pointer click or a Press call into OnClick, ignoring both while inactive or not
 * interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    _onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace Engine

ENGINE_COMPONENT(Engine::Button)
