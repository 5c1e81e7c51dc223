#pragma once
// MainThread: the queue through which work reaches the game's one thread.
//
//   MainThread::Post([] { Debug::Log("runs on the main thread, at the next pump"); });
//
// The frame loop pumps the queue once per frame, right after the routines: first the work
// posted before the pump began (in posting order), then the per-frame polls registered before
// it began (in registration order; this is how Tasks::NextFrame, Delay and WaitUntil resume).
// Work posted or polls added during a pump wait for the next one, so nothing posted in a frame
// can spin that frame forever. An exception thrown by posted work is logged; the rest still runs.
#include <cstddef>
#include <functional>

namespace Engine {

/// The main thread's work queue (static).
class MainThread {
public:
    /// Queues `work` for the next pump. Safe from any thread; empty functions are ignored.
    static void Post(std::function<void()> work);
    /// Runs the queued work and the due polls. Main thread only; a nested call does nothing.
    static void Pump();
    /// Whether the caller runs on the main thread (the thread that loaded the engine, or the
    /// one that last called Reset).
    static bool IsMainThread();
    /// Queued work plus registered polls, for tests and diagnostics.
    static std::size_t PendingCount();
    /// Drops every queued item and poll without running them and makes the calling thread the
    /// main thread. Dropping a poll abandons the tasks waiting on it (they never resume and
    /// their coroutine frames are freed).
    static void Reset();

    // ---- engine internals (the awaitables of Tasks) ----
    /// Calls `poll` at every pump from the next one on, until it returns true. Safe from any thread.
    static void AddPoll(std::function<bool()> poll);
};

}  // namespace Engine
