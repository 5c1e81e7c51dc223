#pragma once
// Clocks: the registry of global clocks by name.
//
//   Clocks::Get(Clocks::Gameplay)->SetLocalTimeScale(0.2f);     // slow motion
//   Clocks::Add("Enemies", Clocks::Gameplay);                    // nested: follows Gameplay too
//
// Get makes a missing clock on first use (scale 1, no parent), so game code that asks for its
// clock before any scene configured one still runs at normal speed.
#include <string_view>
#include <vector>

#include "engine/clock/GlobalClock.h"

namespace Engine {

/// The process-wide set of global clocks.
class Clocks {
public:
    Clocks() = delete;

    /// The name of the clock gameplay objects run on.
    static constexpr std::string_view Gameplay = "Gameplay";

    /// The clock with this name, made (scale 1, no parent) if missing. An empty name is an error
    /// and gives nullptr.
    static GlobalClock* Get(std::string_view name);
    /// The clock with this name, or nullptr.
    static GlobalClock* Find(std::string_view name);
    /// The clock with this name (made if missing), nested under `parent` when a parent name is
    /// given (the parent is made too if missing).
    static GlobalClock* Add(std::string_view name, std::string_view parent = {});
    /// Removes a clock; clocks nested under it become root clocks. False if there was none.
    static bool Remove(std::string_view name);
    /// Every clock, in the order they were made.
    static std::vector<GlobalClock*> All();

    // ---- engine internals ----
    /// Advances every clock's elapsed time by one frame.
    static void Tick(float engineDeltaTime);
    /// Removes every clock.
    static void Reset();
    /// Takes a clock out of the registry and frees it.
    static void Forget(GlobalClock* clock);
};

}  // namespace Engine
