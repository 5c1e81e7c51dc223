#pragma once
// Tasks: C++20 coroutines that carry asynchronous work without an owning behaviour (the host's
// boot, plugin start-up, scene loads).
//
//   Task<int> CountAsync(CancellationToken token) {
//       co_await Tasks::NextFrame();              // resumes on a later frame
//       co_await Tasks::Delay(0.5, token);        // real seconds; cancelled by the token
//       co_await Tasks::WaitUntil([] { return Ready(); }, token);
//       co_return 3;
//   }
//   Task<void> Boot() {
//       int n = co_await CountAsync(token);       // a fault or cancellation is rethrown here
//   }
//   Boot().ContinueWith([](const Task<void>& t) { if (t.IsFaulted()) ... });
//
// A task starts at once and runs synchronously until its first real wait; awaiting a task that
// has already ended does not suspend. `Task<T>` is a handle: copies share one state, so a task
// can be kept and awaited later, by several awaiters. An exception escaping the coroutine faults
// the task; an OperationCanceledException cancels it. Awaiting rethrows either.
//
// Threads: everything resumes on the main thread. When a task ends on the main thread its
// awaiters and continuations run at once, inside the call that ended it, in the order they were
// attached; when it ends on another thread they are posted to MainThread and run at its next pump.
//
// Contents: TaskStatus, Task<T>, TaskCompletionSource<T>, Tasks:: (ready-made tasks and the
// frame-driven waits), and the internals in detail:: at the top.
#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/CancellationToken.h"
#include "engine/core/Exceptions.h"

namespace Engine {

/// Where a task is in its life. Every state but Running is final.
enum class TaskStatus : std::uint8_t { Running, RanToCompletion, Faulted, Canceled };

template <class T = void>
class Task;
template <class T = void>
class TaskCompletionSource;

namespace detail {

/// Owns a suspended coroutine until it is resumed; destroys the frame if it never is, so an
/// awaiter of a task that can no longer end does not leak.
class UniqueCoroutine {
public:
    UniqueCoroutine() = default;
    explicit UniqueCoroutine(std::coroutine_handle<> h) : _handle(h) {}
    UniqueCoroutine(UniqueCoroutine&& o) noexcept : _handle(std::exchange(o._handle, nullptr)) {}
    UniqueCoroutine& operator=(UniqueCoroutine&& o) noexcept {
        if (this != &o) {
            Destroy();
            _handle = std::exchange(o._handle, nullptr);
        }
        return *this;
    }
    ~UniqueCoroutine() { Destroy(); }
    explicit operator bool() const { return static_cast<bool>(_handle); }
    std::coroutine_handle<> Release() { return std::exchange(_handle, nullptr); }

private:
    void Destroy() {
        if (auto h = std::exchange(_handle, nullptr)) h.destroy();
    }
    std::coroutine_handle<> _handle;
};

/// What runs when a task ends: a suspended awaiter, or a callback.
struct TaskContinuation {
    UniqueCoroutine coroutine;
    std::function<void()> callback;
    void Run();
};

/// Runs continuations now on the main thread, or posts them there from any other thread.
void DispatchContinuations(std::vector<TaskContinuation> continuations);

/// The state shared by a task's handles and whatever completes it (its coroutine, a
/// completion source, a frame wait). Once final, the status, result and error never change.
class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;

    TaskStatus Status() const { return _status.load(std::memory_order_acquire); }
    bool IsCompleted() const { return Status() != TaskStatus::Running; }
    /// The fault, or the cancellation exception; empty while running or after success.
    std::exception_ptr Error() const { return IsCompleted() ? _error : nullptr; }

