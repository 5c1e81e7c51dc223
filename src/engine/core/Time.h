#pragma once
// Time: frame and fixed-step timing. Inside a fixed step, DeltaTime() is the fixed step, as game
// code written for engines of this kind expects.
#include <cstdint>

namespace Engine {

class Time {
public:
    /// Scaled seconds of the current frame (the fixed step inside FixedUpdate).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    /// Scaled seconds since start-up, at the beginning of this frame.
    static double Elapsed();
    static double UnscaledElapsed();
    /// Scaled time of the latest fixed step.
    static double FixedTime();
    static float TimeScale();
    /// Scales DeltaTime and the fixed steps' pace; 0 pauses scaled time. Negative values clamp to 0.
    static void SetTimeScale(float scale);
    static std::int64_t FrameCount();
    /// Real seconds since start-up (wall clock in the window, simulated when headless).
    static double RealtimeSinceStartup();
    /// The most real time one frame may count (longer frames count as this long).
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    /// The most fixed steps one frame runs at time scale 1 (4 unless changed; at a faster time scale
    /// proportionally more). After a stall the fixed clock falls behind instead of catching up, so
    /// one slow frame does not make the next ones slow too.
    static int MaximumFixedStepsPerFrame();
    static void SetMaximumFixedStepsPerFrame(int steps);
    static bool InFixedStep();

    // ---- engine internals (the loop) ----
    static void BeginFrame(float unscaledDelta);
    static void BeginFixedStep();
    static void EndFixedStep();
    static void AdvanceRealtime(double seconds);
    static void Reset();
};

}  // namespace Engine
