#pragma once
// Handler interfaces of the event system. Any component (usually a Behaviour) implements the ones
// it wants; the event goes to the nearest object, from the one hit up to the root, that has an
// active and enabled component implementing it.
//
//   class TouchZone : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
//       void OnPointerDown(PointerEventData& e) override { ... }
//   };
#include "engine/ui/PointerEventData.h"

namespace Engine {

/// The common base of every handler interface.
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};

class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    /// The pointer came over this object (or one below it).
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    /// The pointer left this object.
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    /// A finger went down on this object.
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    /// The finger that pressed this object lifted (wherever it is now).
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
/// Press and release on the same handler, without a drag taking the press away.
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    /// Pressed and released over this object.
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
/// Sent on press to the object that would be dragged; may switch off the drag threshold.
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    /// A press that may become a drag of this object.
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    /// The finger moved past the drag threshold.
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    /// The dragging finger moved (every frame it moves).
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    /// The dragging finger lifted (or input was switched off).
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
/// A drag ended over this object.
class IDropHandler : public virtual IEventSystemHandler {
public:
    /// Something dragged was released over this object.
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
public:
    /// This object became the selected one.
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
public:
    /// This object stopped being the selected one.
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};
/// Sent every frame to the selected object (text fields read the keyboard here).
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
public:
    /// Once a frame while selected.
    virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};

}  // namespace Engine
