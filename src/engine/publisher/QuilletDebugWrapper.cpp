/*
 * Filters the SDK's messages by a process-wide level and fills numbered placeholders in their
 * text. Each logging call tests its own bit before passing the message on, so a level of 3 lets
 * errors (1) and warnings (2) through and holds back info (4).
 */
#include "engine/publisher/QuilletDebugWrapper.h"

#include <atomic>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {
std::atomic<int> g_level{static_cast<int>(LogLevel::Errors)};

[[maybe_unused]] const bool registered = [] {
    ResetHooks::Register("QuilletDebugWrapper", [] { QuilletDebugWrapper::Reset(); });
    return true;
}();
}  // namespace

LogLevel QuilletDebugWrapper::Level() { return static_cast<LogLevel>(g_level.load()); }
void QuilletDebugWrapper::SetLevel(LogLevel level) { g_level = static_cast<int>(level); }
void QuilletDebugWrapper::Reset() { g_level = static_cast<int>(LogLevel::Errors); }

void QuilletDebugWrapper::Log(std::string_view message) {
    if (HasLevel(Level(), LogLevel::Info)) Debug::Log(message);
}
void QuilletDebugWrapper::LogWarning(std::string_view message) {
    if (HasLevel(Level(), LogLevel::Warnings)) Debug::LogWarning(message);
}
void QuilletDebugWrapper::LogError(std::string_view message) {
    if (HasLevel(Level(), LogLevel::Errors)) Debug::LogError(message);
}

// Scans once from left to right: "{1} of {0}" with "5" and "2" gives "2 of 5".
std::string QuilletDebugWrapper::Format(std::string_view format, std::initializer_list<std::string> args) {
    std::vector<std::string> a(args);
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            std::size_t close = format.find('}', i + 1);
            // An empty pair "{}" fails the second test and stays in the text.
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = format.substr(i + 1, close - i - 1);
                // The limit of six digits keeps std::stoul below from overflowing on a long run of
                // digits.
                bool numeric = digits.size() <= 6 && digits.find_first_not_of("0123456789") == std::string_view::npos;
                if (numeric) {
                    std::size_t index = std::stoul(std::string(digits));
                    if (index < a.size()) {
                        out += a[index];
                        // Jumps past the closing brace, so braces inside an inserted argument are
                        // not expanded again.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += format[i];
    }
    return out;
}

}  // namespace Engine
