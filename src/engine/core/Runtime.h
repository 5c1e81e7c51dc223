#pragma once
// Runtime: the engine's frame loop and the modules plugged into it.
//
// One thread. Each frame: platform events and input; pending scene operations; fixed steps
// (FixedUpdate, then each module's FixedStep: the physics step and contact dispatch), capped per
// frame; Update; routines and task continuations; each module's AfterUpdate (tweens); Animate
// (animators, particles); LateUpdate; deferred destruction; Render; EndFrame.
//
// Modules register themselves with ENGINE_MODULE(Type) in their library, so linking a library is
// enough to have its module in every Runtime. Quitting sends OnApplicationPause(true) and
// OnApplicationQuit, destroys every scene (the never-unloaded one too), shuts the modules down in
// reverse order and closes the store last, so whatever saves on quit is saved.
//
// Every way out runs that sequence before main returns, never from static destructors: the
// window closed (Application::Quit), SIGINT/SIGTERM/SIGHUP (the loop stops at the end of the frame;
// a second signal ends the process at once), and a platform that is gone (Abandon: the display
// connection lost, or exit() called from inside a library while the game runs).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// How the runtime was asked to run (from the command line, or set by a test).
struct RuntimeOptions {
    enum class Display { Window, Offscreen, Headless };
    Display display = Display::Window;
    int width = 1280;
    int height = 720;
    /// Frames to run (0: unlimited) and seconds to run (0: unlimited).
    std::int64_t frames = 0;
    double seconds = 0;
    /// Folder for the store, the log and analytics; empty: $XDG_DATA_HOME/glowshot.
    std::string dataDir;
    /// PNG written when the run ends.
    std::string screenshotPath;
    std::string remoteConfigPath;
    std::string adsSettingsPath;
    std::string firstScene = "Main";
    bool development = false;
    /// Use an in-memory store instead of the SQLite file (tests).
    bool memoryStore = false;
    /// Headless runs use a fixed frame time; windowed runs measure real time.
    float fixedFrameTime = 1.0f / 60.0f;
    /// Every frame counts fixedFrameTime, with a window too (recording and replaying a run): game
    /// time and real time (Time::RealtimeSinceStartup, unscaled waits) then follow the frames and
    /// never the wall clock. A drawn run is still paced at the target frame rate.
    bool fixedStep = false;
    /// Write the log to a file in the data folder.
    bool logToFile = true;
    /// Drawn frames run as fast as they can instead of at the target frame rate (measuring).
    bool uncapped = false;
    /// Print frame-time figures when the run ends (see FrameStats).
    bool stats = false;
    /// Print a progress line while running, and run headless frames in real time (a run someone
    /// watches in a terminal, e.g. when no display was found).
    bool progress = false;
    /// What the log's run header names the build as ("Glowshot 0.1.0 (commit ...)").
    std::string buildDescription;
    /// The command line, for the log's run header.
    std::string commandLine;
};

/// Counts heap allocations. The game and the benchmarks link a counting operator new
/// (app/AllocationCounter.cpp, the `glowshot_allocation_counter` target); in other programs
/// Enabled() is false and the counts stay 0.
class AllocationCounter {
public:
    static bool Enabled() noexcept;
    /// Allocations made by every thread so far.
    static std::uint64_t Count() noexcept;
    /// Allocations made by the calling thread so far.
    static std::uint64_t ThreadCount() noexcept;
    // For the counting operator new.
    static void Enable() noexcept;
    static void Add() noexcept;
};

