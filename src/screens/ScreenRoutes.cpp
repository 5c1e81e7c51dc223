// Puts the game's screens on the routes the level flow opens them by, when the library loads.
#include "engine/core/Log.h"
#include "game/DebugScreen.h"
#include "screens/GalleryDriver.h"
#include "screens/GameScreens.h"
#include "screens/MainMenuScreen.h"
#include "screens/ResultScreen.h"
#include "screens/SettingsScreen.h"
#include "ui/UIScreenLayout.h"

namespace Glowshot {
namespace {
const bool g_routes = [] {
    GameScreens::ShowMainMenu = [](std::function<void()> closed) {
        GalleryDriver::EnsureCreated();
        MainMenuScreen::Show(0, [closed](MainMenuScreenResult) {
            if (closed) closed();
        });
    };
    GameScreens::ShowResult = [](const ResultScreenParameters& parameters, std::function<void(ResultScreenResult)> closed) {
        ResultScreen::Show(parameters, closed);
    };
    GameScreens::ShowSettings = [](std::function<void()> closed) {
        SettingsScreen::Show(0, [closed](SettingsScreenResult) {
            if (closed) closed();
        });
    };
    GameScreens::ShowDebug = [] {
        if (!DebugScreen::ShowOnce()) return;  // open or opening already
        Engine::Debug::Log("Debug screen opened.");
    };
    return true;
}();
}  // namespace
}  // namespace Glowshot
