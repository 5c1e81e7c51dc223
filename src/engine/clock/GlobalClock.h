#pragma once
// GlobalClock: a named clock of the time-scale clock package. Its time scale is its own local
// scale times its parent's (clocks nest), on top of the engine's time scale: slowing "Gameplay" to
// 0.2 slows everything timed by it, and a clock nested under it, to a fifth. Clocks only scale time;
// they do not pause or rewind.
#include <string>

#include "engine/core/Object.h"

namespace Engine {

class Clocks;

/// A named clock with a local time scale and an optional parent clock.
class GlobalClock final : public Object {
public:
    /// The clock's own scale (1 by default).
    float LocalTimeScale() const { return _localTimeScale; }
    /// Sets the local scale; negative values become 0 (clocks do not rewind), NaN and infinity are
    /// refused with an error.
    void SetLocalTimeScale(float scale);
    /// The local scale times every ancestor's local scale.
    float TimeScale() const;

    /// The parent clock, or nullptr for a root clock.
    GlobalClock* Parent() const { return _parent.Get(); }
    /// Nests this clock under `parent` (nullptr: a root clock). A parent that would make a loop is
    /// refused with an error and false.
    bool SetParent(GlobalClock* parent);

    /// The engine's frame time scaled by this clock (the fixed step inside FixedUpdate).
    float DeltaTime() const;
    /// The engine's fixed step scaled by this clock.
    float FixedDeltaTime() const;
    /// Seconds of this clock's time since it was made, as of the end of the previous frame.
    double ElapsedTime() const { return _elapsed; }

    // ---- engine internals ----
    explicit GlobalClock(std::string name);
    ~GlobalClock() override;
    void AdvanceElapsed(float engineDeltaTime) { _elapsed += double(engineDeltaTime) * TimeScale(); }

protected:
    /// Object::Destroy on a clock takes it out of the registry.
    void DestroyNow() override;

private:
    float _localTimeScale = 1.0f;
    Ref<GlobalClock> _parent;
    double _elapsed = 0;
};

}  // namespace Engine
