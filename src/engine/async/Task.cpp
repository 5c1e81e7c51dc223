/*
 * Ends tasks and delivers what was waiting on them, and builds the waits that the main-thread pump
 * drives. Whoever ends a task goes through FinishLocked, which publishes the outcome under the
 * state's lock, then hands the continuations to DispatchContinuations with the lock released. The
 * frame, delay and predicate waits share WaitForPump: it registers a poll that completes a source
 * once its condition holds, while a token may cancel the same source first. The first outcome to
 * arrive wins.
 */
#include "engine/async/Task.h"

#include <cmath>
#include <string>

#include "engine/async/MainThread.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {
namespace detail {

void TaskContinuation::Run() {
    if (coroutine) {
        // Ownership is given up before resuming, because a coroutine that runs to its end destroys
        // its own frame; keeping the handle would destroy it twice.
        coroutine.Release().resume();  // a task's coroutine keeps its own exceptions
        return;
    }
    if (!callback) return;
    auto fn = std::move(callback);
    try {
        fn();
    } catch (...) {
        Debug::LogCurrentException();
    }
}

void DispatchContinuations(std::vector<TaskContinuation> continuations) {
    if (continuations.empty()) return;
    if (MainThread::IsMainThread()) {
        for (auto& c : continuations) c.Run();
        return;
    }
    // One posted item keeps their order; if the queue is dropped, so are the awaiting frames.
    auto shared = std::make_shared<std::vector<TaskContinuation>>(std::move(continuations));
    // The list travels in a shared_ptr because std::function needs a copyable callable and a
    // TaskContinuation can only be moved.
    MainThread::Post([shared] {
        for (auto& c : *shared) c.Run();
    });
}

TaskStateBase::AddResult TaskStateBase::AddContinuation(TaskContinuation& c) {
    std::lock_guard lock(_mutex);
    // Checked under the lock that FinishLocked's callers hold, so a continuation is either stored
    // in time to be run or refused as Completed; none can slip in between.
    if (!IsRunningLocked()) return AddResult::Completed;
    if (_abandoned) return AddResult::Dropped;
    _continuations.push_back(std::move(c));
    return AddResult::Added;
}

void TaskStateBase::FinishLocked(std::unique_lock<std::mutex>& lock, TaskStatus status, std::exception_ptr error) {
    _error = std::move(error);
    // Stored after the error with release order, so a reader that sees a final status without
    // taking the lock also sees the error.
    _status.store(status, std::memory_order_release);
    auto continuations = std::move(_continuations);
    _continuations.clear();
    // Continuations may use this same state, and the mutex is not recursive. They may also drop
    // its last reference, so no member is touched from here on.
    lock.unlock();
    DispatchContinuations(std::move(continuations));
}

bool TaskStateBase::TrySetException(std::exception_ptr error) {
    std::unique_lock lock(_mutex);
    if (!IsRunningLocked()) return false;
    FinishLocked(lock, TaskStatus::Faulted, std::move(error));
    return true;
}

bool TaskStateBase::TrySetCanceled(std::exception_ptr error) {
    std::unique_lock lock(_mutex);
    if (!IsRunningLocked()) return false;
    // A cancelled state needs an exception to hold, since ThrowIfNotSucceeded rethrows it.
    if (!error) error = std::make_exception_ptr(OperationCanceledException());
    FinishLocked(lock, TaskStatus::Canceled, std::move(error));
    return true;
}

void TaskStateBase::Abandon() {
    std::vector<TaskContinuation> dropped;
    {
        std::lock_guard lock(_mutex);
        if (!IsRunningLocked() || _abandoned) return;
        _abandoned = true;
        dropped = std::move(_continuations);
        _continuations.clear();
    }
    // Destroyed outside the lock: freeing an awaiting frame abandons that frame's own task.
}

void TaskStateBase::ThrowIfNotSucceeded() const {
    switch (Status()) {
        case TaskStatus::Running: throw InvalidOperationException("The task has not completed yet.");
        case TaskStatus::RanToCompletion: return;
        case TaskStatus::Faulted:
        case TaskStatus::Canceled: std::rethrow_exception(_error);
    }
}

void FailFromException(TaskStateBase& state, std::exception_ptr error) {
    try {
        // An exception_ptr does not reveal its type, so it is rethrown just to let the handlers
        // sort it.
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        state.TrySetCanceled(std::move(error));
    } catch (...) {
        state.TrySetException(std::move(error));
    }
}

namespace {
/// A task that the main-thread pump ends once `due` holds, or that `token` cancels.
Task<void> WaitForPump(std::function<bool()> due, const CancellationToken& token) {
    TaskCompletionSource<void> source;
    auto task = source.GetTask();
    auto registration = std::make_shared<CancellationRegistration>();
    if (token.CanBeCanceled()) *registration = token.Register([source] { source.TrySetCanceled(); });
    MainThread::AddPoll([source, due = std::move(due), registration]() -> bool {
        if (source.GetTask().IsCompleted()) return true;  // cancelled meanwhile
        try {
            if (!due()) return false;
        } catch (...) {
            // Left to Pump, the exception would only be logged and the poll dropped, without
            // faulting the task.
            source.TrySetException(std::current_exception());
            return true;
        }
        // A cancellation from another thread may land after the check above; this then returns
        // false and the task stays cancelled.
        source.TrySetResult();
        return true;
    });
    return task;
}
}  // namespace

}  // namespace detail

namespace Tasks {

Task<void> CompletedTask() {
    TaskCompletionSource<void> source;
    source.TrySetResult();
    // The source dies on return, but abandoning a state that has already ended does nothing, so
    // the task stays successful.
    return source.GetTask();
}

Task<void> NextFrame(CancellationToken token) {
    if (token.IsCancellationRequested()) return FromCanceled();
    std::int64_t frame = Time::FrameCount();
    return detail::WaitForPump([frame] { return Time::FrameCount() > frame; }, token);
}

Task<void> Delay(double seconds, CancellationToken token) {
    // Written as a negated comparison so that NaN is rejected too; seconds < 0 would let it
    // through.
    if (!(seconds >= 0)) throw ArgumentException("Delay needs zero or more seconds, got " + std::to_string(seconds) + ".");
    if (token.IsCancellationRequested()) return FromCanceled();
    if (seconds == 0) return CompletedTask();
    // At 12.0 seconds a delay of 0.5 gives 12.5: a pump at 12.4 keeps waiting, one at 12.6 ends
    // the task.
    double until = Time::UnscaledElapsed() + seconds;
    return detail::WaitForPump([until] { return Time::UnscaledElapsed() >= until; }, token);
}

Task<void> WaitUntil(std::function<bool()> predicate, CancellationToken token) {
    if (!predicate) throw ArgumentNullException("predicate");
    if (token.IsCancellationRequested()) return FromCanceled();
    if (predicate()) return CompletedTask();
    // Once per frame, also if something pumps twice in a frame; the check above was this frame's.
    auto due = [predicate = std::move(predicate), checked = Time::FrameCount()]() mutable {
        // Asked for in frame 7, a pump in frame 7 skips the predicate; the first pump in frame 8
        // calls it, and a second one there does not.
        if (Time::FrameCount() == checked) return false;
        checked = Time::FrameCount();
        return predicate();
    };
    return detail::WaitForPump(std::move(due), token);
}

}  // namespace Tasks
}  // namespace Engine
