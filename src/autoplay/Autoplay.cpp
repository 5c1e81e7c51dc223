#include "autoplay/Autoplay.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/GameSaveData.h"
#include "game/GameSessionState.h"
#include "game/GameSettings.h"
#include "game/GameState.h"
#include "game/LaunchOptions.h"
#include "gameplay/IProjectile.h"
#include "targets/IProjectileTarget.h"

namespace Glowshot {

using namespace Engine;

namespace {

enum class Phase { WaitMenu, Playing, WaitResult, Leaving, Done };

struct BotState {
    bool enabled = false;
    AutoplaySettings settings;
    int exitCode = 1;
    std::string line;

    Phase phase = Phase::WaitMenu;
    int tries = 1;
    float gameSeconds = 0;
    float phaseSeconds = 0;
    bool won = false;
    int stars = 0;
    std::string location, projectile;

    // The finger: one steering finger, or a tap in two frames.
    static constexpr int Finger = 1;
    bool fingerDown = false;
    Vector2 fingerAt{0, 0};
    bool tapPending = false;
    Vector2 tapAt{0, 0};
    int taps = 0;
    bool menuSeen = false;
    bool pressNoted = false;
    bool haveTilt = false;
    float sinceCheck = 0;
    int stuckChecks = 0;
    Vector3 lastCheckAt{0, 0, 0};
    const void* finishedSession = nullptr;
    float tilt = 0;
    bool gaveUp = false;
    int leaveFrames = 0;
};

BotState& S() {
    static BotState s;
    return s;
}

float SignedYaw(Vector3 from, Vector3 to) {
    from.y = 0;
    to.y = 0;
    if (glm::length(from) < 1e-4f || glm::length(to) < 1e-4f) return 0;
    from = glm::normalize(from);
    to = glm::normalize(to);
    const float cross = from.z * to.x - from.x * to.z;  // positive: `to` lies to the right (yaw +)
    const float dot = glm::clamp(glm::dot(from, to), -1.0f, 1.0f);
    return glm::degrees(std::atan2(cross, dot));
}

float Elevation(const Vector3& v) { return glm::degrees(std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z))); }

/// The target a player is pointed at: the marked (priority) one still in play.
IProjectileTarget* CurrentTarget() {
    IProjectileTarget* first = nullptr;
    for (IProjectileTarget* t : FindObjectsOfType<IProjectileTarget>())
        if (t->IsPriorityTarget() && !t->Inactive()) {
            first = t;
            break;
        }
    return first;
}

/// An active, interactable button whose object has one of the names, or nullptr. With `scene`
/// loaded, only that scene's buttons count (a screen's "Get" is not the one of a screen under it).
Button* FindButton(std::initializer_list<const char*> names, const char* scene = nullptr) {
    const Scene* only = scene ? SceneManager::GetSceneByName(scene) : nullptr;
    for (Button* b : FindObjectsOfType<Button>()) {
        if (only && b->GetTransform()->Root()->GetGameObject()->GetScene() != only) continue;
        for (const char* n : names)
            if (b->GetGameObject()->Name() == n && b->Interactable()) return b;
    }
    return nullptr;
}

/// The result screen's scene, whose buttons the bot takes once a try has ended.
constexpr const char* ResultScene = "ResultScreen";

/// A screen point on the button, found as a player finds it: where it shows (the engine's own
/// hit test of its rect, on a grid over the screen, centre-most first).
bool ScreenPoint(Button* b, Vector2& out) {
    auto* rect = b->GetGameObject()->GetComponent<RectTransform>();
    if (!rect) return false;
    const float w = float(Screen::Width()), h = float(Screen::Height());
    bool found = false;
    float best = 0;
    for (int iy = 1; iy < 32; ++iy)
        for (int ix = 1; ix < 18; ++ix) {
            const Vector2 p{w * ix / 18.0f, h * iy / 32.0f};
            if (!RectTransformUtility::RectangleContainsScreenPoint(*rect, p, nullptr)) continue;
            const float d = glm::length(p - Vector2{w * 0.5f, h * 0.45f});
            if (!found || d < best) out = p, best = d, found = true;
        }
    return found;
}

