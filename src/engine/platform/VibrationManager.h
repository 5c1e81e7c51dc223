#pragma once
// VibrationManager: the stand-in for the Android class "com.custom.tools.VibrationManager" and its
// one static method "playVibration"(duration ms, amplitude, low-amplitude flag). A desktop has no
// vibration motor, so each call is checked the way the device would check it, recorded for tests,
// and logged in development builds. The record keeps a bounded window of the latest calls, so
// a long session of haptics costs no more memory than a short one. It is also reachable by name through AndroidJavaClass, the
// way the game's Android code calls it.
//
// Where the desktop has something that can shake, the accepted calls drive it: a connected game
// controller rumbles for the call's duration at the call's amplitude over 255 (Android's scale).
// Without one the calls are only recorded.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

/// One call of playVibration.
struct VibrationCall {
    std::int64_t durationMs = 0;
    std::int32_t amplitude = 0;
    bool isLowAmplitude = false;
    /// False when the device would have refused it (no vibration happened).
    bool accepted = false;
    /// Real seconds since start-up.
    double time = 0;
    /// A real device (a game controller) was shaken for it.
    bool rumbled = false;
};

/// The desktop stand-in for the Android vibration class (see the top of this file).
class VibrationManager {
public:
    /// The Java names the game calls it by.
    static constexpr const char* ClassName = "com.custom.tools.VibrationManager";
    static constexpr const char* PlayVibrationMethod = "playVibration";
    /// The strongest amplitude a motor takes; -1 asks for the device's default strength.
    static constexpr std::int32_t MaxAmplitude = 255;
    static constexpr std::int32_t DefaultAmplitude = -1;

    /// Vibrates for `durationMs` at `amplitude` (1..255, or -1 for the default). A duration of 0
    /// or less, or an amplitude outside that range, is refused with a warning, as the device
    /// refuses it.
    static void PlayVibration(std::int64_t durationMs, std::int32_t amplitude, bool isLowAmplitude);

    /// How many calls the log keeps: the most recent ones, oldest first.
    static constexpr std::size_t CallLogCapacity = 256;
    /// The most recent calls (up to CallLogCapacity), refused ones included, oldest first.
    static const std::vector<VibrationCall>& Calls();
    /// Every call since start-up (or the last ClearCalls), those dropped from the log included.
    static std::uint64_t TotalCalls();
    /// Forgets the recorded calls.
    static void ClearCalls();
    /// Back to no calls and the default device (between tests).
    static void Reset();

    /// What shakes a real device for an accepted call: the duration and a strength in (0, 1].
    /// Returns whether something shook. The default rumbles the first connected SDL game
    /// controller, and only in a run with a window (headless runs touch no device).
    using RumbleBackend = std::function<bool(std::int64_t durationMs, float strength)>;
    /// Replaces the device (tests); an empty backend shakes nothing.
    static void SetRumbleBackend(RumbleBackend backend);
    /// The strength a call's amplitude asks for: amplitude / 255, and half strength for the
    /// device default (-1).
    static float StrengthOf(std::int32_t amplitude);
};

}  // namespace Engine
