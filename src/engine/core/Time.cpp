/*
 * Keeps the engine's clocks and timing settings in one shared state that static accessors read.
 * BeginFrame moves the frame clocks, while a BeginFixedStep and EndFixedStep pair moves the fixed
 * clock and, in between, makes DeltaTime, UnscaledDeltaTime and Elapsed answer with fixed-step
 * values.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine {
namespace {
struct TimeState {
    float delta = 0, unscaledDelta = 0, fixedDelta = 0.02f, scale = 1, maxDelta = 1.0f / 3.0f;
    int maxFixedSteps = 4;
    double elapsed = 0, unscaledElapsed = 0, fixedTime = 0, realtime = 0;
    std::int64_t frame = 0;
    bool inFixed = false;
};
TimeState& S() {
    static TimeState s;
    return s;
}
}  // namespace

float Time::DeltaTime() { return S().inFixed ? S().fixedDelta : S().delta; }
float Time::UnscaledDeltaTime() { return S().inFixed ? S().fixedDelta : S().unscaledDelta; }
float Time::FixedDeltaTime() { return S().fixedDelta; }
// The floor keeps the step above zero, so every fixed step moves the fixed clock forward.
void Time::SetFixedDeltaTime(float seconds) { S().fixedDelta = std::max(seconds, 0.0001f); }
double Time::Elapsed() { return S().inFixed ? S().fixedTime : S().elapsed; }
double Time::UnscaledElapsed() { return S().unscaledElapsed; }
double Time::FixedTime() { return S().fixedTime; }
float Time::TimeScale() { return S().scale; }
void Time::SetTimeScale(float scale) { S().scale = std::max(scale, 0.0f); }
std::int64_t Time::FrameCount() { return S().frame; }
double Time::RealtimeSinceStartup() { return S().realtime; }
float Time::MaximumDeltaTime() { return S().maxDelta; }
void Time::SetMaximumDeltaTime(float seconds) { S().maxDelta = std::max(seconds, 0.001f); }
int Time::MaximumFixedStepsPerFrame() { return S().maxFixedSteps; }
void Time::SetMaximumFixedStepsPerFrame(int steps) { S().maxFixedSteps = std::max(steps, 1); }
bool Time::InFixedStep() { return S().inFixed; }

void Time::BeginFrame(float unscaledDelta) {
    auto& s = S();
    ++s.frame;
    s.unscaledDelta = unscaledDelta;
    // The cap applies before the scale: a 0.5 s frame with the default cap of 1/3 s at scale 2
    // gives about 0.667 s. The unscaled clocks still take the full 0.5 s.
    s.delta = std::min(unscaledDelta, s.maxDelta) * s.scale;
    s.elapsed += s.delta;
    s.unscaledElapsed += unscaledDelta;
}
void Time::BeginFixedStep() {
    S().inFixed = true;
    // Advanced before the step's code runs, so the first default step already reads 0.02.
    S().fixedTime += S().fixedDelta;
}
void Time::EndFixedStep() { S().inFixed = false; }
void Time::AdvanceRealtime(double seconds) { S().realtime += seconds; }
// Also puts the settings back to their defaults, such as time scale and fixed step.
void Time::Reset() { S() = TimeState{}; }

}  // namespace Engine