    enum class AddResult { Added, Completed, Dropped };
    /// Added: it will run when the task ends. Completed: the task has ended; `c` is untouched
    /// and the caller runs it. Dropped: the task can never end; `c` is left to be destroyed.
    AddResult AddContinuation(TaskContinuation& c);
    bool TrySetException(std::exception_ptr error);
    /// Without an exception, an OperationCanceledException is stored.
    bool TrySetCanceled(std::exception_ptr error = nullptr);
    /// The producer is gone without ending the task: it stays Running for good, and its
    /// continuations are destroyed instead of being kept forever.
    void Abandon();
    /// Throws InvalidOperationException while running, rethrows a fault or cancellation.
    void ThrowIfNotSucceeded() const;

protected:
    /// Sets the final status while `lock` holds the state, releases it, runs the continuations.
    void FinishLocked(std::unique_lock<std::mutex>& lock, TaskStatus status, std::exception_ptr error);
    bool IsRunningLocked() const { return _status.load(std::memory_order_relaxed) == TaskStatus::Running; }
    mutable std::mutex _mutex;

private:
    std::atomic<TaskStatus> _status{TaskStatus::Running};
    bool _abandoned = false;
    std::exception_ptr _error;
    std::vector<TaskContinuation> _continuations;
};

template <class T>
class TaskState final : public TaskStateBase {
public:
    template <class U>
    bool TrySetResult(U&& value) {
        std::unique_lock lock(_mutex);
        if (!IsRunningLocked()) return false;
        _result.emplace(std::forward<U>(value));
        FinishLocked(lock, TaskStatus::RanToCompletion, nullptr);
        return true;
    }
    const T& Result() const {
        ThrowIfNotSucceeded();
        return *_result;
    }

private:
    std::optional<T> _result;
};

template <>
class TaskState<void> final : public TaskStateBase {
public:
    bool TrySetResult() {
        std::unique_lock lock(_mutex);
        if (!IsRunningLocked()) return false;
        FinishLocked(lock, TaskStatus::RanToCompletion, nullptr);
        return true;
    }
    void Result() const { ThrowIfNotSucceeded(); }
};

/// Ends a state from an exception that escaped a coroutine or a continuation: a cancellation
/// cancels, anything else faults.
void FailFromException(TaskStateBase& state, std::exception_ptr error);

template <class T>
struct TaskAwaiter {
    std::shared_ptr<TaskState<T>> state;

    bool await_ready() const noexcept { return !state || state->IsCompleted(); }
    bool await_suspend(std::coroutine_handle<> awaiting) {
        auto keep = state;  // the awaiting frame, and this awaiter with it, may be destroyed below
        TaskContinuation c{UniqueCoroutine(awaiting), {}};
        TaskStateBase::AddResult result;
        try {
            result = keep->AddContinuation(c);
        } catch (...) {
            c.coroutine.Release();
            throw;
        }
        if (result == TaskStateBase::AddResult::Completed) {
            c.coroutine.Release();
            return false;
        }
        return true;  // Dropped: `c` destroys the awaiting frame on the way out
    }
    decltype(auto) await_resume() const {
        if (!state) throw InvalidOperationException("Awaited a task that was never set.");
        if constexpr (std::is_void_v<T>) {
            state->Result();
        } else {
            return T(state->Result());
        }
    }
};

template <class T>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::exception_ptr error;
    bool finished = false;

    TaskPromiseBase() = default;
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    ~TaskPromiseBase() {
        if (!finished && state) state->Abandon();  // destroyed while suspended
    }

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class Promise>
struct TaskFinalAwaiter {
    bool await_ready() const noexcept { return false; }
    // The frame goes first, then the task ends, so awaiters resume with this frame's memory
    // already released and without growing the stack by a frame that is only waiting to die.
    void await_suspend(std::coroutine_handle<Promise> h) noexcept {
        Promise& p = h.promise();
        p.finished = true;
        auto state = std::move(p.state);
        auto error = std::move(p.error);
        auto value = p.TakeValue();
        h.destroy();
        if (error) FailFromException(*state, std::move(error));
        else value.SetInto(*state);
    }
    void await_resume() const noexcept {}
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
    struct Value {
        std::optional<T> value;
        void SetInto(TaskState<T>& s) { s.TrySetResult(std::move(*value)); }
    };
    std::optional<T> value;

    Task<T> get_return_object();
    TaskFinalAwaiter<TaskPromise> final_suspend() noexcept { return {}; }
    template <class U = T>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    Value TakeValue() { return Value{std::move(value)}; }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    struct Value {
        void SetInto(TaskState<void>& s) { s.TrySetResult(); }
    };

