#include "util/Draggable.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerEventData.h"

namespace Glowshot {

Engine::EventToken Draggable::Add(List& list, Callback callback) {
    list.emplace_back(++_lastToken, std::move(callback));
    return _lastToken;
}

void Draggable::Remove(List& list, Engine::EventToken token) {
    std::erase_if(list, [token](const auto& entry) { return entry.first == token; });
}

bool Draggable::Raise(const List& callbacks, Engine::PointerEventData& eventData) {
    // A copy, so callbacks that add or remove others do not disturb this round.
    List round = callbacks;
    bool cancelled = false;
    for (auto& [token, callback] : round)
        if (callback && callback(eventData)) cancelled = true;
    return cancelled;
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::Draggable)
