#pragma once
// Button: raises OnClick when pressed and released over it while interactable. Subclasses (the
// game's press animations) override the pointer handlers and call the base; a button that
// animates itself sets the transition to None.
//
//   button->OnClick().Subscribe([] { Debug::Log("pressed"); });
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    /// Raised on every click while the button is active and interactable.
    Event<>& OnClick() { return _onClick; }
    /// Clicks the button from code (as a tap would).
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;

private:
    Event<> _onClick;
};

}  // namespace Engine
