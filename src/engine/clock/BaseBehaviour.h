#pragma once
// BaseBehaviour: the base of gameplay behaviours that run on game time (projectiles, the camera,
// characters, factory products). GetTime() is the object's Timeline — its scaled time steps, rigid
// body and animator speed — and Clock() is the global clock "Gameplay"; both are found on first use.
//
//   void FixedUpdate() override { Move(GetTime()->FixedDeltaTime()); }   // slows with the clock
//   Clock()->SetLocalTimeScale(0.2f);                                    // slow motion for all
#include "engine/clock/GlobalClock.h"
#include "engine/clock/Timeline.h"
#include "engine/core/Behaviour.h"

namespace Engine {

/// A behaviour with a timeline on the "Gameplay" clock.
class BaseBehaviour : public Behaviour {
public:
    /// The object's Timeline, added to the object if it has none. nullptr only for a behaviour
    /// not attached to an object.
    Timeline* GetTime();
    /// The global clock named "Gameplay", looked up (and made if missing) on first use.
    GlobalClock* Clock();

private:
    Ref<Timeline> _time;
    Ref<GlobalClock> _clock;
};

}  // namespace Engine
