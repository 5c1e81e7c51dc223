/*
 * Computes a clock's effective scale by multiplying local scales up the parent chain on each call,
 * with no cached product, so a change to an ancestor shows at once. DeltaTime and FixedDeltaTime
 * apply that product to engine time.
 */
#include "engine/clock/GlobalClock.h"

#include <cmath>

#include "engine/clock/Clocks.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

GlobalClock::GlobalClock(std::string name) { SetName(std::move(name)); }

GlobalClock::~GlobalClock() = default;

void GlobalClock::SetLocalTimeScale(float scale) {
    if (!std::isfinite(scale)) {
        Debug::LogError("GlobalClock '" + Name() + "': the time scale must be a finite number; it stays " + std::to_string(_localTimeScale) + ".");
        return;
    }
    _localTimeScale = scale < 0 ? 0.0f : scale;
}

float GlobalClock::TimeScale() const {
    float scale = _localTimeScale;
    // SetParent refuses loops, so the chain ends.
    for (const GlobalClock* p = _parent.Get(); p; p = p->_parent.Get()) scale *= p->_localTimeScale;
    return scale;
}

bool GlobalClock::SetParent(GlobalClock* parent) {
    // Walks up from the new parent: meeting this clock there, or being handed itself, means a
    // loop, which would keep TimeScale from ending. A null parent skips the walk.
    for (const GlobalClock* p = parent; p; p = p->_parent.Get())
        if (p == this) {
            Debug::LogError("GlobalClock '" + Name() + "': nesting it under '" + parent->Name() + "' would make a loop of clocks; the parent is unchanged.");
            return false;
        }
    _parent.Reset(parent);
    return true;
}

float GlobalClock::DeltaTime() const { return Time::DeltaTime() * TimeScale(); }

float GlobalClock::FixedDeltaTime() const { return Time::FixedDeltaTime() * TimeScale(); }

void GlobalClock::DestroyNow() { Clocks::Forget(this); }

}  // namespace Engine
