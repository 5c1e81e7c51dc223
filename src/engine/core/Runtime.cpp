/*
 * Owns the life of one game process: builds the registered modules, drives them with behaviours,
 * routines and physics-style fixed steps frame by frame, and takes it all down once. The
 * constructor starts the modules in order, Run paces calls to RunFrame until a limit, a quit
 * request or a signal, and Quit or Abandon ends it. Both set _quit first and share TearDownWorld,
 * so whichever comes second does nothing. Modules and reset hooks register themselves by name in
 * lists that outlive the Runtime. Run also records a sample per frame when stats are on, which
 * Stats reduces and FrameStats prints.
 */
#include "engine/core/Runtime.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRunner.h"
#include "engine/core/DestroyQueue.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
// Set early in the constructor and cleared as the last step of Quit or Abandon, so callbacks
// during startup and shutdown can still reach Current().
Runtime* g_current = nullptr;
// Number of the signal that asked for a quit, 0 for none. The handler only stores it; the loop in
// Run polls it between frames.
std::atomic<int> g_signal{0};
std::atomic<bool> g_allocationsCounted{false};
std::atomic<std::uint64_t> g_allocations{0};
// Needs no atomic, since a thread only touches its own copy. Read from the game thread it
// therefore leaves out the work of other threads, which g_allocations includes.
thread_local std::uint64_t t_allocations = 0;

// Whole seconds and nanoseconds both become milliseconds: 2 s and 500000000 ns give 2500.
double ClockMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

// Something called exit() while the game runs (a library giving up, typically the display's):
// the world is torn down here, before any static destructor can see it, and the process ends.
void TearDownBeforeExit() {
    if (g_current && !g_current->HasQuit()) {
        g_current->Abandon("The process is exiting while the game runs");
        // _Exit skips static destructors and the remaining exit handlers, and need not flush
        // stdio, so buffered output is written out first.
        std::fflush(nullptr);
        std::_Exit(1);
    }
}

// Built on first use and never deleted, so static initializers can register in whatever order they
// run, and the list is still there while the process exits.
std::vector<std::pair<std::string, ModuleFactory>>& Factories() {
    static auto* f = new std::vector<std::pair<std::string, ModuleFactory>>();
    return *f;
}
std::vector<std::pair<std::string, std::function<void()>>>& Resets() {
    static auto* r = new std::vector<std::pair<std::string, std::function<void()>>>();
    return *r;
}

// Runs in signal context, where logging, locking or allocating is not allowed; the real quitting
// happens back in Run.
extern "C" void OnQuitSignal(int sig) { g_signal = sig; }

// The variable exists for its initializer, which registers the hook before main without any
// explicit call.
[[maybe_unused]] const bool coreResets = [] {
    ResetHooks::Register("Core", [] {
        DestroyQueue::Reset();
        RoutineScheduler::Reset();
        BehaviourRunner::Reset();
        Time::Reset();
        Input::Reset();
        Screen::Reset();
        Application::Reset();
    });
    return true;
}();
}  // namespace

// A name registered again gets the new function but keeps its old place in the list, so a hook
// never runs twice in one RunAll.
void ResetHooks::Register(std::string name, std::function<void()> reset) {
    auto& r = Resets();
    for (auto& [n, fn] : r)
        if (n == name) {
            fn = std::move(reset);
            return;
        }
    r.emplace_back(std::move(name), std::move(reset));
}

void ResetHooks::RunAll() {
    // Scenes go first so their hooks still see a working engine; the core's own state goes last.
    auto hooks = Resets();
    // The sort is stable: hooks between the two fixed ends share rank 1 and keep their
    // registration order. The list is a copy, so a hook that registers another does not disturb
    // this loop.
    std::stable_sort(hooks.begin(), hooks.end(), [](auto& a, auto& b) {
        auto rank = [](const std::string& n) { return n == "SceneManager" ? 0 : (n == "Core" ? 2 : 1); };
        return rank(a.first) < rank(b.first);
    });
    for (auto& [name, fn] : hooks) SafeInvoke(fn);
}

