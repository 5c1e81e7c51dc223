#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "engine/async/MainThread.h"
#include "engine/async/Routine.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRunner.h"
#include "engine/core/DestroyQueue.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"

namespace Engine {
namespace {
Runtime* g_current = nullptr;
std::atomic<bool> g_signalled{false};

std::vector<std::pair<std::string, ModuleFactory>>& Factories() {
    static auto* f = new std::vector<std::pair<std::string, ModuleFactory>>();
    return *f;
}
std::vector<std::pair<std::string, std::function<void()>>>& Resets() {
    static auto* r = new std::vector<std::pair<std::string, std::function<void()>>>();
    return *r;
}

extern "C" void OnQuitSignal(int) { g_signalled = true; }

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
    std::stable_sort(hooks.begin(), hooks.end(), [](auto& a, auto& b) {
        auto rank = [](const std::string& n) { return n == "SceneManager" ? 0 : (n == "Core" ? 2 : 1); };
        return rank(a.first) < rank(b.first);
    });
    for (auto& [name, fn] : hooks) SafeInvoke(fn);
}

void Runtime::RegisterModule(std::string name, ModuleFactory factory) {
    for (auto& [n, f] : Factories())
        if (n == name) return;
    Factories().emplace_back(std::move(name), std::move(factory));
}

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
    if (_options.logToFile) Debug::OpenLogFile(dataDir + "/glowshot.log");
    Time::SetFixedDeltaTime(ProjectSettings::FixedTimestep());
    Time::SetMaximumDeltaTime(ProjectSettings::MaximumDeltaTime());
    Screen::SetSize(_options.width, _options.height);
    if (_options.memoryStore)
        KeyValueStore::SetCurrent(std::make_unique<MemoryKeyValueStore>());
    else
        KeyValueStore::SetCurrent(KeyValueStore::OpenOrFallback(dataDir + "/store.db"));

    for (auto& [name, factory] : Factories()) _modules.push_back(factory());
    std::stable_sort(_modules.begin(), _modules.end(), [](auto& a, auto& b) { return a->Order() < b->Order(); });
    try {
        for (auto& m : _modules) m->Startup(_options);
    } catch (...) {
        g_current = nullptr;
        KeyValueStore::CloseCurrent();
        throw;
    }
}

Runtime::~Runtime() { Quit(); }

void Runtime::RunFrame(float unscaledDeltaTime) {
    if (_quit) return;
    Time::AdvanceRealtime(unscaledDeltaTime);
    for (auto& m : _modules) SafeInvoke([&] { m->PollEvents(); });
    Input::BeginFrame();
    Time::BeginFrame(unscaledDeltaTime);
    SceneManager::ProcessPending();
    BehaviourRunner::RunStarts();

    const float fixed = Time::FixedDeltaTime();
    _fixedAccumulator += Time::DeltaTime();
    const float pace = std::max(Time::TimeScale(), 1.0f);
    const int maxSteps = std::max(1, std::min(static_cast<int>(std::ceil(Time::MaximumDeltaTime() * pace / fixed)),
                                              static_cast<int>(std::ceil(static_cast<float>(Time::MaximumFixedStepsPerFrame()) * pace))));
    int steps = 0;
    while (_fixedAccumulator + 1e-7 >= fixed && steps < maxSteps) {
        Time::BeginFixedStep();
        BehaviourRunner::RunStarts();
        BehaviourRunner::RunFixedUpdate();
        for (auto& m : _modules) SafeInvoke([&] { m->FixedStep(fixed); });
        Time::EndFixedStep();
        _fixedAccumulator -= fixed;
        ++steps;
    }
    if (steps == maxSteps) _fixedAccumulator = std::min(_fixedAccumulator, static_cast<double>(fixed));

    BehaviourRunner::RunStarts();
    BehaviourRunner::RunUpdate();
    RoutineScheduler::Tick();
    MainThread::Pump();
    for (auto& m : _modules) SafeInvoke([&] { m->AfterUpdate(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
    for (auto& m : _modules) SafeInvoke([&] { m->Animate(Time::DeltaTime()); });
    BehaviourRunner::RunLateUpdate();
    DestroyQueue::Flush();
    for (auto& m : _modules) SafeInvoke([&] { m->Render(); });
    for (auto& m : _modules) SafeInvoke([&] { m->EndFrame(); });
}

int Runtime::Run() {
    try {
        SceneManager::LoadScene(_options.firstScene, LoadSceneMode::Single);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("The first scene could not be loaded: ") + e.what());
        Quit();
        return 1;
    }
    g_signalled = false;
    auto previousInt = std::signal(SIGINT, OnQuitSignal);
    auto previousTerm = std::signal(SIGTERM, OnQuitSignal);

    const bool headless = _options.display == RuntimeOptions::Display::Headless;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::int64_t frames = 0;
    double seconds = 0;
    while (!Application::QuitRequested() && !g_signalled) {
        float dt;
        if (headless) {
            dt = _options.fixedFrameTime;
        } else {
            int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
            auto frameStart = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(frameStart);
            auto now = Clock::now();
            dt = static_cast<float>(std::chrono::duration<double>(now - last).count());
            last = now;
        }
        RunFrame(dt);
        ++frames;
        seconds += dt;
        if (_options.frames > 0 && frames >= _options.frames) break;
        if (_options.seconds > 0 && seconds >= _options.seconds) break;
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    Quit();
    return 0;
}

void Runtime::Quit() {
    if (_quit) return;
    _quit = true;
    Application::SetPaused(true);
    BehaviourRunner::ForEach([](Behaviour& b) { b.OnApplicationQuit(); });
    SafeInvoke([] { Application::Quitting().Invoke(); });
    for (auto& m : _modules) SafeInvoke([&] { m->BeforeQuit(); });
    SceneManager::DestroyAllScenes();
    DestroyQueue::Flush();
    RoutineScheduler::Reset();
    for (auto it = _modules.rbegin(); it != _modules.rend(); ++it) SafeInvoke([&] { (*it)->Shutdown(); });
    _modules.clear();
    KeyValueStore::CloseCurrent();
    Debug::CloseLogFile();
    g_current = nullptr;
}

}  // namespace Engine
