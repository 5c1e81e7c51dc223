/*
 * Turns the argument list into a CommandLine in two passes: a loop reads the options one by one
 * and checks each value by itself, then a row of tests refuses combinations that contradict each
 * other. The first fault found sets the error text and ends the parse with no result, so a caller
 * never sees half-filled options. Scene names are only checked for their form during parsing;
 * whether a scene exists is a separate question, answered by looking in the folder that holds the
 * scene files.
 */
#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/scene/SceneManager.h"

#include "game/GameTypes.h"

namespace Glowshot {
namespace {
// The whole text must be the number: "12" passes, while "12x", " 12", "+12" and an empty text
// fail, as does a value too large for 64 bits. On failure from_chars leaves `out` as it was,
// unless digits were read and something followed them.
bool ParseInt(const std::string& text, std::int64_t& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}
// std::stod throws when there is no number or it is out of range, and the catch turns that into
// false. It also stops quietly at the first character it cannot use, so "1.5s" gives used = 3 of 4
// and is refused. "inf" and "nan" do parse, which is why isfinite is needed.
bool ParseSeconds(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}
}  // namespace

// The default size is written out in this text, not taken from DefaultWidth and DefaultHeight, so
// they have to be changed together. The same goes for an option added to ParseCommandLine.
std::string Usage() {
    return "usage: glowshot [options]\n"
           "  --headless             run without a window (fixed frame time, nothing drawn)\n"
           "  --offscreen            draw without a display (screenshots)\n"
           "  --frames N             stop after N frames\n"
           "  --seconds S            stop after S seconds\n"
           "  --data-dir DIR         keep the store, log and analytics in DIR\n"
           "  --screenshot FILE      write a PNG of the last frame to FILE\n"
           "  --remote-config FILE   use FILE as the fetched remote configuration\n"
           "  --ads-settings FILE    make advertisements unavailable, failing or slow (JSON)\n"
           "  --scene NAME           start from scene NAME instead of Main\n"
           "  --size WxH             window or offscreen size (default 540x960, portrait; the window\n"
           "                         can be resized)\n"
           "  --dev                  development build (debug screen, development keys)\n"
           "  --stats                print frame-time figures when the run ends\n"
           "  --uncapped             draw frames as fast as possible instead of at 60 per second\n"
           "  --version              print the version and the commit it was built from\n"
           "  --projectile NAME      with --scene GameplaySandbox: the projectile kind to steer (Glow, Car, ...)\n"
           "  --level N              start at catalogue level N (1-based), as if the saved level were N\n"
           "  --record FILE          write the run's input to FILE (JSON lines) to replay it later\n"
           "  --replay FILE          play a recording back on the fixed frame step and check that the\n"
           "                         session comes out the same (level, scene, size, ... come from FILE)\n"
           "  --autoplay             the bot plays the level (tap to play, steer, take the reward) and\n"
           "                         prints a line for it; exit 0 when it was won\n"
           "  --all                  with --autoplay: play every catalogue level, one line each\n"
           "  --soak N               with --autoplay: play N levels in a row in one process, the game's\n"
           "                         own level flow, measuring pools, scenes and memory after each\n"
           "  --help                 show this text\n";
}

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    const std::string suffix = ".scene.json";
    std::error_code ec;
    auto folder = std::filesystem::path(Engine::SceneManager::ScenePath("Main")).parent_path();
    // The error_code overloads keep a missing or unreadable folder from throwing: the loop ends
    // and the names found so far, perhaps none, are returned.
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string file = it->path().filename().string();
        // The size must exceed the suffix, so a file called just ".scene.json" does not yield an
        // empty name. "Main.scene.json" has 15 characters, the suffix 11, which leaves "Main".
        if (file.size() > suffix.size() && file.ends_with(suffix)) names.push_back(file.substr(0, file.size() - suffix.size()));
    }
    // A directory is listed in no particular order; sorting gives the same list on each machine.
    std::sort(names.begin(), names.end());
    return names;
}

