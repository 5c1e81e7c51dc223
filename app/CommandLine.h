#pragma once
// The game's command line: parsed into runtime options, or an error with the usage text.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace Glowshot {

struct CommandLine {
    Engine::RuntimeOptions options;
    bool showHelp = false;
    /// --projectile: the ProjectileType name the GameplaySandbox scene starts with (empty: its default).
    std::string projectile;
};

/// Parses argv (without the program name). On a bad option returns nullopt and sets `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
/// The usage text printed for --help and on errors.
std::string Usage();

}  // namespace Glowshot
