// glowshot: parses the command line and runs the game.
#include <cstdio>
#include <exception>

#include "CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/publisher/QuilletAdsSettings.h"
#include "gameplay/GameplaySandbox.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = Glowshot::ParseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "glowshot: %s\n\n%s", error.c_str(), Glowshot::Usage().c_str());
        return 2;
    }
    if (cl->showHelp) {
        std::fputs(Glowshot::Usage().c_str(), stdout);
        return 0;
    }
    if (!cl->options.adsSettingsPath.empty()) {
        // A settings file that names an unknown value is a mistake on the command line: say so
        // before anything starts rather than play with settings nobody asked for.
        try {
            Engine::QuilletAdsSettings::LoadFile(cl->options.adsSettingsPath);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "glowshot: %s\n", e.what());
            return 2;
        }
    }
    if (!cl->projectile.empty())
        if (auto type = Engine::Enums::Parse<Glowshot::ProjectileType>(cl->projectile)) Glowshot::GameplaySandbox::SetRequestedProjectile(*type);
    try {
        Engine::Runtime runtime(cl->options);
        return runtime.Run();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        std::fprintf(stderr, "glowshot: could not start: %s\n", e.what());
        return 1;
    }
}
