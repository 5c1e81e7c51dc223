/*
 * Owns the global clocks in one list, in order of creation, and searches it linearly by name. Get
 * is the one place that creates clocks; Add builds on it, while Remove and a clock's own
 * destruction both end in Forget. The module at the bottom ticks the list after each update, and a
 * reset hook empties it.
 */
#include "engine/clock/Clocks.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {
std::vector<std::unique_ptr<GlobalClock>>& Registry() {
    // Allocated once and never freed, so no destructor runs on the list at program exit.
    static auto* clocks = new std::vector<std::unique_ptr<GlobalClock>>();
    return *clocks;
}
}  // namespace

GlobalClock* Clocks::Find(std::string_view name) {
    for (auto& c : Registry())
        if (c->Name() == name) return c.get();
    return nullptr;
}

GlobalClock* Clocks::Get(std::string_view name) {
    if (name.empty()) {
        Debug::LogError("Clocks::Get: a clock needs a name.");
        return nullptr;
    }
    if (GlobalClock* c = Find(name)) return c;
    Registry().push_back(std::make_unique<GlobalClock>(std::string(name)));
    return Registry().back().get();
}

GlobalClock* Clocks::Add(std::string_view name, std::string_view parent) {
    GlobalClock* clock = Get(name);
    // Making the parent may grow the vector, but `clock` stays valid because the elements only
    // point to the clocks.
    if (clock && !parent.empty()) clock->SetParent(Get(parent));
    return clock;
}

bool Clocks::Remove(std::string_view name) {
    GlobalClock* c = Find(name);
    if (!c) return false;
    Forget(c);
    return true;
}

void Clocks::Forget(GlobalClock* clock) {
    auto& r = Registry();
    auto it = std::find_if(r.begin(), r.end(), [clock](auto& c) { return c.get() == clock; });
    if (it == r.end()) return;
    // Ownership moves out first, so the clock is destroyed on return, after its slot has left the
    // list.
    std::unique_ptr<GlobalClock> owned = std::move(*it);
    r.erase(it);
}

std::vector<GlobalClock*> Clocks::All() {
    std::vector<GlobalClock*> out;
    for (auto& c : Registry()) out.push_back(c.get());
    return out;
}

void Clocks::Tick(float engineDeltaTime) {
    for (auto& c : Registry()) c->AdvanceElapsed(engineDeltaTime);
}

void Clocks::Reset() { Registry().clear(); }

namespace {
/// Keeps the clocks' elapsed time.
class ClockModule final : public EngineModule {
public:
    std::string_view Name() const override { return "Clocks"; }
    void AfterUpdate(float deltaTime, float unscaledDeltaTime) override {
        (void)unscaledDeltaTime;
        Clocks::Tick(deltaTime);
    }
};

[[maybe_unused]] const bool registeredReset = (ResetHooks::Register("Clocks", [] { Clocks::Reset(); }), true);
}  // namespace

ENGINE_MODULE(ClockModule)

}  // namespace Engine
