#pragma once
// QuilletDebugWrapper: the SDK's log filter. Each message kind passes to the engine's log only
// while its bit is set in Level(); the SDK stand-in writes its own chatter through it, so a normal
// run shows only the SDK's errors.
#include <string>
#include <string_view>

#include "engine/core/Enum.h"

namespace Engine {

/// Bit set of the SDK's message kinds.
enum class LogLevel : int { None = 0, Errors = 1, Warnings = 2, Info = 4 };
ENGINE_FLAGS_ENUM(LogLevel, None, Errors, Warnings, Info)
constexpr LogLevel operator|(LogLevel a, LogLevel b) { return LogLevel(int(a) | int(b)); }
constexpr bool HasLevel(LogLevel set, LogLevel bit) { return (int(set) & int(bit)) != 0; }

/// Static log filter in front of the engine's log.
class QuilletDebugWrapper {
public:
    /// The kinds that pass; Errors when the process starts.
    static LogLevel Level();
    static void SetLevel(LogLevel level);

    /// Info messages.
    static void Log(std::string_view message);
    /// Warning messages (the Warnings bit).
    static void LogWarning(std::string_view message);
    /// Error messages (the Errors bit).
    static void LogError(std::string_view message);
    /// Formatted forms: "{0}", "{1}" ... are replaced by the arguments in order.
    template <class... Args>
    static void LogFormat(std::string_view format, const Args&... args) {
        if (HasLevel(Level(), LogLevel::Info)) Log(Format(format, {ToText(args)...}));
    }
    template <class... Args>
    static void LogWarningFormat(std::string_view format, const Args&... args) {
        if (HasLevel(Level(), LogLevel::Warnings)) LogWarning(Format(format, {ToText(args)...}));
    }
    template <class... Args>
    static void LogErrorFormat(std::string_view format, const Args&... args) {
        if (HasLevel(Level(), LogLevel::Errors)) LogError(Format(format, {ToText(args)...}));
    }

    /// Replaces each "{i}" with args[i]; unknown indices are left as written.
    static std::string Format(std::string_view format, std::initializer_list<std::string> args);
    /// Back to Errors (between tests).
    static void Reset();

private:
    static std::string ToText(const std::string& s) { return s; }
    static std::string ToText(std::string_view s) { return std::string(s); }
    static std::string ToText(const char* s) { return s ? s : ""; }
    static std::string ToText(bool b) { return b ? "True" : "False"; }
    template <class T>
    static std::string ToText(const T& v) {
        if constexpr (std::is_enum_v<T>) {
            if constexpr (ReflectedEnum<T>) return Enums::ToString(v);
            else return std::to_string(static_cast<long long>(v));
        } else {
            return std::to_string(v);
        }
    }
};

}  // namespace Engine
