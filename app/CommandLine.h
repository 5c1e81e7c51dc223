#pragma once
// The game's command line: parsed into runtime options, or an error with the usage text.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace Glowshot {

/// The desktop window's size when --size is not given: portrait, like the phones the game is
/// made for (half of the 1080x1920 reference).
constexpr int DefaultWidth = 540;
constexpr int DefaultHeight = 960;

struct CommandLine {
    Engine::RuntimeOptions options;
    bool showHelp = false;
    bool showVersion = false;
    /// --projectile: the ProjectileType name the GameplaySandbox scene starts with (empty: its default).
    std::string projectile;
    /// --level: the one-based catalogue number to start at (0: the saved progress's level).
    int level = 0;
    /// --autoplay: the bot plays (the level at --level, or every level with --all).
    bool autoplay = false;
    bool all = false;
    /// --soak N: with --autoplay, the bot plays N levels in a row in this one process (0: off).
    int soak = 0;
    /// --record FILE: write the run's input there; --replay FILE: play a recording back.
    std::string recordPath;
    std::string replayPath;
};

/// Parses argv (without the program name). On a bad option returns nullopt and sets `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
/// The usage text printed for --help and on errors.
std::string Usage();
/// The scenes the game can start in (the scene files' names, sorted).
std::vector<std::string> SceneNames();
/// Empty when `name` is a scene; otherwise the error naming the scenes that exist.
std::string CheckSceneName(const std::string& name);

}  // namespace Glowshot
