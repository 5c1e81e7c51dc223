#pragma once
// Draggable: hands the event system's drag events of its object to lists of callbacks. Every
// callback of the matching list runs, in the order added, even after one has returned true; the
// matching "cancelled" flag tells whether at least one did.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"

namespace Glowshot {

class Draggable : public Engine::Behaviour, public Engine::IBeginDragHandler, public Engine::IDragHandler, public Engine::IEndDragHandler {
public:
    /// Returns true to mark the event cancelled.
    using Callback = std::function<bool(Engine::PointerEventData&)>;

    /// Adds a callback to the list; the token removes it.
    Engine::EventToken AddDragBegan(Callback callback) { return Add(_dragBegan, std::move(callback)); }
    Engine::EventToken AddDragged(Callback callback) { return Add(_dragged, std::move(callback)); }
    Engine::EventToken AddDragEnded(Callback callback) { return Add(_dragEnded, std::move(callback)); }
    void RemoveDragBegan(Engine::EventToken token) { Remove(_dragBegan, token); }
    void RemoveDragged(Engine::EventToken token) { Remove(_dragged, token); }
    void RemoveDragEnded(Engine::EventToken token) { Remove(_dragEnded, token); }

    void OnBeginDrag(Engine::PointerEventData& eventData) override { isDragBeganCancelled = Raise(_dragBegan, eventData); }
    void OnDrag(Engine::PointerEventData& eventData) override { isDraggedCancelled = Raise(_dragged, eventData); }
    void OnEndDrag(Engine::PointerEventData& eventData) override { isDragEndedCancelled = Raise(_dragEnded, eventData); }

    bool isDragBeganCancelled = false;
    bool isDraggedCancelled = false;
    bool isDragEndedCancelled = false;

private:
    using List = std::vector<std::pair<Engine::EventToken, Callback>>;
    Engine::EventToken Add(List& list, Callback callback);
    static void Remove(List& list, Engine::EventToken token);
    static bool Raise(const List& callbacks, Engine::PointerEventData& eventData);

    List _dragBegan;
    List _dragged;
    List _dragEnded;
    Engine::EventToken _lastToken = 0;
};

}  // namespace Glowshot
