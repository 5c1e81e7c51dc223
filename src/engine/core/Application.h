#pragma once
// Application: facts about the running program and its notifications.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace Engine {

enum class RuntimePlatform { LinuxPlayer, Android };

class Application {
public:
    static const std::string& Version();
    static const std::string& ProductName();
    static const std::string& CompanyName();
    static const std::string& Identifier();
    static const std::string& EngineVersion();
    static RuntimePlatform Platform();
    static bool IsMobilePlatform();
    static bool IsEditor() { return false; }
    /// A development build (the --dev option).
    static bool IsDevelopmentBuild();
    static void SetDevelopmentBuild(bool dev);

    static int TargetFrameRate();
    /// Frames per second the window aims for; -1 is the platform default.
    static void SetTargetFrameRate(int fps);

    /// The folder where the store, logs and analytics live.
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);

    /// Opens a link: logs and records it, and in a window hands it to the desktop's opener (a
    /// link nothing on the machine handles, such as a store's "market://", logs a warning).
    /// Headless runs and tests only log and record.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedURLs();
    /// The function that really opens links (set by the platform module while a window is open).
    static void SetUrlOpener(std::function<void(const std::string&)> opener);

    /// Asks the loop to quit at the end of the frame.
    static void Quit();
    static bool QuitRequested();
    static bool IsFocused();
    static bool IsPaused();

    static Event<bool>& FocusChanged();
    static Event<bool>& PauseChanged();
    static Event<>& Quitting();

    // ---- engine internals ----
    /// Sends OnApplicationFocus / OnApplicationPause to behaviours when the state changes.
    static void SetFocused(bool focused);
    static void SetPaused(bool paused);
    static void Reset();
};

}  // namespace Engine
