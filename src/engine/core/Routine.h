#pragma once
// Routines: C++20 coroutines owned by a behaviour, resumed by the frame loop after Update.
//
//   Routine Blink() {
//       for (int i = 0; i < 3; ++i) {
//           SetVisible(false);
//           co_await WaitForSeconds{0.2f};        // scaled time
//           SetVisible(true);
//           co_await WaitForSecondsRealtime{0.2f}; // real time, ignores the time scale
//       }
//       co_await NextFrame{};
//       co_await OtherRoutine();                  // runs a nested routine to its end
//   }
//   StartRoutine(Blink());
//
// A routine runs synchronously until its first wait. It stops when its owner is disabled or
// destroyed; an exception escaping it is logged and ends that routine only.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {

class Object;

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class Routine;

namespace detail {
/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Frame, Scaled, Realtime, Until, While, Child } kind = Kind::None;
    double until = 0;
    std::int64_t frame = 0;
    std::function<bool()> condition;
    std::shared_ptr<bool> childDone;
};
}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::RoutineWait wait;
        std::shared_ptr<bool> done = std::make_shared<bool>(false);
        const Object* owner = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            *done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
        /// Starts the nested routine under the same owner and waits for it to end.
        std::suspend_always await_transform(Routine child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();
    Routine(const Routine&) = delete;

    /// Hands the coroutine over (the scheduler owns it from then on).
    Handle Release() {
        auto h = _handle;
        _handle = nullptr;
        return h;
    }
    bool Valid() const { return static_cast<bool>(_handle); }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle = nullptr;
};

/// Identifies a started routine (0 = none).
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// Runs every routine; the frame loop ticks it once per frame after Update.
class RoutineScheduler {
public:
    /// Starts a routine for `owner`: runs it now until its first wait.
    static RoutineHandle Start(const Object* owner, Routine routine);
    static void Stop(RoutineHandle handle);
    static void StopAll(const Object* owner);
    /// Whether the routine is still running (not finished, not stopped).
    static bool IsRunning(RoutineHandle handle);
    /// Resumes every routine whose wait is over.
    static void Tick();
    static std::size_t ActiveCount();
    /// Drops every routine (quit, tests).
    static void Reset();
};

}  // namespace Engine
