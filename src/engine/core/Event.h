#pragma once
// Event<Args...>: a multicast callback. Subscribing and unsubscribing replace the handler list as a
// whole, so an event raised while its handlers change calls exactly the list that was current when
// it was raised.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

/// Token returned by Event::Subscribe; pass it to Unsubscribe.
using EventToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a handler and returns the token that removes it.
    EventToken Subscribe(Handler handler) {
        auto next = std::make_shared<List>(_handlers ? *_handlers : List{});
        EventToken token = ++_lastToken;
        next->push_back({token, std::move(handler)});
        _handlers = std::move(next);
        return token;
    }
    /// Removes the handler with this token; unknown tokens are ignored.
    void Unsubscribe(EventToken token) {
        if (!_handlers) return;
        auto next = std::make_shared<List>();
        for (auto& entry : *_handlers)
            if (entry.first != token) next->push_back(entry);
        _handlers = next->empty() ? nullptr : std::move(next);
    }
    EventToken operator+=(Handler handler) { return Subscribe(std::move(handler)); }
    void operator-=(EventToken token) { Unsubscribe(token); }

    /// Calls every handler subscribed at the moment of the call, in subscription order.
    void Invoke(Args... args) const {
        auto snapshot = _handlers;
        if (!snapshot) return;
        for (auto& entry : *snapshot) entry.second(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    void Clear() { _handlers.reset(); }
    bool Empty() const { return !_handlers || _handlers->empty(); }
    std::size_t Count() const { return _handlers ? _handlers->size() : 0; }

private:
    using List = std::vector<std::pair<EventToken, Handler>>;
    std::shared_ptr<const List> _handlers;
    EventToken _lastToken = 0;
};

}  // namespace Engine
