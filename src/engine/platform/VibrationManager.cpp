#include "engine/platform/VibrationManager.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/AndroidJavaClass.h"

namespace Engine {
namespace {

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

std::string Describe(std::int64_t ms, std::int32_t amplitude, bool low) {
    return std::string("playVibration(") + std::to_string(ms) + ", " + std::to_string(amplitude) + ", " + (low ? "true" : "false") + ")";
}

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
    VibrationCall call{durationMs, amplitude, isLowAmplitude, true, Time::RealtimeSinceStartup()};
    std::string refusal;
    if (durationMs <= 0)
        refusal = "the duration must be positive";
    else if (amplitude != DefaultAmplitude && (amplitude < 1 || amplitude > MaxAmplitude))
        refusal = "the amplitude must be 1 to 255, or -1 for the default";
    call.accepted = refusal.empty();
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
void VibrationManager::Reset() { ClearCalls(); }

}  // namespace Engine