    Task<void> get_return_object();
    TaskFinalAwaiter<TaskPromise> final_suspend() noexcept { return {}; }
    void return_void() {}
    Value TakeValue() { return {}; }
};

template <class F, class T>
auto InvokeContinuation(F& fn, const Task<T>& antecedent) {
    if constexpr (std::is_invocable_v<F&, const Task<T>&>) return fn(antecedent);
    else return fn();
}

template <class F, class T>
using ContinuationResult = std::decay_t<decltype(InvokeContinuation(std::declval<F&>(), std::declval<const Task<T>&>()))>;

}  // namespace detail

/// A handle to an asynchronous operation that ends with a value of type T (or none for void),
/// a fault or a cancellation. A default-constructed task is unset: awaiting it throws.
template <class T>
class Task {
    static_assert(!std::is_reference_v<T>, "a task holds its value; use a pointer or Ref<T> instead of a reference");

public:
    using promise_type = detail::TaskPromise<T>;
    using ValueType = T;

    Task() = default;

    /// Whether the handle refers to a task at all.
    bool Valid() const { return static_cast<bool>(_state); }
    TaskStatus Status() const { return _state ? _state->Status() : TaskStatus::Running; }
    /// Ended in any way: success, fault or cancellation.
    bool IsCompleted() const { return _state && _state->IsCompleted(); }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::RanToCompletion; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    /// The fault of a faulted task; empty otherwise (also when cancelled).
    std::exception_ptr Exception() const { return IsFaulted() ? _state->Error() : nullptr; }
    /// The value of a successful task. Rethrows a fault or cancellation; throws
    /// InvalidOperationException while the task is running (it never blocks).
    decltype(auto) Result() const {
        if (!_state) throw InvalidOperationException("The task was never set.");
        return _state->Result();
    }

    /// Runs `fn` on the main thread once this task has ended (at once if it already has and the
    /// caller is on the main thread). `fn` takes this task or nothing. The returned task ends
    /// with fn's result, or faults / cancels with what fn throws.
    template <class F>
    auto ContinueWith(F fn) const -> Task<detail::ContinuationResult<F, T>>;

    detail::TaskAwaiter<T> operator co_await() const { return {_state}; }

    bool operator==(const Task& other) const { return _state == other._state; }

private:
    template <class>
    friend class Task;
    template <class>
    friend class TaskCompletionSource;
    template <class>
    friend struct detail::TaskPromise;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}

    std::shared_ptr<detail::TaskState<T>> _state;
};

/// Completes a task from callback-style code: hand out GetTask(), call SetResult / SetException
/// / SetCanceled once. Copies share one task. When the last copy is destroyed without having
/// completed it, the task stays running for good and its waiting awaiters are freed.
template <class T>
class TaskCompletionSource {
public:
    TaskCompletionSource() : _producer(std::make_shared<Producer>()) {}

    Task<T> GetTask() const { return Task<T>(_producer->state); }

    /// Ends the task with `value`; false if it had already ended.
    template <class U = T>
        requires(!std::is_void_v<T>)
    bool TrySetResult(U&& value) const {
        return _producer->state->TrySetResult(std::forward<U>(value));
    }
    bool TrySetResult() const
        requires std::is_void_v<T>
    {
        return _producer->state->TrySetResult();
    }
    /// Faults the task (even with an OperationCanceledException); false if it had already ended.
    bool TrySetException(std::exception_ptr error) const {
        if (!error) throw ArgumentNullException("error");
        return _producer->state->TrySetException(std::move(error));
    }
    /// Cancels the task; false if it had already ended.
    bool TrySetCanceled() const { return _producer->state->TrySetCanceled(); }

