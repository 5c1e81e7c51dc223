// DesktopLinks: while the game runs in a window, Application::OpenURL hands links to the
// desktop (SDL's URL opener, which runs the desktop's own opener program). Links of a scheme no
// program on the machine claims (a phone store's "market://" on a desktop) are not handed over:
// they get a warning instead of a silent nothing. Headless and offscreen runs install nothing,
// so links are only logged and recorded there.
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "engine/platform/DesktopLinks.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

extern char** environ;

namespace Engine {

std::string DesktopLinks::SchemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    for (std::size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!(std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.')))) return {};
    }
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

namespace {

/// Asks the desktop which program opens links of `scheme` (xdg-mime, run without a shell);
/// false when none does or the question cannot be asked.
bool DesktopHandles(const std::string& scheme) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string type = "x-scheme-handler/" + scheme;
    char* argv[] = {const_cast<char*>("xdg-mime"), const_cast<char*>("query"), const_cast<char*>("default"), type.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-mime", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string answer;
    if (rc == 0) {
        char buffer[256];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer.clear();
    }
    close(out[0]);
    return answer.find_first_not_of(" \t\r\n") != std::string::npos;
}

}  // namespace

void DesktopLinks::Open(const std::string& url) {
    const std::string scheme = SchemeOf(url);
    if (scheme.empty()) {
        Debug::LogWarning("Not opening '" + url + "': it is not a link (no scheme such as https:).");
        return;
    }
    const bool common = scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "file";
    if (!common && !DesktopHandles(scheme)) {
        Debug::LogWarning("Not opening " + url + ": no program on this machine opens " + scheme + ": links.");
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) Debug::LogWarning("The desktop could not open " + url + " (" + SDL_GetError() + ").");
}

namespace {

class DesktopLinksModule final : public EngineModule {
public:
    std::string_view Name() const override { return "DesktopLinks"; }
    int Order() const override { return 110; }  // after the window has opened

    void Startup(const RuntimeOptions& options) override {
        if (options.display != RuntimeOptions::Display::Window) return;
        const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
        const std::string name = driver ? driver : "";
        if (name.empty() || name == "offscreen" || name == "dummy") return;  // no desktop to hand links to
        Application::SetUrlOpener(DesktopLinks::Open);
        _installed = true;
    }
    void Shutdown() override {
        if (_installed) Application::SetUrlOpener(nullptr);
        _installed = false;
    }

private:
    bool _installed = false;
};

}  // namespace

ENGINE_MODULE(DesktopLinksModule)

}  // namespace Engine
