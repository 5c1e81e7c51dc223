#include "engine/core/BehaviourRunner.h"

#include <algorithm>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Engine {
namespace {
struct RunnerState {
    std::vector<Behaviour*> running;  // nullptr marks a removed entry until the next walk compacts
    // Behaviours waiting for Start, with their generation: one destroyed meanwhile is skipped.
    std::vector<std::pair<Behaviour*, ObjectStamp>> pendingStart;
    int iterating = 0;
    bool needsCompaction = false;
};
RunnerState& State() {
    static RunnerState s;
    return s;
}

void Compact() {
    auto& s = State();
    if (s.iterating || !s.needsCompaction) return;
    std::erase(s.running, nullptr);
    for (std::size_t i = 0; i < s.running.size(); ++i) s.running[i]->runnerIndex = static_cast<std::int64_t>(i);
    s.needsCompaction = false;
}

template <class Fn>
void Walk(Fn&& fn) {
    auto& s = State();
    ++s.iterating;
    // Behaviours that join during the walk wait for the next one.
    std::size_t count = s.running.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = s.running[i];
        if (b) fn(*b);
    }
    --s.iterating;
    Compact();
}
}  // namespace

void BehaviourRunner::Add(Behaviour* b) {
    auto& s = State();
    if (b->runnerIndex >= 0) return;
    b->runnerIndex = static_cast<std::int64_t>(s.running.size());
    s.running.push_back(b);
    if (!b->HasStarted()) s.pendingStart.emplace_back(b, ObjectStamp(b));
}

void BehaviourRunner::Remove(Behaviour* b) {
    auto& s = State();
    if (b->runnerIndex < 0) return;
    s.running[static_cast<std::size_t>(b->runnerIndex)] = nullptr;
    b->runnerIndex = -1;
    // The hole is closed by the next walk's compaction (at least once a frame), so switching off or
    // destroying many behaviours costs one pass over the list, not one per behaviour.
    s.needsCompaction = true;
}

void BehaviourRunner::RunStarts() {
    auto& s = State();
    while (!s.pendingStart.empty()) {
        auto batch = std::move(s.pendingStart);
        s.pendingStart.clear();
        for (auto [b, stamp] : batch) {
            // Skip behaviours destroyed or stopped since they were queued.
            if (!stamp.Alive() || b->HasStarted() || b->runnerIndex < 0) continue;
            b->MarkStarted();
            CreatingScene creating(b->GetGameObject() ? b->GetGameObject()->GetScene() : nullptr);
            SafeInvoke([&] { b->Start(); });
        }
    }
}

void BehaviourRunner::RunFixedUpdate() {
    Walk([](Behaviour& b) {
        if (b.HasStarted()) SafeInvoke([&] { b.FixedUpdate(); });
    });
}
void BehaviourRunner::RunUpdate() {
    Walk([](Behaviour& b) {
        if (b.HasStarted()) SafeInvoke([&] { b.Update(); });
    });
}
void BehaviourRunner::RunLateUpdate() {
    Walk([](Behaviour& b) {
        if (b.HasStarted()) SafeInvoke([&] { b.LateUpdate(); });
    });
}
void BehaviourRunner::ForEach(const std::function<void(Behaviour&)>& fn) {
    Walk([&](Behaviour& b) { SafeInvoke([&] { fn(b); }); });
}
std::size_t BehaviourRunner::Count() {
    auto& s = State();
    return static_cast<std::size_t>(std::count_if(s.running.begin(), s.running.end(), [](Behaviour* b) { return b != nullptr; }));
}
void BehaviourRunner::Reset() {
    auto& s = State();
    for (Behaviour* b : s.running)
        if (b) b->runnerIndex = -1;
    s.running.clear();
    s.pendingStart.clear();
    s.needsCompaction = false;
}

}  // namespace Engine
