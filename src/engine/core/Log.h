#pragma once
// The engine's log. Entries have a kind and an exact text; they go to stderr, to the log file in
// the data folder once one is opened, and to any capture a test has installed.
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogKind { Log, Warning, Error, Exception };

/// One log entry. For exceptions, `text` is the exception's message and `exceptionType` its type.
struct LogEntry {
    LogKind kind = LogKind::Log;
    std::string text;
    std::string exceptionType;
};

const char* ToString(LogKind kind);

/// Static entry points of the log; safe to call from any thread.
class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    /// Logs an exception entry with the exception's message.
    static void LogException(const std::exception& e);
    /// Logs the exception currently being handled (call inside a catch block).
    static void LogCurrentException();
    static void Write(LogKind kind, std::string_view text, std::string_view exceptionType = {});

    /// Opens the log file; entries from now on are also written there, each line stamped with the
    /// UTC date and time. With keepRuns 0 the file is appended to. With keepRuns N > 0 each run
    /// starts a new file and the previous N-1 are kept beside it: "x.log" becomes "x.1.log", "x.1.log"
    /// becomes "x.2.log", and so on; the oldest is removed.
    static bool OpenLogFile(const std::string& path, int keepRuns = 0);
    /// Writes text to the log file only, as it is (the run header).
    static void WriteToLogFile(std::string_view text);
    static void CloseLogFile();
    /// Turns the stderr copy on or off (tests keep stderr quiet unless asked).
    static void SetEchoToStderr(bool echo);

    using Sink = std::function<void(const LogEntry&)>;
    /// Adds a sink that sees every entry; returns its id.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

/// Sends the process's standard error (descriptor 2) to nowhere while alive. For probing devices
/// (a display, a sound card) whose system libraries print their own complaints on failure: the
/// engine then reports the outcome in one line of its own. Not for use while other threads log.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int _saved = -1;
};

/// Records every entry while alive; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    std::vector<LogEntry> Entries(LogKind kind) const;
    /// True if some entry has this kind and exactly this text.
    bool Contains(LogKind kind, std::string_view text) const;
    /// True if some entry has this kind and its text contains `part`.
    bool ContainsPart(LogKind kind, std::string_view part) const;
    std::size_t Count(LogKind kind) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<LogEntry> _entries;
    int _sinkId = 0;
};

}  // namespace Engine
