#pragma once
// Cancellation: a source that asks for cancellation and the tokens that observe it.
//
//   CancellationTokenSource source;
//   Task<void> t = LoadAsync(source.Token());   // the task checks or registers on the token
//   source.Cancel();                             // the task ends as cancelled
//
// Safe to use from any thread. Callbacks registered on a token run on the thread that calls
// Cancel, in the order they were registered; one registered after cancellation runs at once.
#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {

namespace detail {
class CancellationState;
}

/// Keeps a callback registered on a token; unregisters it when destroyed. If the callback is
/// running on another thread at that moment, unregistering waits for it to finish, so whatever
/// the callback captured may be freed right after.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration();

    /// Removes the callback; true if it was removed before it ran.
    bool Unregister();
    /// Whether a callback is still registered through this object.
    bool Active() const { return _id != 0; }

private:
    friend class CancellationToken;
    CancellationRegistration(std::shared_ptr<detail::CancellationState> state, std::uint64_t id);

    std::shared_ptr<detail::CancellationState> _state;
    std::uint64_t _id = 0;
};

/// Observes a cancellation source. A default token (None) is never cancelled.
class CancellationToken {
public:
    /// The token that can never be cancelled.
    CancellationToken() = default;
    /// Same as the default token.
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const;
    /// False only for tokens that have no source (None).
    bool CanBeCanceled() const { return static_cast<bool>(_state); }
    /// Throws OperationCanceledException when cancellation has been requested.
    void ThrowIfCancellationRequested() const;
    /// Calls `callback` when cancellation is requested (at once if it already was). Keep the
    /// returned registration as long as the callback may run.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

    /// Tokens are equal when they observe the same source.
    bool operator==(const CancellationToken& other) const { return _state == other._state; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : _state(std::move(state)) {}

    std::shared_ptr<detail::CancellationState> _state;
};

/// Signals cancellation to its tokens. Copies share the same signal.
class CancellationTokenSource {
public:
    CancellationTokenSource();

    CancellationToken Token() const { return CancellationToken(_state); }
    bool IsCancellationRequested() const;
    /// Requests cancellation and runs the registered callbacks (only the first call does). Every
    /// callback runs even if one throws; the first exception is rethrown afterwards.
    void Cancel();

private:
    std::shared_ptr<detail::CancellationState> _state;
};

}  // namespace Engine
