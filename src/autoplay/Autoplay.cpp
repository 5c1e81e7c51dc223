#include "autoplay/Autoplay.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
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
    /// Game seconds into the try when gameplay started (-1: not yet).
    float startedAt = -1;
    /// The projectile's place on the bot's last look, and the game time since.
    Vector3 lastAt{0, 0, 0};
    bool haveLast = false;
    /// How far it moved (horizontally) since then, and its speed over the last frames.
    Vector3 moved{0, 0, 0};
    float speed = 0;
    /// Frames the finger has been up to slow a car for a turn (-1: not braking).
    int liftedFrames = -1;
    /// The side (+1 right, -1 left) the car last went round something.
    float avoidSide = 1;
    bool trace = false;
    int traceFrames = 0;
    bool gaveUp = false;
    int leaveFrames = 0;
};

/// How long the camera's own turn at the start of a level lasts.
constexpr float IntroSeconds = 1.0f;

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

/// The loaded scenes in the order FindObjectsOfType visits them, into a buffer kept from frame
/// to frame (the bot looks things up every frame; a fresh list each time would allocate).
const std::vector<Scene*>& LoadedScenes() {
    static std::vector<Scene*> scenes;
    scenes.clear();
    const int count = SceneManager::SceneCount();
    for (int i = 0; i < count; ++i) scenes.push_back(SceneManager::GetSceneAt(i));
    if (Scene* kept = SceneManager::DontDestroyOnLoadScene(); kept->RootCount() > 0) scenes.push_back(kept);
    return scenes;
}

/// The first active and enabled component of type T over the loaded scenes, in hierarchy order,
/// that `accept` takes: what a walk over FindObjectsOfType<T>() finds first, without building
/// the list. Only the components of objects `candidate` takes are looked at (a cheap test that
/// spares casting every component of the scene).
template <class T, class Candidate, class Accept>
T* FirstOfType(const std::vector<Scene*>& scenes, Candidate&& candidate, Accept&& accept) {
    static_assert(!std::is_base_of_v<Transform, T>, "the walk skips the objects' transforms");
    T* found = nullptr;
    for (Scene* scene : scenes) {
        for (const auto& root : scene->Roots()) {
            root->ForEachInHierarchy([&](GameObject* go) {
                if (found || !go->ActiveSelf()) return false;
                if (!candidate(go)) return true;
                const Component* transform = go->GetTransform();
                for (const auto& c : go->Components())
                    if (c.get() == transform) continue;  // every object has one; never what is looked for
                    else if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsActiveAndEnabled() && accept(t)) {
                        found = t;
                        return false;
                    }
                return true;
            });
            if (found) return found;
        }
    }
    return found;
}

template <class T, class Accept>
T* FirstOfType(const std::vector<Scene*>& scenes, Accept&& accept) {
    return FirstOfType<T>(scenes, [](GameObject*) { return true; }, accept);
}

/// The target a player is pointed at: the marked (priority) one still in play.
IProjectileTarget* CurrentTarget() {
    return FirstOfType<IProjectileTarget>(LoadedScenes(), [](IProjectileTarget* t) { return t->IsPriorityTarget() && !t->Inactive(); });
}

/// An active, interactable button whose object has one of the names, or nullptr. With `scene`
/// loaded, only that scene's buttons count (a screen's "Get" is not the one of a screen under it).
Button* FindButton(std::initializer_list<const char*> names, const char* scene = nullptr) {
    const std::vector<Scene*>& scenes = LoadedScenes();
    const Scene* only = nullptr;
    if (scene)
        for (Scene* sc : scenes)
            if (sc->Name() == scene) {
                only = sc;
                break;
            }
    const auto named = [&](GameObject* go) {
        for (const char* n : names)
            if (go->Name() == n) return true;
        return false;
    };
    return FirstOfType<Button>(scenes, named, [&](Button* b) {
        if (only && b->GetTransform()->Root()->GetGameObject()->GetScene() != only) return false;
        for (const char* n : names)
            if (b->GetGameObject()->Name() == n && b->Interactable()) return true;
        return false;
    });
}

/// The result screen's scene, whose buttons the bot takes once a try has ended.
constexpr const char* ResultScene = "ResultScreen";

