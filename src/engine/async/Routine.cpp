/*
 * Runs coroutines step by step from one list of entries. Start takes over a coroutine's frame and
 * resumes it at once; each co_await records in the promise what to wait for, and Tick later
 * resumes the entries whose wait is over. Stopping marks an entry, and DestroyFinished removes
 * marked or completed entries and frees their frames. Entries are found again by id after a
 * resume, because a routine may start or stop others and so move the list's elements. The list has
 * no lock, so calls must not overlap across threads.
 */
#include "engine/async/Routine.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
struct Entry {
    std::uint64_t id;
    // Not dereferenced through the entry, since the owner may be gone; Tick asks the slot and
    // generation below whether it still lives.
    const Object* owner;
    std::uint32_t ownerSlot;
    std::uint32_t ownerGeneration;
    Routine::Handle handle;
    bool stopped = false;
};

struct SchedulerState {
    std::vector<Entry> entries;
    // Starts at 1 so that 0 in runningId matches no entry. Reset leaves it alone, so an old handle
    // cannot match a newer routine.
    std::uint64_t nextId = 1;
    std::uint64_t runningId = 0;  // entry being resumed now; destroyed only once it suspends
};
SchedulerState& State() {
    static SchedulerState s;
    return s;
}

bool Ready(detail::RoutineWait& w) {
    using K = detail::RoutineWait::Kind;
    switch (w.kind) {
        case K::None: return true;
        // Strictly later: a wait begun in frame 10 fails throughout frame 10 and passes in frame
        // 11.
        case K::Frame: return Time::FrameCount() > w.frame;
        case K::Scaled: return Time::Elapsed() >= w.until;
        case K::Realtime: return Time::UnscaledElapsed() >= w.until;
        case K::Until: return w.condition();
        case K::While: return !w.condition();
        case K::Child: return *w.childDone;
    }
    return true;
}

Entry* FindEntry(std::uint64_t id) {
    for (auto& e : State().entries)
        if (e.id == id) return &e;
    return nullptr;
}

/// Resumes one entry; returns false when the routine is finished.
bool Resume(std::uint64_t id) {
    auto& s = State();
    Entry* e = FindEntry(id);
    if (!e || e->stopped) return false;
    auto handle = e->handle;
    handle.promise().wait = {};
    // Saved and restored because resumes nest: a routine that starts a child runs the child's
    // first step inside its own.
    auto previous = s.runningId;
    s.runningId = id;
    handle.resume();
    s.runningId = previous;
    e = FindEntry(id);  // the vector may have grown meanwhile
    // The lookup is tested first: if the entry is gone, its frame may be too, and handle.done()
    // would read freed memory.
    return e && !e->stopped && !handle.done();
}

void DestroyFinished() {
    auto& s = State();
    std::vector<Routine::Handle> dead;
    std::erase_if(s.entries, [&](Entry& e) {
        // A routine that stops itself is still executing, so its frame must outlive this call; the
        // mark lets a later pass remove it.
        if (e.id == s.runningId) return false;
        if (e.stopped || e.handle.done()) {
            dead.push_back(e.handle);
            return true;
        }
        return false;
    });
    // Destroyed only after the erase, since destructors of a frame's locals may call the scheduler
    // and change the list.
    for (auto h : dead) h.destroy();
}
}  // namespace

void Routine::promise_type::unhandled_exception() { Debug::LogCurrentException(); }

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait.kind = detail::RoutineWait::Kind::Scaled;
    wait.until = Time::Elapsed() + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait.kind = detail::RoutineWait::Kind::Realtime;
    wait.until = Time::UnscaledElapsed() + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait.kind = detail::RoutineWait::Kind::Frame;
    wait.frame = Time::FrameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait.kind = detail::RoutineWait::Kind::Until;
    wait.condition = std::move(w.condition);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
    wait.kind = detail::RoutineWait::Kind::While;
    wait.condition = std::move(w.condition);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine child) {
    // Copied before the handover, because a child that finishes in its first step loses its frame
    // inside Start. An invalid child gets a flag that is already true, so the parent just waits
    // for a later Tick.
    auto childDone = child.Valid() ? child._handle.promise().done : std::make_shared<bool>(true);
    RoutineScheduler::Start(owner, std::move(child));
    wait.kind = detail::RoutineWait::Kind::Child;
    wait.childDone = childDone;
    return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_handle) _handle.destroy();
        _handle = o._handle;
        o._handle = nullptr;
    }
    return *this;
}
Routine::~Routine() {
    if (_handle) _handle.destroy();
}

RoutineHandle RoutineScheduler::Start(const Object* owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto& s = State();
    auto handle = routine.Release();
    handle.promise().owner = owner;
    Entry e{s.nextId++, owner, owner ? owner->SlotIndex() : 0, owner ? owner->SlotGeneration() : 0, handle};
    s.entries.push_back(e);
    std::uint64_t id = e.id;
    if (!Resume(id)) {
        DestroyFinished();
        return {id};
    }
    return {id};
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (Entry* e = FindEntry(h.id)) e->stopped = true;
    DestroyFinished();
}

void RoutineScheduler::StopAll(const Object* owner) {
    bool any = false;
    for (auto& e : State().entries)
        if (e.owner == owner && owner && e.ownerSlot == owner->SlotIndex()) e.stopped = any = true;
    if (any) DestroyFinished();
}

bool RoutineScheduler::IsRunning(RoutineHandle h) {
    Entry* e = FindEntry(h.id);
    return e && !e->stopped && !e->handle.done();
}

void RoutineScheduler::Tick() {
    auto& s = State();
    // A snapshot of ids, since resuming can add or erase entries. Routines started during this
    // Tick are not in it; Start has already run their first step.
    std::vector<std::uint64_t> ids;
    ids.reserve(s.entries.size());
    for (auto& e : s.entries) ids.push_back(e.id);
    for (auto id : ids) {
        Entry* e = FindEntry(id);
        if (!e || e->stopped || e->handle.done()) continue;
        if (e->owner && !detail::ObjectSlots::Get(e->ownerSlot, e->ownerGeneration)) {
            e->stopped = true;
            continue;
        }
        if (!Ready(e->handle.promise().wait)) continue;
        Resume(id);
    }
    DestroyFinished();
}

std::size_t RoutineScheduler::ActiveCount() {
    std::size_t n = 0;
    for (auto& e : State().entries) n += !e.stopped && !e.handle.done();
    return n;
}

void RoutineScheduler::Reset() {
    auto& s = State();
    // Moved out first, so frame destructors that call the scheduler find an empty list.
    auto entries = std::move(s.entries);
    s.entries.clear();
    for (auto& e : entries) e.handle.destroy();
}

}  // namespace Engine