/// What the result screen says: 1 a win, 0 a loss, -1 nothing readable (yet).
int ReadResult() {
    for (Text* t : FindObjectsOfType<Text>()) {
        std::string text = t->GetText();
        for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (text.find("fail") != std::string::npos || text.find("try again") != std::string::npos || text.find("lost") != std::string::npos)
            return 0;
        if (text.find("win") != std::string::npos || text.find("complete") != std::string::npos) return 1;
    }
    return -1;
}

void Tap(Vector2 at) {
    BotState& s = S();
    if (s.tapPending || s.fingerDown) return;
    Input::FeedTouch(BotState::Finger, TouchPhase::Began, at);
    s.tapPending = true;
    s.tapAt = at;
    ++s.taps;
}

/// Taps a button where it shows; when no point of the screen reaches it (a canvas not laid out
/// on this screen, as in a run without drawing), it is clicked as a tap on it would click it.
void Press(Button* b) {
    Vector2 at;
    if (ScreenPoint(b, at)) {
        Tap(at);
        return;
    }
    if (!S().pressNoted) {
        Debug::Log("Autoplay: no point of the screen reaches '" + b->GetGameObject()->Name() + "'; clicking it as a tap would.");
        S().pressNoted = true;
    }
    b->Press();
    ++S().taps;
}

void ReleaseFinger() {
    BotState& s = S();
    if (!s.fingerDown) return;
    Input::FeedTouch(BotState::Finger, TouchPhase::Ended, s.fingerAt);
    s.fingerDown = false;
}

void Steer(GameSessionState& session) {
    BotState& s = S();
    const float w = float(Screen::Width()), h = float(Screen::Height());
    const Vector2 centre{w * 0.5f, h * 0.5f};
    IProjectile* projectile = session.Projectile();
    IProjectileTarget* target = CurrentTarget();

    float dyaw = 0, dpitch = 0;
    if (projectile && target) {
        Vector3 aim = target->Position();
        if (Transform* f = target->AutoFinishTransform()) aim = f->Position();
        if (auto* c = dynamic_cast<Component*>(target)) {
            // Aim at the middle of what shows (a person's point is at the feet).
            if (auto* box = c->GetGameObject()->GetComponentInChildren<BoxCollider>())
                if (!box->IsTrigger()) aim = box->GetTransform()->TransformPoint(box->Center());
        }
        Transform* pt = projectile->GetTransform();
        const Vector3 to = aim - pt->Position();
        // The heading is where the camera looks (the projectile flies where the rig looks); its
        // pitch is measured from the camera's own tilt at the start of the try.
        Camera* cam = Camera::Main();
        const Vector3 heading = cam ? cam->GetTransform()->Forward() : pt->Forward();
        if (!s.haveTilt) {
            s.tilt = Elevation(heading);
            s.haveTilt = true;
        }
        const float yawError = SignedYaw(heading, to);
        const float pitchError = Elevation(to) - (Elevation(heading) - s.tilt);
        dyaw = std::clamp(yawError * 0.25f, -5.0f, 5.0f);
        dpitch = std::clamp(pitchError * 0.25f, -3.0f, 3.0f);
    }
    const GameSettings* settings = GameSettings::Instance();
    float sensitivity = settings->ProjectileCameraSensitivity();
    switch (session.CurrentProjectileType()) {
        case ProjectileBaseType::Car: sensitivity = settings->CarCameraSensitivity(); break;
        case ProjectileBaseType::Animal: sensitivity = settings->RaccoonCameraSensitivity(); break;
        default: break;
    }
    if (sensitivity <= 0) sensitivity = 100;
    const Vector2 delta{dyaw / sensitivity * w, dpitch / sensitivity * h};

    if (!s.fingerDown) {
        s.fingerAt = centre;
        Input::FeedTouch(BotState::Finger, TouchPhase::Began, s.fingerAt);
        s.fingerDown = true;
        return;
    }
    Vector2 next = s.fingerAt + delta;
    if (next.x < w * 0.1f || next.x > w * 0.9f || next.y < h * 0.1f || next.y > h * 0.9f) {
        // Out of room: lift and put the finger down in the middle again, as a thumb does.
        ReleaseFinger();
        return;
    }
    s.fingerAt = next;
    Input::FeedTouch(BotState::Finger, TouchPhase::Moved, s.fingerAt);
}

