#include "engine/core/Log.h"

#include <cstdio>
#include <cxxabi.h>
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
std::string Demangle(const char* name) {
    int status = 0;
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
            std::fprintf(s.file, "%s\n", line.c_str());
            std::fflush(s.file);
        }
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
        throw;
    } catch (const std::exception& e) {
        LogException(e);
    } catch (...) {
        Write(LogKind::Exception, "unknown exception", "unknown");
    }
}

bool Debug::OpenLogFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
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
    int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}
void Debug::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

LogCapture::LogCapture() {
    _sinkId = Debug::AddSink([this](const LogEntry& e) {
        std::lock_guard lock(_mutex);
        _entries.push_back(e);
    });
}
LogCapture::~LogCapture() { Debug::RemoveSink(_sinkId); }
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