    /// As the Try forms, but throw InvalidOperationException when the task had already ended.
    template <class U = T>
        requires(!std::is_void_v<T>)
    void SetResult(U&& value) const {
        if (!TrySetResult(std::forward<U>(value))) ThrowAlreadyCompleted();
    }
    void SetResult() const
        requires std::is_void_v<T>
    {
        if (!TrySetResult()) ThrowAlreadyCompleted();
    }
    void SetException(std::exception_ptr error) const {
        if (!TrySetException(std::move(error))) ThrowAlreadyCompleted();
    }
    void SetCanceled() const {
        if (!TrySetCanceled()) ThrowAlreadyCompleted();
    }

private:
    struct Producer {
        std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
        Producer() = default;
        Producer(const Producer&) = delete;
        ~Producer() { state->Abandon(); }
    };
    [[noreturn]] static void ThrowAlreadyCompleted() {
        throw InvalidOperationException("The task has already completed.");
    }

    std::shared_ptr<Producer> _producer;
};

/// Ready-made tasks and the waits driven by the main-thread pump. None needs an owning behaviour.
/// The waits read the frame clock, so ask for them on the main thread.
namespace Tasks {

/// A task that has already succeeded.
Task<void> CompletedTask();
/// A task that has already succeeded with `value`.
template <class V>
Task<std::decay_t<V>> FromResult(V&& value) {
    TaskCompletionSource<std::decay_t<V>> source;
    source.TrySetResult(std::forward<V>(value));
    return source.GetTask();
}
/// A task that has already faulted with `error` (not null).
template <class T = void>
Task<T> FromException(std::exception_ptr error) {
    TaskCompletionSource<T> source;
    source.TrySetException(std::move(error));
    return source.GetTask();
}
/// A task that has already faulted with a copy of `error`.
template <class T = void, class E>
    requires std::is_base_of_v<std::exception, std::decay_t<E>>
Task<T> FromException(E&& error) {
    return FromException<T>(std::make_exception_ptr(std::forward<E>(error)));
}
/// A task that has already been cancelled.
template <class T = void>
Task<T> FromCanceled() {
    TaskCompletionSource<T> source;
    source.TrySetCanceled();
    return source.GetTask();
}

/// Ends at the main-thread pump of a later frame (Time::FrameCount() past the current one);
/// never inside the frame in which it was asked for. Cancelled through `token`.
Task<void> NextFrame(CancellationToken token = {});
/// Ends at the first pump at which `seconds` of real time (Time::UnscaledElapsed) have passed;
/// at once for 0. Throws ArgumentException for a negative or NaN duration. Cancellation through
/// `token` ends it as cancelled at once, even between frames.
Task<void> Delay(double seconds, CancellationToken token = {});
/// Ends as soon as `predicate` holds: checked now, then once per later frame (at its pump). A
/// predicate that throws faults the task with its exception. Cancelled through `token`.
Task<void> WaitUntil(std::function<bool()> predicate, CancellationToken token = {});

}  // namespace Tasks

// ---- implementation ----

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() {
    return Task<T>(this->state);
}
inline Task<void> TaskPromise<void>::get_return_object() { return Task<void>(this->state); }
}  // namespace detail

template <class T>
template <class F>
auto Task<T>::ContinueWith(F fn) const -> Task<detail::ContinuationResult<F, T>> {
    using R = detail::ContinuationResult<F, T>;
    if (!_state) throw InvalidOperationException("ContinueWith on a task that was never set.");
    TaskCompletionSource<R> source;
    auto result = source.GetTask();
    // Shared so that move-only callables fit in the copyable continuation callback.
    auto shared = std::make_shared<F>(std::move(fn));
    detail::TaskContinuation c{{}, [source, shared, antecedent = *this]() {
                                   try {
                                       if constexpr (std::is_void_v<R>) {
                                           detail::InvokeContinuation(*shared, antecedent);
                                           source.TrySetResult();
                                       } else {
                                           source.TrySetResult(detail::InvokeContinuation(*shared, antecedent));
                                       }
                                   } catch (...) {
                                       detail::FailFromException(*source.GetTask()._state, std::current_exception());
                                   }
                               }};
    if (_state->AddContinuation(c) == detail::TaskStateBase::AddResult::Completed) {
        std::vector<detail::TaskContinuation> now;
        now.push_back(std::move(c));
        detail::DispatchContinuations(std::move(now));
    }
    return result;
}

}  // namespace Engine
