#include "engine/core/Routine.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
// Routines live in slots; a handle's id is the slot (low 32 bits, plus one) and the slot's
// generation (high 32 bits), so finding one is an index, and a reused slot never answers to an old
// handle. `order` keeps the ids in start order for the tick; ids of freed slots are dropped from it
// once per tick, in place. Nothing here allocates in steady play.
struct Slot {
    std::uint32_t generation = 0;
    bool live = false;
    bool stopped = false;
    bool resuming = false;  // on the stack right now; freed once it suspends
    const Object* owner = nullptr;
    std::uint32_t ownerSlot = 0;
    std::uint32_t ownerGeneration = 0;
    Routine::Handle handle;
};

struct SchedulerState {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint64_t> order;
    /// Live routines per owner object slot, so StopAll on an owner with none costs nothing.
    std::vector<std::uint32_t> perOwner;
    std::size_t live = 0;
    /// Generations are never reused, not even across Reset, so an old handle never names a new routine.
    std::uint32_t nextGeneration = 1;
};
SchedulerState& State() {
    static SchedulerState s;
    return s;
}

std::uint64_t IdOf(std::uint32_t index, std::uint32_t generation) { return (std::uint64_t(generation) << 32) | (std::uint64_t(index) + 1); }

Slot* Find(std::uint64_t id) {
    auto& s = State();
    std::uint64_t low = id & 0xffffffffu;
    if (low == 0 || low > s.slots.size()) return nullptr;
    Slot& slot = s.slots[low - 1];
    return slot.live && slot.generation == std::uint32_t(id >> 32) ? &slot : nullptr;
}

bool Ready(detail::RoutineWait& w) {
    using K = detail::RoutineWait::Kind;
    switch (w.kind) {
        case K::None: return true;
        case K::Frame: return Time::FrameCount() > w.frame;
        case K::Scaled: return Time::Elapsed() >= w.until;
        case K::Realtime: return Time::UnscaledElapsed() >= w.until;
        case K::Until: return w.condition();
        case K::While: return !w.condition();
        case K::Child: return *w.childDone;
    }
    return true;
}

/// Frees a finished or stopped routine's slot and coroutine, unless it is running right now.
void Release(Slot& slot) {
    if (!slot.live || slot.resuming) return;
    auto& s = State();
    auto handle = slot.handle;
    if (slot.owner && slot.ownerSlot < s.perOwner.size()) --s.perOwner[slot.ownerSlot];
    slot.live = false;
    slot.stopped = false;
    slot.owner = nullptr;
    slot.handle = nullptr;
    slot.generation = s.nextGeneration++;
    --s.live;
    s.freeSlots.push_back(static_cast<std::uint32_t>(&slot - s.slots.data()));
    // Last: the coroutine's locals may run code that starts or stops routines.
    handle.destroy();
}

/// Resumes one routine and frees it if that finished it; returns whether it is still running.
bool Resume(std::uint64_t id) {
    Slot* slot = Find(id);
    if (!slot || slot->stopped) return false;
    auto handle = slot->handle;
    handle.promise().wait = {};
    slot->resuming = true;
    handle.resume();
    slot = Find(id);  // the slot list may have grown meanwhile
    if (!slot) return false;  // everything was dropped from inside (Reset)
    slot->resuming = false;
    if (slot->stopped || handle.done()) {
        Release(*slot);
        return false;
    }
    return true;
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
    std::uint32_t index;
    if (!s.freeSlots.empty()) {
        index = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(s.slots.size());
        s.slots.emplace_back().generation = s.nextGeneration++;
    }
    Slot& slot = s.slots[index];
    slot.live = true;
    slot.stopped = false;
    slot.resuming = false;
    slot.owner = owner;
    slot.ownerSlot = owner ? owner->SlotIndex() : 0;
    slot.ownerGeneration = owner ? owner->SlotGeneration() : 0;
    slot.handle = handle;
    if (owner) {
        if (slot.ownerSlot >= s.perOwner.size()) s.perOwner.resize(slot.ownerSlot + 1, 0);
        ++s.perOwner[slot.ownerSlot];
    }
    ++s.live;
    std::uint64_t id = IdOf(index, slot.generation);
    s.order.push_back(id);
    Resume(id);
    return {id};
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (Slot* slot = Find(h.id)) {
        slot->stopped = true;
        Release(*slot);
    }
}

void RoutineScheduler::StopAll(const Object* owner) {
    if (!owner) return;
    auto& s = State();
    std::uint32_t ownerSlot = owner->SlotIndex();
    if (ownerSlot >= s.perOwner.size() || s.perOwner[ownerSlot] == 0) return;
    for (std::size_t i = 0; i < s.slots.size() && s.perOwner[ownerSlot] > 0; ++i) {
        Slot& slot = s.slots[i];
        if (!slot.live || slot.stopped || slot.owner != owner || slot.ownerSlot != ownerSlot || slot.ownerGeneration != owner->SlotGeneration())
            continue;
        slot.stopped = true;
        Release(slot);  // one running now is freed when it suspends
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle h) {
    Slot* slot = Find(h.id);
    return slot && !slot->stopped && !slot->handle.done();
}

void RoutineScheduler::Tick() {
    auto& s = State();
    // Routines started during the tick wait for the next one.
    std::size_t count = s.order.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t id = s.order[i];
        Slot* slot = Find(id);
        if (!slot || slot->stopped || slot->resuming) continue;
        if (slot->owner && !detail::ObjectSlots::Get(slot->ownerSlot, slot->ownerGeneration)) {
            slot->stopped = true;
            Release(*slot);
            continue;
        }
        if (!Ready(slot->handle.promise().wait)) continue;
        Resume(id);
    }
    std::erase_if(s.order, [](std::uint64_t id) { return Find(id) == nullptr; });
}

std::size_t RoutineScheduler::ActiveCount() {
    std::size_t n = 0;
    for (auto& slot : State().slots) n += slot.live && !slot.stopped && !slot.handle.done();
    return n;
}

void RoutineScheduler::Reset() {
    auto& s = State();
    auto slots = std::move(s.slots);
    s.slots.clear();
    s.freeSlots.clear();
    s.order.clear();
    s.perOwner.clear();
    s.live = 0;
    for (auto& slot : slots)
        if (slot.live) slot.handle.destroy();
}

}  // namespace Engine
