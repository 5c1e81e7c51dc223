#include "CommandLine.h"

#include <charconv>
#include <cmath>

#include "game/GameTypes.h"

namespace Glowshot {
namespace {
bool ParseInt(const std::string& text, std::int64_t& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}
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
           "  --size WxH             window or offscreen size (default 1280x720)\n"
           "  --dev                  development build (debug screen, development keys)\n"
           "  --projectile NAME      with --scene GameplaySandbox: the projectile kind to steer (Glow, Car, ...)\n"
           "  --help                 show this text\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    auto& o = cl.options;
    bool headless = false, offscreen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            headless = true;
        } else if (a == "--offscreen") {
            offscreen = true;
        } else if (a == "--dev") {
            o.development = true;
        } else if (a == "--help" || a == "-h") {
            cl.showHelp = true;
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
            if (o.firstScene.find('/') != std::string::npos || o.firstScene.find("..") != std::string::npos) {
                error = "--scene takes a scene name, not a path: '" + o.firstScene + "'";
                return std::nullopt;
            }
        } else if (a == "--projectile") {
            if (!value(cl.projectile)) return std::nullopt;
            auto type = Engine::Enums::Parse<ProjectileType>(cl.projectile);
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
    if (!cl.projectile.empty() && o.firstScene != "GameplaySandbox") {
        error = "--projectile only applies to --scene GameplaySandbox";
        return std::nullopt;
    }
    if (headless && offscreen) {
        error = "--headless and --offscreen exclude each other";
        return std::nullopt;
    }
    o.display = headless ? Engine::RuntimeOptions::Display::Headless
                         : (offscreen ? Engine::RuntimeOptions::Display::Offscreen : Engine::RuntimeOptions::Display::Window);
    return cl;
}

}  // namespace Glowshot