std::string CheckSceneName(const std::string& name) {
    if (Engine::SceneManager::SceneExists(name)) return {};
    std::string list;
    for (const std::string& n : SceneNames()) list += (list.empty() ? "" : ", ") + n;
    return "there is no scene '" + name + "'; the scenes are: " + (list.empty() ? std::string("(none found)") : list);
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    auto& o = cl.options;
    o.width = DefaultWidth;
    o.height = DefaultHeight;
    bool headless = false, offscreen = false;
    std::vector<std::string> shaping;  // options a replay takes from its recording instead
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves `i` onto it, so the loop does not read it
        // again as an option. An argument starting with "--" counts as the next option: "--level
        // --dev" reports a missing value, while "--level -5" gets through and fails the range
        // test. `a` still refers to the option's own name after the step.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Kept in the order given, so that the refusal further down can name the first one.
        // Options left out of this list, such as --headless, --stats or --data-dir, may be
        // combined with --replay.
        if (a == "--level" || a == "--scene" || a == "--dev" || a == "--projectile" || a == "--size" || a == "--remote-config" ||
            a == "--ads-settings" || a == "--frames" || a == "--seconds" || a == "--autoplay" || a == "--soak")
            shaping.push_back(a);
        if (a == "--headless") {
            headless = true;
        } else if (a == "--offscreen") {
            offscreen = true;
        } else if (a == "--autoplay") {
            cl.autoplay = true;
        } else if (a == "--all") {
            cl.all = true;
        } else if (a == "--soak") {
            if (!value(v)) return std::nullopt;
            std::int64_t n = 0;
            // Zero is refused because a soak of 0 means off, and the upper limit keeps the cast to
            // int within range.
            if (!ParseInt(v, n) || n < 1 || n > 10000000) {
                error = "--soak needs a number of levels from 1, got '" + v + "'";
                return std::nullopt;
            }
            cl.soak = static_cast<int>(n);
        } else if (a == "--dev") {
            o.development = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option elsewhere on the line still gives an
            // error instead of the help text.
            cl.showHelp = true;
        } else if (a == "--version") {
            cl.showVersion = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--uncapped") {
            o.uncapped = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, o.frames) || o.frames <= 0) {
                error = "--frames needs a positive whole number, got '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!ParseSeconds(v, o.seconds) || o.seconds <= 0) {
                error = "--seconds needs a positive number, got '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            std::int64_t w = 0, h = 0;
            // The text is split at its first 'x': "540x960" gives 540 and 960, and "540x960x2"
            // fails because "960x2" is not a number. The npos test must come first, as npos + 1
            // wraps to 0 and would hand the whole text to the second ParseInt.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192) {
                error = "--size needs WIDTHxHEIGHT between 16 and 8192, got '" + v + "'";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotPath)) return std::nullopt;
        } else if (a == "--remote-config") {
            if (!value(o.remoteConfigPath)) return std::nullopt;
        } else if (a == "--ads-settings") {
            if (!value(o.adsSettingsPath)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.firstScene)) return std::nullopt;
            // Only the form is checked here; CheckSceneName tells whether the scene exists.
            if (o.firstScene.find('/') != std::string::npos || o.firstScene.find("..") != std::string::npos) {
                error = "--scene takes a scene name, not a path: '" + o.firstScene + "'";
                return std::nullopt;
            }
        } else if (a == "--level") {
            if (!value(v)) return std::nullopt;
            std::int64_t n = 0;
            // Zero is refused since it stands for the saved progress's level in CommandLine.
            if (!ParseInt(v, n) || n < 1 || n > 1000000) {
                error = "--level needs a level number from 1, got '" + v + "'";
                return std::nullopt;
            }
            cl.level = static_cast<int>(n);
        } else if (a == "--record") {
            if (!value(cl.recordPath)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(cl.replayPath)) return std::nullopt;
        } else if (a == "--projectile") {
            if (!value(cl.projectile)) return std::nullopt;
            auto type = Engine::Enums::Parse<ProjectileType>(cl.projectile);
            // None is a name the enum can parse but no projectile to steer, so it is refused like
            // an unknown one. The parsed value is dropped and the name itself is kept.
            if (!type || *type == ProjectileType::None) {
                error = "--projectile needs a projectile kind (Glow, Car, Hairdryer, Toaster, Gasoline, Cake, Flatiron, Watermelon, "
                        "WaterBasket, Raccoon, RaccoonBee, RaccoonPink), got '" + cl.projectile + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // The combinations are tested after the loop, so the order of options on the line makes no
    // difference.
    if (!cl.recordPath.empty() && !cl.replayPath.empty()) {
        error = "--record and --replay exclude each other";
        return std::nullopt;
    }
    // With "--replay run.jsonl --dev --level 3" the message names --dev, the first of the two.
    if (!cl.replayPath.empty() && !shaping.empty()) {
        error = "--replay takes the session's options from the recording; " + shaping.front() + " cannot be given with it";
        return std::nullopt;
    }
    if (cl.all && !cl.autoplay) {
        error = "--all only applies with --autoplay";
        return std::nullopt;
    }
    // --all without --autoplay was already refused above, so when `all` is set here the bot is on
    // and the clash can only be between --soak and --all. That is what lets the message be chosen
    // by `all` alone.
    if (cl.soak > 0 && (!cl.autoplay || cl.all)) {
        error = cl.all ? "--soak and --all exclude each other" : "--soak only applies with --autoplay";
        return std::nullopt;
    }
    if (cl.all && !cl.recordPath.empty()) {
        error = "--record takes one run, and --autoplay --all plays each level in a run of its own: record a level with --autoplay --level N --record FILE";
        return std::nullopt;
    }
    if (cl.all && cl.level > 0) {
        error = "--all plays every level; --level cannot be given with it";
        return std::nullopt;
    }
    if (!cl.projectile.empty() && o.firstScene != "GameplaySandbox") {
        error = "--projectile only applies to --scene GameplaySandbox";
        return std::nullopt;
    }
    if (headless && offscreen) {
        error = "--headless and --offscreen exclude each other";
        return std::nullopt;
    }
    // At most one of the two flags can be set after the test above; with neither, the game opens a
    // window.
    o.display = headless ? Engine::RuntimeOptions::Display::Headless
                         : (offscreen ? Engine::RuntimeOptions::Display::Offscreen : Engine::RuntimeOptions::Display::Window);
    return cl;
}

}  // namespace Glowshot