void Finish(bool won) {
    BotState& s = S();
    s.won = won;
    char buf[256];
    int number = s.settings.level;
    if (number <= 0)
        if (GameSaveData* save = GameSaveData::Instance()) number = save->LevelIndex() + 1;
    std::snprintf(buf, sizeof buf, "level %2d  %-20s  %-11s  %-4s  tries %d  %5.1f s  stars %d", number, s.location.c_str(),
                  s.projectile.c_str(), won ? "won" : "lost", s.tries, s.gameSeconds, s.stars);
    s.line = buf;
    std::printf("%s\n", buf);
    std::fflush(stdout);
    Debug::Log("Autoplay: " + s.line);
    s.exitCode = won ? 0 : 1;
    s.phase = Phase::Leaving;
    s.leaveFrames = 0;
    if (s.settings.levelEnded) s.settings.levelEnded(s.line, won);
}

/// Continuous play: the bot starts over on the level that loads next, its last line kept.
void PlayOn() {
    BotState& s = S();
    BotState next;
    next.enabled = true;
    next.settings = s.settings;
    next.exitCode = s.exitCode;
    next.line = s.line;
    next.pressNoted = s.pressNoted;
    s = next;
}

void Tick(float deltaTime, float unscaledDeltaTime) {
    BotState& s = S();
    if (s.tapPending) {
        Input::FeedTouch(BotState::Finger, TouchPhase::Ended, s.tapAt);
        s.tapPending = false;
        return;
    }
    s.phaseSeconds += unscaledDeltaTime;
    GameSessionState* session = GameSessionState::Instance();
    const float w = float(Screen::Width()), h = float(Screen::Height());

    switch (s.phase) {
        case Phase::WaitMenu: {
            // After a restart the finished level's session may still be there while the fresh copy loads.
            // (A fresh copy may even sit at the old one's address, so what counts is that it has not ended.)
            if (s.phaseSeconds > 60.0f) {
                Finish(false);  // no level came to play
                return;
            }
            // A prompt between the levels (rate the game) is closed, as a player would.
            if (Button* close = FindButton({"Close"})) {
                Press(close);
                return;
            }
            if (!session || !session->Projectile() || session->Completed()) return;
            if (session->GameplayStarted()) {
                s.phase = Phase::Playing;
                s.phaseSeconds = 0;
                return;
            }
            if (session->Projectile()) {
                s.location = GameState::Instance() ? GameState::Instance()->CurrentLevel().LocationScene() : "";
                s.projectile = Enums::ToString(session->Projectile()->Type());
            }
            if (Button* play = FindButton({"Play", "PlayButton"})) {
                s.menuSeen = true;
                if (s.phaseSeconds > 0.7f) {  // the menu has come in (or the last tap did not land)
                    Press(play);
                    s.phaseSeconds = 0;
                }
            } else if (s.menuSeen) {
                // The menu has gone: play (move-on-hold families start when the finger is held).
                s.phase = Phase::Playing;
                s.phaseSeconds = 0;
            } else if (s.phaseSeconds > 5.0f) {
                Tap({w * 0.5f, h * 0.3f});  // a menu without a play button that leaves on a tap
                s.phaseSeconds = 0;
            }
            return;
        }
        case Phase::Playing: {
            if (!session) return;
            if (session->Completed()) {
                ReleaseFinger();
                s.finishedSession = session;
                if (IProjectile* p = session->Projectile()) {
                    const Vector3 at = p->GetTransform()->Position();
                    Debug::Log("Autoplay: the try ended with the projectile at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                               std::to_string(at.z) + ").");
                }
                s.won = session->TargetsLeft() == 0 && !s.gaveUp;
                if (GameSaveData* save = GameSaveData::Instance()) s.stars = save->LevelCollectedStars();
                s.phase = Phase::WaitResult;
                s.phaseSeconds = 0;
                return;
            }
            s.gameSeconds += deltaTime;
            if (s.gaveUp && FindButton({"Restart", "RestartButton", "Retry", "TryAgain", "Get", "GetButton", "Skip"}, ResultScene)) {
                // The losing key ended the try: on to the result.
                Input::FeedKey(KeyCode::L, false);
                ReleaseFinger();
                s.finishedSession = session;
                s.won = false;
                s.phase = Phase::WaitResult;
                s.phaseSeconds = 0;
                return;
            }
            if (IProjectile* p = session->Projectile(); p && session->GameplayStarted()) {
                // Stuck (a car against something it cannot climb): give the try up after a while.
                s.sinceCheck += deltaTime;
                if (s.sinceCheck >= 3.0f) {
                    const Vector3 at = p->GetTransform()->Position();
                    s.stuckChecks = glm::length(at - s.lastCheckAt) < 0.5f ? s.stuckChecks + 1 : 0;
                    if (s.stuckChecks == 1)
                        Debug::Log("Autoplay: the projectile has not moved for 3 s at (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                                   ", " + std::to_string(at.z) + ").");
                    s.lastCheckAt = at;
                    s.sinceCheck = 0;
                    if (s.stuckChecks >= 4 && !s.gaveUp) {
                        s.gaveUp = true;
                        Input::FeedKey(KeyCode::L, true);
                        return;
                    }
                }
            }
            if (s.gameSeconds > s.settings.tryTimeout && !s.gaveUp) {
                // Stuck: give the try up with the game's own losing key.
                s.gaveUp = true;
                Input::FeedKey(KeyCode::L, true);
                return;
            }
            if (s.gaveUp) Input::FeedKey(KeyCode::L, false);
            if (s.phaseSeconds > s.settings.tryTimeout + 30.0f) {
                // Not even the losing key ended it: report the level as lost and stop.
                ReleaseFinger();
                Finish(false);
                return;
            }
            Steer(*session);
            return;
        }
        case Phase::WaitResult: {
            if (s.phaseSeconds < 0.5f) return;
            if (const int read = ReadResult(); read >= 0 && !s.gaveUp) s.won = read == 1;
            const bool last = s.won || s.tries >= s.settings.maxTries;
            if (Vector2 at; Button* unlock = FindButton({"UnlockButton", "SkipUnlock"}, ResultScene)) {
                if (ScreenPoint(unlock, at)) {
                    // A result that first fills a projectile's unlock: take it, then the reward follows.
                    Tap(at);
                    s.phaseSeconds = 0;
                    return;
                }
            }
            Button* b = last ? FindButton({"Get", "GetButton", "Continue", "Next", "Skip", "NoThanks"}, ResultScene)
                             : FindButton({"Restart", "RestartButton", "Retry", "TryAgain"}, ResultScene);
            if (!b) {
                if (s.phaseSeconds > 20.0f) Finish(s.won);  // no result screen came: report what happened
                return;
            }
            Press(b);
            if (last) {
                Finish(s.won);
            } else {
                ++s.tries;
                s.gameSeconds = 0;
                s.gaveUp = false;
                s.taps = 0;
                s.menuSeen = false;
                s.haveTilt = false;
                s.stuckChecks = 0;
                s.sinceCheck = 0;
                s.phase = Phase::WaitMenu;
                s.phaseSeconds = 0;
            }
            return;
        }
        case Phase::Leaving:
            // A few frames for the result's tap to land and the progress to be saved, then quit.
            if (++s.leaveFrames > 30) {
                if (s.settings.continuous) return PlayOn();
                s.phase = Phase::Done;
                Application::Quit();
            }
            return;
        case Phase::Done: return;
    }
}

