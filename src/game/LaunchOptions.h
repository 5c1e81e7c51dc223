#pragma once
// LaunchOptions: what the command line asks of the game itself (beyond the engine's options).
//
//   glowshot --level 3     // play as if the saved level index were 2
#include <string>

namespace Glowshot {

struct LaunchOptions {
    /// One-based catalogue number from --level, or 0 for the saved progress's level.
    static int StartLevel();
    static void SetStartLevel(int level);
    /// Checks a --level number against the settings' catalogue; false with a message when it is
    /// outside 1..(number of levels).
    static bool ValidateStartLevel(int level, std::string& error);
    /// The start level once, then 0: the first game state of the process applies it.
    static int TakeStartLevel();

private:
    static inline int _startLevel = 0;
};

}  // namespace Glowshot
