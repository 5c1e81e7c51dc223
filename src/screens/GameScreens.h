#pragma once
// GameScreens: how the level flow opens the game's screens without linking them. The screens
// library fills these in when it loads; tests put fixture screens in their place. An empty route
// is a missing screen: the caller logs it and carries on as if the screen had closed at once.
//
//   GameScreens::ShowResult(params, [](ResultScreenResult r) { ... });
#include <functional>

#include "game/GameTypes.h"

namespace Glowshot {

/// What the game state tells the result screen.
struct ResultScreenParameters {
    bool IsWin = false;
    int CollectedStars = 0;
    bool ShowRateApp = false;
};

/// How the result screen was left.
struct ResultScreenResult {
    ResultScreenOutType OutType = ResultScreenOutType::Get;
};

struct GameScreens {
    /// Opens the main menu; `closed` runs when the player leaves it to play.
    static inline std::function<void(std::function<void()> closed)> ShowMainMenu;
    /// The name of the main menu's scene, unloaded when a level is replaced under it.
    static inline const char* MainMenuSceneName = "MainMenuScreen";
    /// Opens the result screen; `closed` gets the result after its scene has unloaded.
    static inline std::function<void(const ResultScreenParameters&, std::function<void(ResultScreenResult)> closed)> ShowResult;
    /// Opens the settings screen; `closed` (may be empty) runs when it closes.
    static inline std::function<void(std::function<void()> closed)> ShowSettings;
    /// Opens the development build's debug screen.
    static inline std::function<void()> ShowDebug;
};

}  // namespace Glowshot
