/*
 * Implements cancellation as one mutex-guarded state that a source, its tokens and their
 * registrations share through shared_ptr. Register hands a callback to the state and gets back an
 * id, which the registration later uses to remove it. Cancel sets a one-way flag, then takes
 * callbacks off the list one at a time and runs each without the lock. Id 0 means "nothing
 * registered" throughout.
 */
#include "engine/async/CancellationToken.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"

namespace Engine {
namespace detail {

// The shared signal. Callbacks are kept in registration order; while Cancel runs one of them
// the lock is released, so a callback may register, unregister or cancel other sources freely.
class CancellationState {
public:
    bool IsCancellationRequested() const { return _canceled.load(std::memory_order_acquire); }

    /// Returns the registration id, or 0 when the callback already ran because of cancellation.
    std::uint64_t Add(std::function<void()>& callback) {
        {
            std::lock_guard lock(_mutex);
            // Checked under the same lock that Cancel sets the flag under, so a callback is either
            // queued before the drain starts or run here, and is never left behind in the list.
            if (!_canceled.load(std::memory_order_relaxed)) {
                std::uint64_t id = _nextId++;
                _callbacks.push_back({id, std::move(callback)});
                return id;
            }
        }
        // Runs after the lock is released, since std::mutex is not recursive and the callback may
        // register again. An exception goes straight to the caller of Register.
        callback();
        return 0;
    }

    bool Remove(std::uint64_t id) {
        std::unique_lock lock(_mutex);
        for (auto it = _callbacks.begin(); it != _callbacks.end(); ++it) {
            if (it->id == id) {
                _callbacks.erase(it);
                return true;
            }
        }
        // Running now on another thread: wait, so that the caller may free what it captured.
        // On the same thread (a callback removing itself) waiting would never end.
        _idle.wait(lock, [&] { return _runningId != id || _runningThread == std::this_thread::get_id(); });
        return false;
    }

    void Cancel() {
        {
            std::lock_guard lock(_mutex);
            if (_canceled.load(std::memory_order_relaxed)) return;
            _canceled.store(true, std::memory_order_release);
        }
        std::exception_ptr first;
        // The front is looked up afresh each round because callbacks may change the list: with 1,
        // 2 and 3 queued, if 1 unregisters 2, the next round takes 3.
        for (;;) {
            Entry entry;
            {
                std::lock_guard lock(_mutex);
                if (_callbacks.empty()) break;
                entry = std::move(_callbacks.front());
                _callbacks.erase(_callbacks.begin());
                _runningId = entry.id;
                _runningThread = std::this_thread::get_id();
            }
            try {
                entry.callback();
            } catch (...) {
                if (!first) first = std::current_exception();
            }
            entry.callback = nullptr;  // its captures go before waiters are released
            {
                std::lock_guard lock(_mutex);
                // Cleared even after a throw, as the catch above swallows it; otherwise a thread
                // waiting in Remove for this id would not wake.
                _runningId = 0;
                _runningThread = {};
            }
            _idle.notify_all();
        }
        if (first) std::rethrow_exception(first);
    }

private:
    struct Entry {
        std::uint64_t id = 0;
        std::function<void()> callback;
    };

    std::atomic<bool> _canceled{false};
    std::mutex _mutex;
    std::condition_variable _idle;
    std::vector<Entry> _callbacks;
    // Starts at 1 so that no real id equals the 0 used for "none".
    std::uint64_t _nextId = 1;
    std::uint64_t _runningId = 0;
    std::thread::id _runningThread;
};

}  // namespace detail

CancellationRegistration::CancellationRegistration(std::shared_ptr<detail::CancellationState> state, std::uint64_t id)
    : _state(std::move(state)), _id(id) {}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : _state(std::move(other._state)), _id(std::exchange(other._id, 0)) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // Drops the callback held so far, which may block until it finishes running on another
        // thread.
        Unregister();
        _state = std::move(other._state);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration() { Unregister(); }

bool CancellationRegistration::Unregister() {
    if (_id == 0) return false;
    // The local pointer keeps the state alive through Remove, and the zeroed id makes a second
    // call return false.
    auto state = std::move(_state);
    auto id = std::exchange(_id, 0);
    return state->Remove(id);
}

bool CancellationToken::IsCancellationRequested() const { return _state && _state->IsCancellationRequested(); }

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    // An empty function is turned away here, as calling it later would throw
    // std::bad_function_call.
    if (!_state || !callback) return {};
    std::uint64_t id = _state->Add(callback);
    if (id == 0) return {};
    return CancellationRegistration(_state, id);
}

CancellationTokenSource::CancellationTokenSource() : _state(std::make_shared<detail::CancellationState>()) {}

bool CancellationTokenSource::IsCancellationRequested() const { return _state->IsCancellationRequested(); }

void CancellationTokenSource::Cancel() { _state->Cancel(); }

}  // namespace Engine