// Unlike ResetHooks::Register, the first registration of a name wins. It has to happen before a
// Runtime is constructed, because the constructor runs the factories once.
void Runtime::RegisterModule(std::string name, ModuleFactory factory) {
    for (auto& [n, f] : Factories())
        if (n == name) return;
    Factories().emplace_back(std::move(name), std::move(factory));
}

// An explicit request wins, then XDG_DATA_HOME, then .local/share under HOME, then the temporary
// folder. A variable that is set but empty counts as unset.
std::string Runtime::ResolveDataDir(const std::string& requested) {
    std::filesystem::path dir;
    if (!requested.empty()) {
        dir = requested;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = std::filesystem::path(xdg) / "glowshot";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = std::filesystem::path(home) / ".local" / "share" / "glowshot";
    } else {
        dir = std::filesystem::temp_directory_path() / "glowshot";
    }
    // The error code overload keeps a failed creation from throwing; the path is returned either
    // way, so getting one back does not prove that the folder exists.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

Runtime* Runtime::Current() { return g_current; }

Runtime::Runtime(RuntimeOptions options) : _options(std::move(options)) {
    if (g_current) throw InvalidOperationException("Only one Runtime can run at a time.");
    g_current = this;
    std::string dataDir = ResolveDataDir(_options.dataDir);
    Application::SetPersistentDataPath(dataDir);
    Application::SetDevelopmentBuild(_options.development);
    // Comes before the modules start, so that what they log during Startup lands in this run's
    // file.
    if (_options.logToFile) WriteRunHeader(dataDir);
    Time::SetFixedDeltaTime(ProjectSettings::FixedTimestep());
    Time::SetMaximumDeltaTime(ProjectSettings::MaximumDeltaTime());
    Screen::SetSize(_options.width, _options.height);

    // The store opens in its module's Startup, which comes first (and closes last).
    for (auto& [name, factory] : Factories()) _modules.push_back(factory());
    // Stable, so modules with equal Order() keep their registration order. The loops in RunFrame
    // follow this order, and shutdown walks it backwards.
    std::stable_sort(_modules.begin(), _modules.end(), [](auto& a, auto& b) { return a->Order() < b->Order(); });
    try {
        for (auto& m : _modules) m->Startup(_options);
    } catch (...) {
        // A constructor that throws never gets its destructor run, so Quit will not clean up here.
        // Close reaches all modules, including the one that failed and those whose Startup never
        // ran, and must cope with that.
        g_current = nullptr;
        for (auto it = _modules.rbegin(); it != _modules.rend(); ++it) SafeInvoke([&] { (*it)->Close(); });
        throw;
    }
    // Exit handlers run in the reverse order of registration, static destructors included: made
    // last, after the engine's state exists, the guard runs before any of it is destroyed.
    std::atexit(TearDownBeforeExit);
}

Runtime::~Runtime() { Quit(); }

void Runtime::RunFrame(float unscaledDeltaTime) {
    if (_quit) return;
    Time::AdvanceRealtime(unscaledDeltaTime);
    for (auto& m : _modules) SafeInvoke([&] { m->PollEvents(); });
    Input::BeginFrame();
    Time::BeginFrame(unscaledDeltaTime);
    for (auto& m : _modules) SafeInvoke([&] { m->BeginFrame(); });
    BehaviourRunner::RunStarts();

    const float fixed = Time::FixedDeltaTime();
    // Game time is saved up and spent in whole fixed steps. With a step of 0.02 s, a 0.05 s frame
    // runs two steps and carries 0.01 s into the next frame, if the cap allows it.
    _fixedAccumulator += Time::DeltaTime();
    const float pace = std::max(Time::TimeScale(), 1.0f);
    // Two limits apply and the smaller wins, but at least one step stays allowed. With a step of
    // 0.03 s, a maximum delta of 0.1 s and 5 steps per frame, normal speed gives min(4, 5) = 4; at
    // time scale 2 it is min(7, 10) = 7. Slow motion does not shrink the limits, as pace never
    // drops below 1.
    const int maxSteps = std::max(1, std::min(static_cast<int>(std::ceil(Time::MaximumDeltaTime() * pace / fixed)),
                                              static_cast<int>(std::ceil(static_cast<float>(Time::MaximumFixedStepsPerFrame()) * pace))));
    int steps = 0;
    // The small tolerance absorbs rounding: 0.01999995 saved up still counts as a 0.02 step
    // instead of slipping to the next frame. The accumulator may end slightly below zero because
    // of it.
    while (_fixedAccumulator + 1e-7 >= fixed && steps < maxSteps) {
        Time::BeginFixedStep();
        BehaviourRunner::RunStarts();
        BehaviourRunner::RunFixedUpdate();
        for (auto& m : _modules) SafeInvoke([&] { m->FixedStep(fixed); });
        Time::EndFixedStep();
        _fixedAccumulator -= fixed;
        ++steps;
    }
    // At the cap, the backlog is cut to one step at most and the rest is dropped. If 0.2 s is left
    // with a 0.02 s step, 0.02 s remains; otherwise one slow frame would burden the following ones
    // with ever more steps.
    if (steps == maxSteps) _fixedAccumulator = std::min(_fixedAccumulator, static_cast<double>(fixed));

    BehaviourRunner::RunStarts();
    BehaviourRunner::RunUpdate();
    RoutineScheduler::Tick();
    // Task continuations run in the first AfterUpdate (the task module comes first).
    for (auto& m : _modules) SafeInvoke([&] { m->AfterUpdate(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
    for (auto& m : _modules) SafeInvoke([&] { m->Animate(Time::DeltaTime()); });
    BehaviourRunner::RunLateUpdate();
    // Flushed after the last update pass and before Render, so objects queued for destruction in
    // this frame are gone before drawing.
    DestroyQueue::Flush();
    for (auto& m : _modules) SafeInvoke([&] { m->Render(); });
    for (auto& m : _modules) SafeInvoke([&] { m->EndFrame(); });
}

namespace {
// When true, Run does not wait for frame times itself and leaves the pacing to presentation.
bool g_presentPaces = false;

/// Sleeps until shortly before `deadline`, then yields until it: a sleep alone wakes up to a
/// millisecond or more late.
void WaitUntilPrecisely(std::chrono::steady_clock::time_point deadline) {
    using Clock = std::chrono::steady_clock;
    constexpr auto spin = std::chrono::microseconds(1500);
    // With 16 ms to go this sleeps for about 14.5 ms and yields through the rest. Within the last
    // 1.5 ms it skips the sleep, and a deadline already past returns at once.
    if (deadline - Clock::now() > spin) std::this_thread::sleep_until(deadline - spin);
    while (Clock::now() < deadline) std::this_thread::yield();
}
}  // namespace

void Runtime::SetPresentPacesFrames(bool on) { g_presentPaces = on; }

// Quits on both return paths, so a Runtime can be run once: afterwards RunFrame returns
// immediately. Gives 1 when a module's BeforeRun throws a standard exception, otherwise 0.
int Runtime::Run() {
    try {
        for (auto& m : _modules) m->BeforeRun(_options);
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
        Quit();
        return 1;
    }
    // SA_RESETHAND: the first signal asks for an orderly quit at the end of the frame; a second one
    // finds the default action and ends a process that no longer answers.
    g_signal = 0;
    struct sigaction quitAction {}, previous[3];
    quitAction.sa_handler = OnQuitSignal;
    quitAction.sa_flags = SA_RESETHAND;
    sigemptyset(&quitAction.sa_mask);
    const int quitSignals[3] = {SIGINT, SIGTERM, SIGHUP};
    for (int i = 0; i < 3; ++i) sigaction(quitSignals[i], &quitAction, &previous[i]);

    const bool headless = _options.display == RuntimeOptions::Display::Headless;
    // Drawn frames wait for their turn unless uncapped; headless frames run flat out unless a
    // person watches the progress line.
    const bool paced = headless ? _options.progress : !_options.uncapped;
    const bool progressOnTty = _options.progress && isatty(STDERR_FILENO);
    if (_options.stats) {
        _samples.clear();
        // Reserved up front so that recording samples does not allocate inside the frames being
        // measured. A run without a frame limit gets room for 36000, ten minutes at 60 fps; longer
        // runs still work but may reallocate.
        _samples.reserve(_options.frames > 0 ? static_cast<std::size_t>(std::min<std::int64_t>(_options.frames, 1 << 20)) : 36000);
        // Baseline for the cumulative counters, which Stats uses when no warm-up frame precedes
        // the measured ones.
        _startSample = {0, 0, ClockMs(CLOCK_PROCESS_CPUTIME_ID), AllocationCounter::ThreadCount(), AllocationCounter::Count()};
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::int64_t frames = 0;
    double seconds = 0;
    auto nextFrame = last;
    while (!Application::QuitRequested() && !g_signal) {
        if (paced && !g_presentPaces) {
            // Frames start on a fixed cadence (not a period after the last start, which drifts
            // by every late wake-up); after a long stall the cadence starts over instead of
            // rushing to catch up.
            int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
            const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            nextFrame += period;
            // At 60 fps, a frame 10 ms late keeps the cadence, while one more than 16.7 ms late
            // restarts it from now.
            if (nextFrame + period < Clock::now()) nextFrame = Clock::now();
            WaitUntilPrecisely(nextFrame);
        }
        auto now = Clock::now();
        const float wall = static_cast<float>(std::chrono::duration<double>(now - last).count());
        last = now;
        // Headless and fixed-step runs advance by a constant amount, so a given number of frames
        // covers the same game time on a fast or slow machine.
        const float dt = headless || _options.fixedStep ? _options.fixedFrameTime : wall;
        const double cpuBefore = _options.stats ? ClockMs(CLOCK_THREAD_CPUTIME_ID) : 0;
        RunFrame(dt);
        if (_options.stats) {
            // The first frame's wall time is its own work; every later one is frame to frame.
            const float wallMs = frames == 0 ? std::chrono::duration<float, std::milli>(Clock::now() - now).count() : wall * 1000.0f;
            _samples.push_back({wallMs, static_cast<float>(ClockMs(CLOCK_THREAD_CPUTIME_ID) - cpuBefore), ClockMs(CLOCK_PROCESS_CPUTIME_ID),
                                AllocationCounter::ThreadCount(), AllocationCounter::Count()});
        }
        ++frames;
        seconds += dt;
        // Whichever limit is reached first ends the run, and a limit of 0 is off. The frame that
        // crosses the time limit still runs in full: 1 s at 0.3 s per frame stops after the
        // fourth.
        const bool lastFrame = (_options.frames > 0 && frames >= _options.frames) || (_options.seconds > 0 && seconds >= _options.seconds);
        if (_options.progress && (frames % 30 == 0 || lastFrame)) {
            Scene* scene = SceneDirectory::Active();
            char of[32] = "";
            if (_options.frames > 0) std::snprintf(of, sizeof of, " of %lld", static_cast<long long>(_options.frames));
            // On a terminal the line is rewritten in place, and the escape at its end erases what
            // a longer previous line left behind. Redirected output gets separate lines.
            std::fprintf(stderr, progressOnTty ? "\rglowshot: frame %lld%s, %.1f s of game time, scene %s\033[K" : "glowshot: frame %lld%s, %.1f s of game time, scene %s\n",
                         static_cast<long long>(frames), of, seconds, scene ? scene->Name().c_str() : "(none)");
        }
        if (lastFrame) break;
    }
    if (progressOnTty) std::fputc('\n', stderr);
    // The earlier signal actions come back before Quit, since nothing polls g_signal any more.
    for (int i = 0; i < 3; ++i) sigaction(quitSignals[i], &previous[i], nullptr);
    if (int sig = g_signal.load()) Debug::Log(std::string("Quitting on ") + SignalName(sig) + ".");
    Quit();
    if (_options.stats) std::fputs(Stats().Format().c_str(), stdout);
    return 0;
}

// The flag is set before any callback, so a callback that quits again, or the destructor later,
// returns at once. Behaviours and listeners hear of the quit while the world still exists; then
// the world goes. All modules finish Shutdown before the first Close, so one shutting down can
// still use what another holds open.
void Runtime::Quit() {
    if (_quit) return;
    _quit = true;
    Application::SetPaused(true);
    BehaviourRunner::ForEach([](Behaviour& b) { b.OnApplicationQuit(); });
    SafeInvoke([] { Application::Quitting().Invoke(); });
    for (auto& m : _modules) SafeInvoke([&] { m->BeforeQuit(); });
    TearDownWorld();
    for (auto it = _modules.rbegin(); it != _modules.rend(); ++it) SafeInvoke([&] { (*it)->Shutdown(); });
    for (auto it = _modules.rbegin(); it != _modules.rend(); ++it) SafeInvoke([&] { (*it)->Close(); });
    _modules.clear();
    Debug::CloseLogFile();
    g_current = nullptr;
}

void Runtime::Abandon(std::string_view reason) {
    if (_quit) return;
    _quit = true;
    Debug::LogWarning(std::string(reason) + "; saving and closing the game.");
    // The same steps as Quit, without a word to the modules: their window, context or device may
    // be gone, and the process ends right after anyway.
    SafeInvoke([] { Application::SetPaused(true); });
    BehaviourRunner::ForEach([](Behaviour& b) { b.OnApplicationQuit(); });
    SafeInvoke([] { Application::Quitting().Invoke(); });
    TearDownWorld();
    for (auto it = _modules.rbegin(); it != _modules.rend(); ++it) SafeInvoke([&] { (*it)->Close(); });
    Debug::CloseLogFile();
    g_current = nullptr;
}

// Modules let go of their world first, then queued destructions are carried out, and routines go
// last. Resetting the scheduler destroys suspended coroutines, which runs the destructors of their
// locals.
void Runtime::TearDownWorld() {
    if (_tornDown) return;
    _tornDown = true;
    for (auto& m : _modules) SafeInvoke([&] { m->TearDownWorld(); });
    SafeInvoke([] { DestroyQueue::Flush(); });
    SafeInvoke([] { RoutineScheduler::Reset(); });
}

void Runtime::WriteRunHeader(const std::string& dataDir) {
    // One file per run, the last five kept: glowshot.log is this run, glowshot.1.log the one before.
    Debug::OpenLogFile(dataDir + "/glowshot.log", 5);
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char when[64];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    std::string header = std::string("==== ") + (_options.buildDescription.empty() ? "Glowshot" : _options.buildDescription) + ", run started " +
                         when + ", process " + std::to_string(getpid()) + " ====\n";
    if (!_options.commandLine.empty()) header += "command line: " + _options.commandLine + "\n";
    header += "data folder: " + dataDir + "\n";
    Debug::WriteToLogFile(header);
}

FrameStats Runtime::Stats() const {
    FrameStats st;
    const std::int64_t n = static_cast<std::int64_t>(_samples.size());
    if (n == 0) return st;
    // Loading and first-use work (shaders, caches, pools growing) is left out as warm-up.
    st.warmupFrames = n >= 240 ? 60 : n / 4;
    st.frames = n - st.warmupFrames;
    // CPU and allocation readings are running totals, so the measured span is the last sample
    // minus the one just before it. With 100 frames, 25 are warm-up and the baseline is sample 24;
    // with 3 frames there is no warm-up and the start sample serves.
    const FrameSample& before = st.warmupFrames > 0 ? _samples[std::size_t(st.warmupFrames - 1)] : _startSample;
    const FrameSample& end = _samples.back();
    std::vector<float> wall;
    wall.reserve(std::size_t(st.frames));
    double sum = 0, cpu = 0;
    for (std::size_t i = std::size_t(st.warmupFrames); i < _samples.size(); ++i) {
        wall.push_back(_samples[i].wallMs);
        sum += _samples[i].wallMs;
        cpu += _samples[i].cpuMs;
    }
    const double count = double(st.frames);
    st.meanMs = sum / count;
    st.gameThreadCpuMs = cpu / count;
    st.processCpuMs = (end.processCpuMs - before.processCpuMs) / count;
    std::sort(wall.begin(), wall.end());
    // Nearest-rank percentile on the sorted times: for 75 frames, 0.95 gives ceil(71.25) = 72, the
    // element at index 71. The clamp keeps the rank inside the list.
    auto percentile = [&](double p) {
        auto rank = static_cast<std::size_t>(std::ceil(p * count));
        return double(wall[std::clamp<std::size_t>(rank, 1, wall.size()) - 1]);
    };
    st.p95Ms = percentile(0.95);
    st.p99Ms = percentile(0.99);
    st.maxMs = wall.back();
    // Without counting, the allocation fields keep their defaults; Format reads a negative
    // allocationsPerFrame as not counted.
    if (AllocationCounter::Enabled()) {
        st.allocationsPerFrame = double(end.allocations - before.allocations) / count;
        st.allAllocationsPerFrame = double(end.allAllocations - before.allAllocations) / count;
        // Neighbouring totals are subtracted to get each frame's own count: readings of 10, 14 and
        // 14 give 4 and then 0.
        std::vector<std::uint64_t> perFrame;
        perFrame.reserve(std::size_t(st.frames));
        for (std::size_t i = std::size_t(st.warmupFrames); i < _samples.size(); ++i)
            perFrame.push_back(_samples[i].allocations - (i > 0 ? _samples[i - 1].allocations : _startSample.allocations));
        st.framesWithoutAllocations = double(std::count(perFrame.begin(), perFrame.end(), 0u)) / count;
        // Only the middle element has to be in place, so a full sort is not needed. For an even
        // count this is the upper middle: 0, 0, 2, 6 gives 2.
        std::nth_element(perFrame.begin(), perFrame.begin() + std::ptrdiff_t(perFrame.size() / 2), perFrame.end());
        st.medianAllocations = double(perFrame[perFrame.size() / 2]);
    }
    return st;
}

std::string FrameStats::Format() const {
    char text[768];
    if (frames <= 0) return "stats: no frames ran\n";
    std::string allocs = "not counted in this program";
    if (allocationsPerFrame >= 0) {
        char a[200];
        std::snprintf(a, sizeof a, "%.2f on the game thread, %.2f on every thread; median frame %.0f, %.0f%% of frames none", allocationsPerFrame,
                      allAllocationsPerFrame, medianAllocations, framesWithoutAllocations * 100.0);
        allocs = a;
    }
    // snprintf cuts text that would not fit instead of overrunning the buffer. The fps figure
    // comes from the mean, so 20 ms prints as 50.0, and a zero mean prints 0.0 rather than
    // dividing by it.
    std::snprintf(text, sizeof text,
                  "stats: %lld frames (first %lld left out as warm-up)\n"
                  "stats: frame time mean %.2f ms, 95th percentile %.2f ms, 99th percentile %.2f ms, worst %.2f ms (%.1f fps)\n"
                  "stats: CPU per frame %.2f ms on the game thread, %.2f ms on every thread\n"
                  "stats: allocations per frame %s\n",
                  static_cast<long long>(frames), static_cast<long long>(warmupFrames), meanMs, p95Ms, p99Ms, maxMs, meanMs > 0 ? 1000.0 / meanMs : 0.0,
                  gameThreadCpuMs, processCpuMs, allocs.c_str());
    return text;
}

// Relaxed order is enough for these counters, as no other data is published through them.
bool AllocationCounter::Enabled() noexcept { return g_allocationsCounted.load(std::memory_order_relaxed); }
std::uint64_t AllocationCounter::Count() noexcept { return g_allocations.load(std::memory_order_relaxed); }
std::uint64_t AllocationCounter::ThreadCount() noexcept { return t_allocations; }
void AllocationCounter::Enable() noexcept { g_allocationsCounted.store(true, std::memory_order_relaxed); }
// Counts whether or not Enable was called; Enable just tells Stats that the numbers mean
// something. It neither allocates nor locks, so calling it from an allocation function does not
// recurse.
void AllocationCounter::Add() noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
}

}  // namespace Engine
