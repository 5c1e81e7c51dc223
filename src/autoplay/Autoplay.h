#pragma once
// Autoplay: a bot that plays the current level the way a player does. It never moves the
// projectile or calls a target: it only feeds touches into the engine's input (a tap on the main
// menu's play button, a held finger dragged over the touch zone to steer, a tap on the result
// screen's buttons) and reads what a player sees (where the marked target is, where the camera
// looks). It is an engine module that does nothing until Enable() is called before the run.
//
//   Glowshot::Autoplay::Enable({.level = 3});   // before Runtime::Run (glowshot --autoplay --level 3)
//   ...
//   return Glowshot::Autoplay::ExitCode();       // 0 when the level was won
//
// When the level ends (won, or lost three times) the bot prints one line on standard output —
// number, location, projectile, won/lost, tries, game seconds, stars — and ends the run. A run
// is the same every time (see AutoplaySettings::seed); GLOWSHOT_AUTOPLAY_TRACE=1 in the
// environment logs what the bot sees and does four times a second.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Glowshot {

struct AutoplaySettings {
    /// The one-based catalogue number being played (for the line it prints; 0: whatever loads).
    int level = 0;
    /// Tries per level: after a loss the bot takes Restart until this many were played.
    int maxTries = 3;
    /// The bot gives up a try that has not ended after this much game time.
    /// The seed of the engine's random draws for the run (0: one of the level's own, so that a
    /// level plays out the same every time). GLOWSHOT_AUTOPLAY_SEED in the environment overrides
    /// it, to see the bot win under other draws.
    std::uint32_t seed = 0;
    float tryTimeout = 90.0f;
    /// After a level's result the bot plays on with the level the game loads next instead of
    /// ending the run (the soak).
    bool continuous = false;
    /// Called with the level's line and whether it was won, as the level ends.
    std::function<void(const std::string& line, bool won)> levelEnded = nullptr;
};

class Autoplay {
public:
    static void Enable(const AutoplaySettings& settings);
    static bool Enabled();
    /// 0 when every level the bot played was won, 1 otherwise (also 1 before any result).
    static int ExitCode();
    /// The line printed for the level played last (empty before the end).
    static const std::string& ResultLine();
    /// After the run: prints a line for a level that did not end (the run stopped first) and
    /// returns the exit code.
    static int Report();

    /// --autoplay --all: plays every catalogue level once, each in a run of its own from a fresh
    /// progress (`program --autoplay --level N`, the other arguments passed on, a data folder per
    /// level under --data-dir or a scratch folder). Prints the levels' lines and a total; returns 0
    /// only when every level was won.
    static int RunAll(const std::string& program, const std::vector<std::string>& args);
};

}  // namespace Glowshot