/// The object a touch at the screen point would reach with `Handler`'s events: the nearest
/// handler above the topmost graphic there (the event system's own hit test), or nullptr.
template <class Handler>
GameObject* HandlerAt(Vector2 point) {
    EventSystem* events = EventSystem::Current();
    if (!events) return nullptr;
    static std::vector<RaycastResult> hits;
    PointerEventData probe(events);
    probe.SetPosition(point);
    events->RaycastAll(probe, hits);
    return hits.empty() ? nullptr : ExecuteEvents::GetEventHandler<Handler>(hits.front().GameObjectPtr());
}

/// Whether a finger put down at the point lands on the level's touch zone (nothing drawn over it
/// there takes the touch).
bool ReachesTouchZone(GameSessionState& session, Vector2 point) {
    auto* zone = dynamic_cast<Component*>(session.TouchZone());
    return zone && HandlerAt<IPointerDownHandler>(point) == zone->GetGameObject();
}

/// A screen point on the button, found as a player finds it: where it is drawn (its rect seen
/// through its canvas's camera), and only a point where a touch lands on the button itself (the
/// event system's own hit test: the topmost graphic there belongs to the button, not to something
/// drawn over it). The middle of the rect is tried first, then a grid over it.
bool ScreenPoint(Button* b, Vector2& out) {
    auto* rect = b->GetGameObject()->GetComponent<RectTransform>();
    EventSystem* events = EventSystem::Current();
    if (!rect || !events) return false;
    Canvas::UpdateCanvasLayout();
    const Canvas* canvas = b->GetGameObject()->GetComponentInParent<Canvas>();
    const Camera* camera = canvas ? canvas->EventCamera() : nullptr;
    const float w = float(Screen::Width()), h = float(Screen::Height());
    const Rect r = rect->GetRect();
    constexpr int Steps = 6;
    for (int i = -1; i < (Steps - 1) * (Steps - 1); ++i) {
        // i == -1: the centre; then the inside points of a grid, so a button half covered still has
        // a point where it shows.
        const float fx = i < 0 ? 0.5f : float(i % (Steps - 1) + 1) / Steps;
        const float fy = i < 0 ? 0.5f : float(i / (Steps - 1) + 1) / Steps;
        const Vector3 world = rect->GetTransform()->TransformPoint(Vector3(r.XMin() + r.width * fx, r.YMin() + r.height * fy, 0));
        Vector2 p{world.x, world.y};
        if (camera) {
            const Vector3 s = camera->WorldToScreenPoint(world);
            if (s.z <= 0) continue;  // behind the camera
            p = {s.x, s.y};
        }
        if (p.x < 1 || p.y < 1 || p.x > w - 1 || p.y > h - 1) continue;
        if (HandlerAt<IPointerClickHandler>(p) != b->GetGameObject()) continue;
        out = p;
        return true;
    }
    return false;
}

/// Whether `text` holds `word` (lower case), ignoring case.
bool Mentions(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return false;
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && char(std::tolower(static_cast<unsigned char>(text[i + k]))) == word[k]) ++k;
        if (k == word.size()) return true;
    }
    return false;
}

/// What the result screen says: 1 a win, 0 a loss, -1 nothing readable (yet).
int ReadResult() {
    int read = -1;
    FirstOfType<Text>(LoadedScenes(), [&](Text* t) {
        const std::string_view text = t->GetText();
        if (Mentions(text, "fail") || Mentions(text, "try again") || Mentions(text, "lost"))
            read = 0;
        else if (Mentions(text, "win") || Mentions(text, "complete"))
            read = 1;
        return read >= 0;
    });
    return read;
}

void Tap(Vector2 at) {
    BotState& s = S();
    if (s.tapPending || s.fingerDown) return;
    Input::FeedTouch(BotState::Finger, TouchPhase::Began, at);
    s.tapPending = true;
    s.tapAt = at;
    ++s.taps;
}

/// Taps a button where it shows. A button no touch can reach yet (still sliding in, covered) is
/// left alone: the caller tries again a moment later, as a player would.
bool Press(Button* b) {
    Vector2 at;
    if (!ScreenPoint(b, at)) {
        if (!S().pressNoted) {
            Debug::Log("Autoplay: no point of the screen reaches '" + b->GetGameObject()->Name() + "' yet; waiting for it.");
            S().pressNoted = true;
        }
        return false;
    }
    Tap(at);
    return true;
}

