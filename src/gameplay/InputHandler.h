#pragma once
// InputHandler: a UI element that re-raises its pointer events as static events, for scene
// bindings that want raw presses, drags and releases without a component of their own.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"

namespace Glowshot {

class InputHandler : public Engine::Behaviour,
                     public Engine::IPointerDownHandler,
                     public Engine::IDragHandler,
                     public Engine::IPointerUpHandler {
public:
    static Engine::Event<Engine::PointerEventData*>& onPointerDown();
    static Engine::Event<Engine::PointerEventData*>& onDrag();
    static Engine::Event<Engine::PointerEventData*>& onPointerUp();

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
};

}  // namespace Glowshot
