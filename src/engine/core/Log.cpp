/*
 * Turns each message into one entry and hands it to stderr, an optional log file and the
 * registered sinks. Debug's functions share one process-wide state behind a mutex; every logging
 * call ends in Write, which prints under the lock and calls the sinks after releasing it.
 * LogCapture is such a sink and guards its entries with its own mutex. QuietStderr works on the
 * stderr descriptor itself, so it also silences output that bypasses Debug.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <cxxabi.h>
#include <filesystem>
#include <memory>
#include <typeinfo>

namespace Engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool echo = true;
    int nextSinkId = 1;
    std::vector<std::pair<int, Debug::Sink>> sinks;
};
LogState& State() {
    static LogState* state = new LogState();  // never destroyed: logging works during static teardown
    return *state;
}
/// "2026-12-24 22:40:01.123" in UTC.
void FormatTimestamp(char (&out)[32]) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm utc{};
    time_t seconds = tv.tv_sec;
    gmtime_r(&seconds, &utc);
    std::size_t n = std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &utc);
    // strftime returns how many characters it wrote, so the milliseconds continue from there;
    // tv_usec 45678 gives ".045".
    std::snprintf(out + n, sizeof out - n, ".%03d", static_cast<int>(tv.tv_usec / 1000));
}
/// "dir/glowshot.log" with index 2 -> "dir/glowshot.2.log".
std::filesystem::path NumberedLogPath(const std::filesystem::path& path, int index) {
    if (index == 0) return path;
    auto numbered = path;
    numbered.replace_filename(path.stem().string() + "." + std::to_string(index) + path.extension().string());
    return numbered;
}
std::string Demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free must release it. If it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}
}  // namespace

const char* ToString(LogKind kind) {
    switch (kind) {
        case LogKind::Log: return "log";
        case LogKind::Warning: return "warning";
        case LogKind::Error: return "error";
        case LogKind::Exception: return "exception";
    }
    return "log";
}

void Debug::Write(LogKind kind, std::string_view text, std::string_view exceptionType) {
    LogEntry entry{kind, std::string(text), std::string(exceptionType)};
    std::vector<Sink> sinks;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        std::string line = std::string("[") + ToString(kind) + "] ";
        if (!entry.exceptionType.empty()) line += entry.exceptionType + ": ";
        line += entry.text;
        if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
        if (s.file) {
            char stamp[32];
            FormatTimestamp(stamp);
            std::fprintf(s.file, "%s %s\n", stamp, line.c_str());
            std::fflush(s.file);
        }
        // Sinks are copied so they can run without the lock: one that logs or removes itself would
        // otherwise lock the same non-recursive mutex again. They may therefore run on several
        // threads at once.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    for (auto& sink : sinks) sink(entry);
}

void Debug::Log(std::string_view text) { Write(LogKind::Log, text); }
void Debug::LogWarning(std::string_view text) { Write(LogKind::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogKind::Error, text); }
void Debug::LogException(const std::exception& e) { Write(LogKind::Exception, e.what(), Demangle(typeid(e).name())); }
void Debug::LogCurrentException() {
    try {
        // A bare throw rethrows the exception being handled so its type can be told apart here;
        // with none being handled it ends in std::terminate.
        throw;
    } catch (const std::exception& e) {
        LogException(e);
    } catch (...) {
        Write(LogKind::Exception, "unknown exception", "unknown");
    }
}

// With keepRuns 3, x.2.log is deleted, x.1.log becomes x.2.log and x.log becomes x.1.log before a
// new x.log is opened. With keepRuns 1 the existing x.log itself is deleted.
bool Debug::OpenLogFile(const std::string& path, int keepRuns) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (keepRuns > 0) {
        std::error_code ec;
        std::filesystem::remove(NumberedLogPath(path, keepRuns - 1), ec);
        // Runs from the oldest down so each target name has been vacated; the other way round, a
        // rename would overwrite the next log. Errors land in ec and don't stop the new log from
        // opening.
        for (int i = keepRuns - 2; i >= 0; --i) {
            auto from = NumberedLogPath(path, i);
            if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, NumberedLogPath(path, i + 1), ec);
        }
    }
    s.file = std::fopen(path.c_str(), keepRuns > 0 ? "w" : "a");
    return s.file != nullptr;
}
void Debug::WriteToLogFile(std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.file) return;
    std::fwrite(text.data(), 1, text.size(), s.file);
    std::fflush(s.file);
}
void Debug::CloseLogFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}
void Debug::SetEchoToStderr(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}
int Debug::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids are not handed out again after removal, so a late RemoveSink can't hit a newer sink.
    int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}
void Debug::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    // The duplicate keeps the real stderr for the destructor. If a step fails, _saved becomes -1
    // and the destructor does nothing.
    _saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (_saved < 0 || null < 0 || dup2(null, STDERR_FILENO) < 0) {
        if (_saved >= 0) close(_saved);
        _saved = -1;
    }
    if (null >= 0) close(null);
}
QuietStderr::~QuietStderr() {
    if (_saved < 0) return;
    // Flushed before the descriptor is restored, so text buffered while silenced still goes to
    // /dev/null.
    std::fflush(stderr);
    dup2(_saved, STDERR_FILENO);
    close(_saved);
}

LogCapture::LogCapture() {
    // The callback holds this object's address, so the destructor has to remove it.
    _sinkId = Debug::AddSink([this](const LogEntry& e) {
        std::lock_guard lock(_mutex);
        _entries.push_back(e);
    });
}
LogCapture::~LogCapture() { Debug::RemoveSink(_sinkId); }
// Returns a copy, which the caller can walk while other threads keep logging.
std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(_mutex);
    return _entries;
}
std::vector<LogEntry> LogCapture::Entries(LogKind kind) const {
    std::lock_guard lock(_mutex);
    std::vector<LogEntry> out;
    for (auto& e : _entries)
        if (e.kind == kind) out.push_back(e);
    return out;
}
bool LogCapture::Contains(LogKind kind, std::string_view text) const {
    std::lock_guard lock(_mutex);
    for (auto& e : _entries)
        if (e.kind == kind && e.text == text) return true;
    return false;
}
bool LogCapture::ContainsPart(LogKind kind, std::string_view part) const {
    std::lock_guard lock(_mutex);
    for (auto& e : _entries)
        if (e.kind == kind && e.text.find(part) != std::string::npos) return true;
    return false;
}
std::size_t LogCapture::Count(LogKind kind) const {
    std::lock_guard lock(_mutex);
    std::size_t n = 0;
    for (auto& e : _entries) n += e.kind == kind;
    return n;
}
void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

}  // namespace Engine
