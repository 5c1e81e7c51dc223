/*
 * Checks each vibration request, passes the accepted ones to a replaceable rumble backend and
 * records every request, refused or not, in a bounded log. Requests come in directly or by name
 * through AndroidJavaClass, whose handler is registered during static initialisation. The log, the
 * running total and the backend are process-wide state, and a reset hook restores all three.
 */
#include "engine/platform/VibrationManager.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/AndroidJavaClass.h"

namespace Engine {
namespace {

// Built on first use and never freed, so it is usable from other static initialisers and during
// exit. Record trims before it appends, so the reserved storage is never outgrown.
std::vector<VibrationCall>& CallLog() {
    static auto* c = [] {
        auto* calls = new std::vector<VibrationCall>();
        calls->reserve(VibrationManager::CallLogCapacity);
        return calls;
    }();
    return *c;
}
std::uint64_t g_totalCalls = 0;

void Record(const VibrationCall& call) {
    auto& log = CallLog();
    // A full window drops its oldest call; the copy is a few kilobytes and happens once per call.
    if (log.size() >= VibrationManager::CallLogCapacity) log.erase(log.begin());
    log.push_back(call);
    ++g_totalCalls;
}

/// Rumbles the first attached game controller; opens one lazily once a window's SDL is up.
bool SdlControllerRumble(std::int64_t durationMs, float strength) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;  // headless: no device is touched
    // The controller stays open between calls. One that has been unplugged is closed and forgotten
    // first, so that the search below can pick a replacement in the same call.
    static SDL_GameController* controller = nullptr;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    if (controller && !SDL_GameControllerGetAttached(controller)) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    if (!controller) {
        for (int i = 0; i < SDL_NumJoysticks() && !controller; ++i)
            if (SDL_IsGameController(i)) controller = SDL_GameControllerOpen(i);
    }
    if (!controller) return false;
    // Clamping comes before the conversion because a float outside the range of Uint16 has no
    // defined result. Strength 0.5 gives 32767, and both motors get the same level.
    const auto level = Uint16(std::min(1.0f, std::max(0.0f, strength)) * 65535.0f);
    // Capped at 10000 ms while still 64 bits wide; narrowing first could wrap a huge duration into
    // a short one.
    const auto ms = Uint32(std::min<std::int64_t>(durationMs, 10000));
    return SDL_GameControllerRumble(controller, level, level, ms) == 0;
}

VibrationManager::RumbleBackend& Backend() {
    static auto* b = new VibrationManager::RumbleBackend(&SdlControllerRumble);
    return *b;
}

std::string Describe(std::int64_t ms, std::int32_t amplitude, bool low) {
    return std::string("playVibration(") + std::to_string(ms) + ", " + std::to_string(amplitude) + ", " + (low ? "true" : "false") + ")";
}

// Runs before main. The declared parameter types and the std::get calls must agree in order and
// type, since std::get throws on a variant that holds another type.
[[maybe_unused]] const bool registered = [] {
    ResetHooks::Register("VibrationManager", [] { VibrationManager::Reset(); });
    AndroidJavaClass::RegisterStaticMethod(
        VibrationManager::ClassName, VibrationManager::PlayVibrationMethod,
        {JavaType::Long, JavaType::Int, JavaType::Boolean},
        [](const std::vector<JavaValue>& args) {
            VibrationManager::PlayVibration(std::get<std::int64_t>(args[0]), std::get<std::int32_t>(args[1]), std::get<bool>(args[2]));
        });
    return true;
}();

}  // namespace

void VibrationManager::PlayVibration(std::int64_t durationMs, std::int32_t amplitude, bool isLowAmplitude) {
    // The fourth value is only a placeholder for accepted, which is set once the checks below have
    // run; rumbled keeps its default of false.
    VibrationCall call{durationMs, amplitude, isLowAmplitude, true, Time::RealtimeSinceStartup()};
    std::string refusal;
    if (durationMs <= 0)
        refusal = "the duration must be positive";
    else if (amplitude != DefaultAmplitude && (amplitude < 1 || amplitude > MaxAmplitude))
        refusal = "the amplitude must be 1 to 255, or -1 for the default";
    call.accepted = refusal.empty();
    // An empty std::function would throw when called, hence the test. The backend runs before
    // Record because the log stores a copy, which must already hold the rumbled result.
    if (call.accepted && Backend()) call.rumbled = Backend()(durationMs, StrengthOf(amplitude));
    Record(call);
    if (!call.accepted)
        Debug::LogWarning("[Vibration] " + Describe(durationMs, amplitude, isLowAmplitude) + " refused: " + refusal);
    else if (Application::IsDevelopmentBuild())
        Debug::Log("[Vibration] " + Describe(durationMs, amplitude, isLowAmplitude));
}

const std::vector<VibrationCall>& VibrationManager::Calls() { return CallLog(); }
std::uint64_t VibrationManager::TotalCalls() { return g_totalCalls; }
void VibrationManager::ClearCalls() {
    CallLog().clear();
    g_totalCalls = 0;
}
void VibrationManager::Reset() {
    ClearCalls();
    Backend() = &SdlControllerRumble;
}
void VibrationManager::SetRumbleBackend(RumbleBackend backend) { Backend() = std::move(backend); }
float VibrationManager::StrengthOf(std::int32_t amplitude) {
    // The default is handled first, as -1 would otherwise clamp to 0. An amplitude of 51 gives 51
    // / 255 = 0.2.
    if (amplitude == DefaultAmplitude) return 0.5f;
    return std::min(1.0f, std::max(0.0f, float(amplitude) / float(MaxAmplitude)));
}

}  // namespace Engine