class AutoplayModule : public EngineModule {
public:
    std::string_view Name() const override { return "Autoplay"; }
    int Order() const override { return 900; }
    void AfterUpdate(float deltaTime, float unscaledDeltaTime) override {
        if (S().enabled) Tick(deltaTime, unscaledDeltaTime);
    }
};

}  // namespace

void Autoplay::Enable(const AutoplaySettings& settings) {
    BotState& s = S();
    s = BotState{};
    s.enabled = true;
    s.settings = settings;
}
bool Autoplay::Enabled() { return S().enabled; }
int Autoplay::ExitCode() { return S().exitCode; }
const std::string& Autoplay::ResultLine() { return S().line; }

int Autoplay::Report() {
    BotState& s = S();
    if (s.line.empty()) {
        std::printf("level %2d  %-20s  %-11s  unfinished (the run stopped first)\n", s.settings.level, s.location.c_str(), s.projectile.c_str());
        std::fflush(stdout);
        return 1;
    }
    return s.exitCode;
}

int Autoplay::RunAll(const std::string& program, const std::vector<std::string>& args) {
    namespace fs = std::filesystem;
    std::vector<std::string> passOn;
    std::string dataDir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--all" || args[i] == "--autoplay") continue;
        if (args[i] == "--level" && i + 1 < args.size()) {
            ++i;  // every level gets its own
            continue;
        }
        if (args[i] == "--data-dir" && i + 1 < args.size()) {
            dataDir = args[++i];
            continue;
        }
        passOn.push_back(args[i]);
    }
    std::error_code ec;
    if (dataDir.empty()) dataDir = (fs::temp_directory_path(ec) / ("glowshot-autoplay-" + std::to_string(::getpid()))).string();
    int levels = 0;
    for (std::string why; LaunchOptions::ValidateStartLevel(levels + 1, why);) ++levels;
    if (levels == 0) {
        std::fprintf(stderr, "glowshot: the catalogue has no levels to play\n");
        return 1;
    }
    int won = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 1; n <= levels; ++n) {
        const std::string dir = (fs::path(dataDir) / ("level-" + std::to_string(n))).string();
        fs::remove_all(dir, ec);  // a fresh progress for every level
        std::vector<std::string> childArgs = {program, "--autoplay", "--level", std::to_string(n), "--data-dir", dir};
        const bool limited = std::find(passOn.begin(), passOn.end(), "--frames") != passOn.end() ||
                             std::find(passOn.begin(), passOn.end(), "--seconds") != passOn.end();
        if (!limited) childArgs.insert(childArgs.end(), {"--frames", "60000"});  // a stuck run still ends
        if (std::find(passOn.begin(), passOn.end(), "--offscreen") == passOn.end() &&
            std::find(passOn.begin(), passOn.end(), "--headless") == passOn.end())
            childArgs.push_back("--headless");  // twenty windows in a row help nobody: watch one with --level
        childArgs.insert(childArgs.end(), passOn.begin(), passOn.end());
        std::vector<char*> argv;
        for (auto& a : childArgs) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::fprintf(stderr, "glowshot: could not start the run of level %d\n", n);
            return 1;
        }
        if (pid == 0) {
            ::execv(program.c_str(), argv.data());
            std::_Exit(127);
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1))
            std::printf("level %2d  the run ended abnormally (status %d)\n", n, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (ok) ++won;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("autoplay: %d of %d levels won in %.0f s\n", won, levels, seconds);
    return won == levels ? 0 : 1;
}

}  // namespace Glowshot

ENGINE_MODULE(Glowshot::AutoplayModule)
