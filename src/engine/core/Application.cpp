/*
 * Holds the program's run-wide settings, flags and notification events in one shared state object
 * that the static accessors read and write. SetFocused and SetPaused store a change first, then
 * tell the running behaviours, then the event's subscribers. Quit only raises a flag, so the loop
 * has to poll QuitRequested to act on it.
 */
#include "engine/core/Application.h"

#include "engine/core/BehaviourRunner.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {
struct AppState {
    int targetFrameRate = -1;
    std::string dataPath;
    std::vector<std::string> urls;
    std::function<void(const std::string&)> urlOpener;
    bool quit = false, focused = true, paused = false, dev = false;
    Event<bool> focusChanged, pauseChanged;
    Event<> quitting;
};
// Built on the first call, so code that runs during static initialisation elsewhere can already
// use Application.
AppState& S() {
    static AppState s;
    return s;
}
}  // namespace

const std::string& Application::Version() {
    static const std::string v = "0.1.0";
    return v;
}
const std::string& Application::ProductName() {
    static const std::string v = "Glowshot";
    return v;
}
const std::string& Application::CompanyName() {
    static const std::string v = "Glowshot";
    return v;
}
const std::string& Application::Identifier() {
    static const std::string v = "com.glowshot.game";
    return v;
}
const std::string& Application::EngineVersion() {
    static const std::string v = "glowshot-engine 0.1";
    return v;
}
RuntimePlatform Application::Platform() { return RuntimePlatform::LinuxPlayer; }
bool Application::IsMobilePlatform() { return false; }
bool Application::IsDevelopmentBuild() { return S().dev; }
void Application::SetDevelopmentBuild(bool dev) { S().dev = dev; }
int Application::TargetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
const std::string& Application::PersistentDataPath() { return S().dataPath; }
void Application::SetPersistentDataPath(std::string path) { S().dataPath = std::move(path); }

void Application::OpenURL(const std::string& url) {
    // Recorded before the opener runs, so the link is in the list even if the opener throws.
    S().urls.push_back(url);
    Debug::Log("Application.OpenURL: " + url);
    if (S().urlOpener) S().urlOpener(url);
}
void Application::SetUrlOpener(std::function<void(const std::string&)> opener) { S().urlOpener = std::move(opener); }
const std::vector<std::string>& Application::OpenedURLs() { return S().urls; }

void Application::Quit() { S().quit = true; }
bool Application::QuitRequested() { return S().quit; }
bool Application::IsFocused() { return S().focused; }
bool Application::IsPaused() { return S().paused; }
Event<bool>& Application::FocusChanged() { return S().focusChanged; }
Event<bool>& Application::PauseChanged() { return S().pauseChanged; }
Event<>& Application::Quitting() { return S().quitting; }

void Application::SetFocused(bool focused) {
    // Repeats send nothing: focused starts as true, so a first SetFocused(true) returns here.
    if (S().focused == focused) return;
    S().focused = focused;
    // The flag is already updated, so a hook that asks IsFocused sees the new value. ForEach
    // guards each hook, so one that throws does not keep the event below from firing.
    BehaviourRunner::ForEach([&](Behaviour& b) { b.OnApplicationFocus(focused); });
    S().focusChanged.Invoke(focused);
}
void Application::SetPaused(bool paused) {
    if (S().paused == paused) return;
    S().paused = paused;
    BehaviourRunner::ForEach([&](Behaviour& b) { b.OnApplicationPause(paused); });
    S().pauseChanged.Invoke(paused);
}
void Application::Reset() {
    auto dataPath = S().dataPath;
    // Moved out first, because the assignment below replaces the whole state and would leave an
    // empty opener.
    auto opener = std::move(S().urlOpener);
    // Puts the defaults back (frame rate -1, focused, no quit request), empties the link list and
    // replaces the events with fresh ones.
    S() = AppState{};
    S().dataPath = dataPath;
    S().urlOpener = std::move(opener);
}

}  // namespace Engine
