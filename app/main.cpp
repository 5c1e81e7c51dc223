// glowshot: parses the command line and runs the game.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

#include "BuildInfo.h"
#include "CommandLine.h"
#include "autoplay/Autoplay.h"
#include "autoplay/Soak.h"
#include "Replay.h"
#include "game/LaunchOptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/publisher/QuilletAdsSettings.h"
#include "gameplay/GameplaySandbox.h"

namespace {

std::string BuildDescription() {
    std::string text = std::string("Glowshot ") + GLOWSHOT_BUILD_VERSION + " (commit " + GLOWSHOT_BUILD_COMMIT;
    if (*GLOWSHOT_BUILD_COMMIT_DATE) text += std::string(" of ") + GLOWSHOT_BUILD_COMMIT_DATE;
    if (*GLOWSHOT_BUILD_TYPE) text += std::string(", ") + GLOWSHOT_BUILD_TYPE + " build";
    return text + ")";
}

// Asks SDL whether a display answers, quietly (its drivers print their own complaints when
// none does). On success the driver found is kept for the window, so it is not probed twice.
bool FindDisplay(std::string& why) {
    std::string driver;
    {
        Engine::QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = SDL_GetError();
            return false;
        }
        const char* name = SDL_GetCurrentVideoDriver();
        driver = name ? name : "";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev" || driver == "KMSDRM") {
        const char* x = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!x || !*x) && (!wayland || !*wayland))
            why = "DISPLAY and WAYLAND_DISPLAY are not set";
        else
            why = std::string("nothing answered at ") + (x && *x ? "DISPLAY=" + std::string(x) : "WAYLAND_DISPLAY=" + std::string(wayland));
        return false;
    }
    setenv("SDL_VIDEODRIVER", driver.c_str(), 0);
    return true;
}

}  // namespace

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
    if (cl->showVersion) {
        std::printf("%s\n", BuildDescription().c_str());
        return 0;
    }
    auto& options = cl->options;
    if (!cl->replayPath.empty()) {
        // The session's options come from the recording; a recording that is not a complete,
        // unchanged one of this very build is refused before anything starts.
        Glowshot::Recording recording;
        std::string why;
        if (!Glowshot::Replay::Load(cl->replayPath, BuildDescription(), recording, why)) {
            std::fprintf(stderr, "glowshot: %s\n", why.c_str());
            return 2;
        }
        try {
            const auto& launch = recording.launch;
            options.firstScene = launch.at("scene").get<std::string>();
            options.development = launch.at("dev").get<bool>();
            cl->level = launch.at("level").get<int>();
            cl->projectile = launch.at("projectile").get<std::string>();
            // A bot run replays with the bot playing again, its own input muted (the recorded
            // input is fed instead): the bot acts only through input, but its result line and
            // exit status then come out of the replay as well.
            cl->autoplay = launch.value("autoplay", false);
            options.remoteConfigPath = launch.at("remoteConfig").get<std::string>();
            options.adsSettingsPath = launch.at("adsSettings").get<std::string>();
            for (auto [path, hash] : {std::pair{options.remoteConfigPath, launch.at("remoteConfigHash").get<std::string>()},
                                      std::pair{options.adsSettingsPath, launch.at("adsSettingsHash").get<std::string>()}})
                if (!path.empty() && Glowshot::Replay::FileHash(path) != hash) {
                    std::fprintf(stderr, "glowshot: the recording '%s' was made with '%s', which has changed or is gone since\n", cl->replayPath.c_str(),
                                 path.c_str());
                    return 2;
                }
        } catch (const std::exception&) {
            std::fprintf(stderr, "glowshot: the recording '%s' does not name the options it was made with\n", cl->replayPath.c_str());
            return 2;
        }
        options.width = recording.width;
        options.height = recording.height;
        options.memoryStore = true;  // the recorded progress, in memory: the player's own is left alone
        options.fixedStep = true;
        Glowshot::Replay::Play(std::move(recording));
    }
    if (!cl->recordPath.empty()) {
        if (!std::ofstream(cl->recordPath, std::ios::binary | std::ios::trunc)) {
            std::fprintf(stderr, "glowshot: cannot write the recording '%s'\n", cl->recordPath.c_str());
            return 2;
        }
        options.fixedStep = true;
        nlohmann::json launch = {{"scene", options.firstScene},
                                 {"autoplay", cl->autoplay},
                                 {"dev", options.development},
                                 {"level", cl->level},
                                 {"projectile", cl->projectile},
                                 {"remoteConfig", options.remoteConfigPath},
                                 {"remoteConfigHash", options.remoteConfigPath.empty() ? "" : Glowshot::Replay::FileHash(options.remoteConfigPath)},
                                 {"adsSettings", options.adsSettingsPath},
                                 {"adsSettingsHash", options.adsSettingsPath.empty() ? "" : Glowshot::Replay::FileHash(options.adsSettingsPath)}};
        Glowshot::Replay::RecordTo(cl->recordPath, BuildDescription(), std::move(launch));
    }
    if (std::string bad = Glowshot::CheckSceneName(options.firstScene); !bad.empty()) {
        std::fprintf(stderr, "glowshot: %s\n", bad.c_str());
        return 2;
    }
    if (!options.adsSettingsPath.empty()) {
        // A settings file that names an unknown value is a mistake on the command line: say so
        // before anything starts rather than play with settings nobody asked for.
        try {
            Engine::QuilletAdsSettings::LoadFile(options.adsSettingsPath);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "glowshot: %s\n", e.what());
            return 2;
        }
    }
    if (cl->level > 0) {
        // The catalogue decides the range: the settings asset as shipped (the remote
        // configuration, read later, may still change the catalogue).
        std::string levelError;
        if (!Glowshot::LaunchOptions::ValidateStartLevel(cl->level, levelError)) {
            std::fprintf(stderr, "glowshot: %s\n\n%s", levelError.c_str(), Glowshot::Usage().c_str());
            return 2;
        }
        Glowshot::LaunchOptions::SetStartLevel(cl->level);
    }
    if (!cl->projectile.empty())
        if (auto type = Engine::Enums::Parse<Glowshot::ProjectileType>(cl->projectile)) Glowshot::GameplaySandbox::SetRequestedProjectile(*type);
    if (options.display == Engine::RuntimeOptions::Display::Window) {
        std::string why;
        if (!FindDisplay(why)) {
            // Nothing could be seen; say so, and show the game running in the terminal instead
            // of drawing into nowhere until someone notices. A plain start (the game, no limits,
            // no recording) has the bot play every level headless, so the game is seen working.
            if (options.frames == 0 && options.seconds == 0 && options.firstScene == "Main" && !cl->autoplay && cl->level == 0 &&
                cl->recordPath.empty() && cl->replayPath.empty()) {
                std::fprintf(stderr,
                             "glowshot: no display found (%s), so there is no window to play in.\n"
                             "glowshot: the bot plays every level without a window instead (--autoplay --all --headless).\n"
                             "          On a machine with a display the game opens a window.\n",
                             why.c_str());
                std::vector<std::string> botArgs = args;
                botArgs.push_back("--headless");
                return Glowshot::Autoplay::RunAll(argv[0], botArgs);
            }
            // (A replay runs to the end of its recording, so it gets no cap.)
            if (options.frames == 0 && options.seconds == 0 && cl->replayPath.empty()) options.frames = 300;
            std::fprintf(stderr,
                         "glowshot: no display found (%s), so there is no window to play in.\n"
                         "glowshot: running the game without a window%s instead. On a machine with a display it\n"
                         "          opens a window; here, --offscreen --frames 120 --screenshot shot.png takes a picture.\n",
                         why.c_str(),
                         options.frames > 0    ? (" for " + std::to_string(options.frames) + " frames").c_str()
                         : options.seconds > 0 ? (" for " + std::to_string(options.seconds) + " s").c_str()
                                               : " to the end of the recording");
            options.display = Engine::RuntimeOptions::Display::Headless;
            options.progress = true;
        }
    }
    if (cl->autoplay && cl->all) return Glowshot::Autoplay::RunAll(argv[0], args);
    if (cl->autoplay && cl->soak > 0)
        Glowshot::Soak::Enable(cl->soak);
    else if (cl->autoplay)
        Glowshot::Autoplay::Enable({.level = cl->level});
    options.buildDescription = BuildDescription();
    options.commandLine = "glowshot";
    for (const std::string& a : args) options.commandLine += " " + a;
    try {
        int status = 0;
        {
            Engine::Runtime runtime(options);
            status = runtime.Run();
        }
        if (Glowshot::Replay::CurrentMode() != Glowshot::Replay::Mode::Off) {
            std::printf("glowshot: %s\n", Glowshot::Replay::Summary().c_str());
            if (Glowshot::Replay::Failed()) {
                if (Glowshot::Replay::CurrentMode() == Glowshot::Replay::Mode::Record)
                    std::fprintf(stderr, "glowshot: %s\n", Glowshot::Replay::Problem().c_str());
                return status == 0 ? 1 : status;
            }
        }
        if (cl->soak > 0) return status != 0 ? status : Glowshot::Soak::Report();
        if (cl->autoplay) return status != 0 ? status : Glowshot::Autoplay::Report();
        return status;
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        std::fprintf(stderr, "glowshot: could not start: %s\n", e.what());
        return 1;
    }
}
