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
    /// Write the log to a file in the data folder.
    bool logToFile = true;
};

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual std::string_view Name() const = 0;
    /// Lower runs first in every phase (and shuts down last).
    virtual int Order() const { return 0; }
    virtual void Startup(const RuntimeOptions&) {}
    /// Platform events into Input; a closed window asks Application::Quit.
    virtual void PollEvents() {}
    /// After the behaviours' FixedUpdate of one fixed step.
    virtual void FixedStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
    /// After Update, routines and task continuations (scaled and unscaled deltas).
    virtual void AfterUpdate(float deltaTime, float unscaledDeltaTime) { (void)deltaTime, (void)unscaledDeltaTime; }
    virtual void Animate(float deltaTime) { (void)deltaTime; }
    virtual void Render() {}
    virtual void EndFrame() {}
    /// Before the scenes are destroyed on quit.
    virtual void BeforeQuit() {}
    virtual void Shutdown() {}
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
    RuntimeOptions _options;
    std::vector<std::unique_ptr<EngineModule>> _modules;
    double _fixedAccumulator = 0;
    bool _quit = false;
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