void ReleaseFinger() {
    BotState& s = S();
    if (!s.fingerDown) return;
    Input::FeedTouch(BotState::Finger, TouchPhase::Ended, s.fingerAt);
    s.fingerDown = false;
}

/// Degrees in (-180, 180].
float Wrap(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    return degrees - 180.0f;
}

/// The compass heading of a direction in degrees: 0 along +z, positive toward +x.
float YawOf(const Vector3& v) { return glm::degrees(std::atan2(v.x, v.z)); }

/// Where the bot aims for the target: the point a finishing move goes to, else the middle of
/// what shows (a person's own point is at the feet).
Vector3 AimPoint(IProjectileTarget& target) {
    Vector3 aim = target.Position();
    if (Transform* f = target.AutoFinishTransform()) aim = f->Position();
    if (auto* c = dynamic_cast<Component*>(&target))
        if (auto* box = c->GetGameObject()->GetComponentInChildren<BoxCollider>())
            if (!box->IsTrigger()) aim = box->GetTransform()->TransformPoint(box->Center());
    return aim;
}

/// The unit horizontal direction of a compass heading.
Vector3 DirectionOf(float yaw) { return {std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))}; }

/// How far a car-wide lane from `from` along `yaw` is clear of what a car cannot drive through
/// (walls, buildings, posts: colliders with no body), seen at bumper height, up to `range`.
float ClearAhead(const Vector3& from, float yaw, float range) {
    const Vector3 forward = DirectionOf(yaw);
    const Vector3 side{forward.z, 0, -forward.x};
    float clear = range;
    for (float offset : {-1.0f, 0.0f, 1.0f}) {
        const Vector3 origin = from + Vector3(0, 0.6f, 0) + side * offset;
        // Mostly the nearest thing on the lane settles it, and a single-hit ray builds no list;
        // only with something loose nearest are the hits behind it looked through.
        RaycastHit nearest;
        if (!Physics::Raycast(origin, forward, nearest, clear, Physics::AllLayers, QueryTriggerInteraction::Ignore)) continue;
        if (Collider* c = nearest.GetCollider(); c && !c->AttachedRigidbody()) {
            clear = std::min(clear, nearest.Distance());
            continue;
        }
        for (const RaycastHit& hit : Physics::RaycastAll(origin, forward, clear, Physics::AllLayers, QueryTriggerInteraction::Ignore)) {
            Collider* c = hit.GetCollider();
            if (!c || c->AttachedRigidbody()) continue;  // loose or moving things are pushed aside
            clear = std::min(clear, hit.Distance());
            break;
        }
    }
    return clear;
}

/// The heading a car takes toward `goal`: straight at it when the lane is clear, else the
/// nearest heading either side (the side taken last first) with a clear lane, within the
/// level's camera limit.
float AvoidingHeading(const Vector3& from, const Vector3& goal, const CameraLimits& limits, float& lastSide) {
    Vector3 to = goal - from;
    to.y = 0;
    const float distance = glm::length(to);
    const float direct = YawOf(to);
    const float range = std::min(distance, 12.0f);
    float best = direct, bestClear = -1;
    for (int step = 0; step <= 9; ++step)
        for (float side : {lastSide, -lastSide}) {
            const float yaw = direct + side * 10.0f * float(step);
            if (limits._limitDirection && std::fabs(Wrap(yaw - YawOf(limits._limitAxis))) > limits._limitAngle) continue;
            const float clear = ClearAhead(from, yaw, range);
            if (clear >= range - 0.01f) {
                if (step > 0) lastSide = side;
                return yaw;
            }
            if (clear > bestClear) best = yaw, bestClear = clear;
            if (step == 0) break;
        }
    return best;
}

/// Where a car heads for a target it may not be able to turn onto: a target beyond what the
/// camera limit leaves comfortable is driven at from a point short of it on a way the limit
/// allows, so the car comes at it in a straight line instead of sliding past on a bend.
Vector3 ApproachPoint(const Vector3& from, const Vector3& aim, const CameraLimits& limits) {
    if (!limits._limitDirection) return aim;
    constexpr float Run = 7.0f;  // metres of straight approach
    Vector3 to = aim - from;
    to.y = 0;
    if (glm::length(to) <= Run) return aim;
    const float axis = YawOf(limits._limitAxis);
    const float comfortable = std::max(limits._limitAngle - 20.0f, 0.0f);
    const float off = Wrap(YawOf(to) - axis);
    if (std::fabs(off) <= comfortable) return aim;
    return aim - DirectionOf(axis + (off < 0 ? -comfortable : comfortable)) * Run;
}