/// Frame-time figures of a run (the --stats option).
struct FrameStats {
    std::int64_t frames = 0;         ///< frames measured (after the warm-up)
    std::int64_t warmupFrames = 0;   ///< first frames left out
    double meanMs = 0, p95Ms = 0, p99Ms = 0, maxMs = 0;  ///< frame to frame, wall time
    double gameThreadCpuMs = 0;      ///< CPU time of the game thread per frame
    double processCpuMs = 0;         ///< CPU time of every thread per frame (drawing threads too)
    double allocationsPerFrame = -1; ///< on the game thread; -1 when not counted
    double allAllocationsPerFrame = -1;  ///< every thread (the GL driver's too)
    /// Steady play: the median frame's allocations on the game thread (a level loading in the
    /// middle of a run raises the mean, not this), and the share of frames without any.
    double medianAllocations = -1;
    double framesWithoutAllocations = -1;  ///< 0..1
    std::string Format() const;
};

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual std::string_view Name() const = 0;
    /// Lower runs first in every phase (and shuts down last).
    virtual int Order() const { return 0; }
    virtual void Startup(const RuntimeOptions&) {}
    /// Run is starting, before its first frame (the scenes load the first scene here). An exception
    /// ends the run with exit code 1, its message logged.
    virtual void BeforeRun(const RuntimeOptions&) {}
    /// Platform events into Input; a closed window asks Application::Quit.
    virtual void PollEvents() {}
    /// After the frame's time and input advanced, before Start and the fixed steps (pending scene
    /// loads and unloads complete here).
    virtual void BeginFrame() {}
    /// After the behaviours' FixedUpdate of one fixed step.
    virtual void FixedStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
    /// After Update, routines and task continuations (scaled and unscaled deltas).
    virtual void AfterUpdate(float deltaTime, float unscaledDeltaTime) { (void)deltaTime, (void)unscaledDeltaTime; }
    virtual void Animate(float deltaTime) { (void)deltaTime; }
    virtual void Render() {}
    virtual void EndFrame() {}
    /// Before the scenes are destroyed on quit.
    virtual void BeforeQuit() {}
    /// On every way out (quit, an abandoned run), after BeforeQuit: let go of the world (the scenes
    /// are destroyed here). An abandoned run calls it but skips Shutdown, so it must not need the
    /// window or any device.
    virtual void TearDownWorld() {}
    virtual void Shutdown() {}
    /// Last of all on every way out, after every Shutdown when they run: close what must outlive
    /// every other module (the store, so that whatever saves on the way out is kept). The same care
    /// as TearDownWorld; also called when a module's Startup fails.
    virtual void Close() {}
};

using ModuleFactory = std::function<std::unique_ptr<EngineModule>()>;

class Runtime {
public:
    explicit Runtime(RuntimeOptions options);
    /// Runs the quit sequence if Quit has not run yet.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The running runtime, or nullptr.
    static Runtime* Current();
    const RuntimeOptions& Options() const { return _options; }

    /// Loads the first scene (options.firstScene) and runs frames until quit or the frame/second
    /// limit. Returns the process exit code.
    int Run();
    /// Runs one frame with this much real time passed.
    void RunFrame(float unscaledDeltaTime);
    /// The quit sequence (idempotent).
    void Quit();
    /// The platform is gone (the display connection lost, the process exiting under us): runs the
    /// quit sequence (behaviours told, scenes destroyed, store closed, log closed) but leaves the
    /// modules and their devices alone, since they may no longer answer. The caller ends the
    /// process right after (std::_Exit), so no static destructor sees a live world.
    void Abandon(std::string_view reason);
    /// The figures of the frames run so far (filled when options.stats is set).
    FrameStats Stats() const;
    /// Set by the drawing layer when presenting a frame waits for the display at the target rate
    /// (vsync): the loop then does not wait as well.
    static void SetPresentPacesFrames(bool on);
    bool HasQuit() const { return _quit; }

    template <class T>
    T* GetModule() const {
        for (auto& m : _modules)
            if (auto* p = dynamic_cast<T*>(m.get())) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<EngineModule>>& Modules() const { return _modules; }

    static void RegisterModule(std::string name, ModuleFactory factory);
    /// The folder for the store and logs, made if missing.
    static std::string ResolveDataDir(const std::string& requested);

private:
    void TearDownWorld();
    void WriteRunHeader(const std::string& dataDir);

    RuntimeOptions _options;
    std::vector<std::unique_ptr<EngineModule>> _modules;
    double _fixedAccumulator = 0;
    bool _quit = false;
    bool _tornDown = false;
    // --stats: one sample per frame, kept in storage reserved before the first frame.
    struct FrameSample {
        float wallMs, cpuMs;                    // frame to frame; game thread CPU in the frame
        double processCpuMs;                    // every thread's CPU time at the frame's end
        std::uint64_t allocations, allAllocations;  // counts at the frame's end
    };
    std::vector<FrameSample> _samples;
    FrameSample _startSample{};
};

/// Process-wide values (singletons, caches, registries of live things) each register a reset, so
/// that every test starts clean. The game itself never calls them.
class ResetHooks {
public:
    /// Registers a function that clears a process-wide value; the test harness calls them all.
    static void Register(std::string name, std::function<void()> reset);
    static void RunAll();
};

}  // namespace Engine

#define ENGINE_MODULE(T)                                                                                        \
    namespace {                                                                                                 \
    [[maybe_unused]] const bool ENGINE_DETAIL_CAT(engineModule_, __COUNTER__) =                                   \
        (::Engine::Runtime::RegisterModule(#T, [] { return std::unique_ptr<::Engine::EngineModule>(new T()); }), true); \
    }
#ifndef ENGINE_DETAIL_CAT
#define ENGINE_DETAIL_CAT2(a, b) a##b
#define ENGINE_DETAIL_CAT(a, b) ENGINE_DETAIL_CAT2(a, b)
#endif