void Steer(GameSessionState& session, float deltaTime) {
    BotState& s = S();
    const float w = float(Screen::Width()), h = float(Screen::Height());
    const Vector2 centre{w * 0.5f, h * 0.5f};
    IProjectile* projectile = session.Projectile();
    IProjectileTarget* target = CurrentTarget();
    const ProjectileBaseType family = session.CurrentProjectileType();
    const GameSettings* settings = GameSettings::Instance();
    const bool holdToMove = settings && settings->GetMoveOnHold(family);

    // How fast the projectile goes, from where it was on the last look.
    float speed = 0;
    if (projectile) {
        const Vector3 at = projectile->GetTransform()->Position();
        Vector3 moved = at - s.lastAt;
        moved.y = 0;
        s.moved = s.haveLast ? moved : Vector3(0, 0, 0);
        // (Smoothed: a frame may hold one fixed step or two.)
        if (s.haveLast && deltaTime > 0) s.speed = glm::mix(s.speed, glm::length(moved) / deltaTime, 0.3f);
        speed = s.speed;
        s.lastAt = at;
        s.haveLast = true;
    }
    float dyaw = 0, dpitch = 0, yawError = 0;
    if (projectile && target) {
        const Vector3 aim = AimPoint(*target);
        Transform* pt = projectile->GetTransform();
        const Vector3 to = aim - pt->Position();
        // The heading is where the camera looks (the projectile goes where the rig looks); its
        // pitch is measured from the camera's own tilt at the start of the try.
        Camera* cam = Camera::Main();
        const Vector3 heading = cam ? cam->GetTransform()->Forward() : pt->Forward();
        if (!s.haveTilt) {
            s.tilt = Elevation(heading);
            s.haveTilt = true;
        }
        if (family == ProjectileBaseType::Car) {
            // A car turns toward where the camera looks, as far as its wheels turn: the camera is
            // put ahead of the car's own heading by more the farther the car is off its way, and
            // back onto the way as the car comes round.
            const float carYaw = YawOf(pt->Forward());
            yawError = Wrap(AvoidingHeading(pt->Position(), ApproachPoint(pt->Position(), aim, session.CurrentCameraLimits()),
                                            session.CurrentCameraLimits(), s.avoidSide) -
                            carYaw);
            // Thrown back off a wall or a post, the car rolls backwards for a moment, and a
            // rolling-back car turns the other way: the camera goes to the other side meanwhile.
            const bool rollingBack = glm::dot(s.moved, pt->Forward()) < -0.02f;
            const float turn = std::clamp(yawError * 1.5f, -40.0f, 40.0f);
            const float goal = carYaw + (rollingBack ? -turn : turn);
            const float rigError = Wrap(goal - YawOf(heading));
            dyaw = std::clamp(rigError * 0.5f, -8.0f, 8.0f);
            // A sharp turn at speed runs wide: off the gas for a moment (the car slows at once
            // when the finger lifts), with the camera already turned so the car turns meanwhile.
            const bool sharp = std::fabs(yawError) > 45.0f && speed > 6.0f && glm::length(Vector2(to.x, to.z)) < 30.0f;
            if (sharp && s.fingerDown && std::fabs(rigError) < 6.0f) {
                ReleaseFinger();
                s.liftedFrames = 0;
                return;
            }
            if (!s.fingerDown && s.liftedFrames >= 0 && s.liftedFrames < 6 && sharp) {
                ++s.liftedFrames;
                return;
            }
            s.liftedFrames = -1;
        } else {
            yawError = SignedYaw(heading, to);
            const float pitchError = Elevation(to) - (Elevation(heading) - s.tilt);
            dyaw = std::clamp(yawError * 0.25f, -5.0f, 5.0f);
            dpitch = std::clamp(pitchError * 0.25f, -3.0f, 3.0f);
        }
    }
    if (s.trace && projectile && ++s.traceFrames % 15 == 0) {
        // GLOWSHOT_AUTOPLAY_TRACE: what the bot sees and does, four times a second, in the log.
        Transform* pt = projectile->GetTransform();
        const Vector3 at = pt->Position();
        Camera* cam = Camera::Main();
        char line[200];
        std::snprintf(line, sizeof line, "Autoplay: %.2f s at (%.1f, %.1f, %.1f), %.1f m/s, heading %.0f, camera %.0f, off by %.0f toward '%s'%s",
                      s.gameSeconds, at.x, at.y, at.z, speed, YawOf(pt->Forward()), cam ? YawOf(cam->GetTransform()->Forward()) : 0.0f, yawError,
                      target ? target->Tag().c_str() : "", s.fingerDown ? "" : ", finger up");
        Debug::Log(line);
    }
    // Where the projectile moves only while held, the level starts with the finger down and the
    // camera then turns on its own for a moment (toward where the level begins), a drag doing
    // nothing meanwhile: the bot waits for it, with the finger up unless already on its way.
    if (session.GameplayStarted() && s.startedAt < 0) s.startedAt = s.gameSeconds;
    if (holdToMove && s.startedAt >= 0 && s.gameSeconds - s.startedAt < IntroSeconds) {
        if (std::fabs(yawError) > 10.0f) {
            ReleaseFinger();
            return;
        }
        dyaw = dpitch = 0;
    }
    float sensitivity = settings->ProjectileCameraSensitivity();
    switch (family) {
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
    if (next.x < w * 0.05f || next.x > w * 0.95f || next.y < h * 0.1f || next.y > h * 0.9f) {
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
    next.trace = s.trace;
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
                    Vector2 at;
                    const GameSettings* settings = GameSettings::Instance();
                    if (!ScreenPoint(play, at) && settings && settings->GetMoveOnHold(session->CurrentProjectileType())) {
                        // "Hold to move": the button takes no touch; the menu leaves when a finger
                        // is held on the play area, and that finger steers. (Until the last screen
                        // has faded out, a finger there would land on it instead.)
                        if (ReachesTouchZone(*session, {w * 0.5f, h * 0.5f})) {
                            s.phase = Phase::Playing;
                            s.phaseSeconds = 0;
                        }
                        return;
                    }
                    // (A button no touch reaches leaves the clock running: after a minute the
                    // level is reported as never having come to play.)
                    if (Press(play)) s.phaseSeconds = 0;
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
            Steer(*session, deltaTime);
            return;
        }
        case Phase::WaitResult: {
            if (s.phaseSeconds < 0.5f) return;
            if (!s.gaveUp)  // (a try given up is a loss whatever the screen says)
                if (const int read = ReadResult(); read >= 0) s.won = read == 1;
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
            if (!Press(b)) {
                if (s.phaseSeconds > 20.0f) Finish(s.won);  // the button never came within reach
                return;
            }
            if (last) {
                Finish(s.won);
            } else {
                ++s.tries;
                s.gameSeconds = 0;
                s.gaveUp = false;
                s.taps = 0;
                s.menuSeen = false;
                s.haveTilt = false;
                s.startedAt = -1;
                s.haveLast = false;
                s.speed = 0;
                s.liftedFrames = -1;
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
    // The same run every time: the engine's random draws start from a seed of the level's own
    // (or the one asked for), not from the machine's entropy.
    std::uint32_t seed = settings.seed;
    if (const char* text = std::getenv("GLOWSHOT_AUTOPLAY_SEED"); text && *text) seed = std::uint32_t(std::strtoul(text, nullptr, 10));
    if (seed == 0) seed = 0x9E3779B9u * std::uint32_t(std::max(settings.level, 1));
    Random::InitState(seed);
    const char* trace = std::getenv("GLOWSHOT_AUTOPLAY_TRACE");
    s.trace = trace && *trace && *trace != '0';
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
    // The wall time goes to the error stream: what the standard output says is the same on every run.
    std::printf("autoplay: %d of %d levels won\n", won, levels);
    std::fflush(stdout);
    std::fprintf(stderr, "autoplay: the %d runs took %.0f s\n", levels, seconds);
    return won == levels ? 0 : 1;
}

}  // namespace Glowshot

ENGINE_MODULE(Glowshot::AutoplayModule)
