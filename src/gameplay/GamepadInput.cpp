/*
 * Polls a controller or fed values into one shared state, normally once per frame, and answers the
 * getters from it. Each getter calls Poll first, so whichever runs first in a frame does the
 * reading and the rest see the same snapshot. Feeding or clearing marks the frame as unread, so
 * the new values count at once.
 */
#include "gameplay/GamepadInput.h"

#include <SDL.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Glowshot {

using namespace Engine;

namespace {
struct State {
    SDL_GameController* controller = nullptr;
    bool triedInit = false;
    bool fed = false;
    bool fedRead = false;  // the fed stick is already past the dead zone
    Vector2 fedStick{0, 0};
    bool fedA = false;
    Vector2 stick{0, 0};
    bool a = false, aDown = false, connected = false;
    std::int64_t polledFrame = -1;
};
State& S() {
    static State s;
    // The reset drops feeds and button history but keeps the open controller handle and the init
    // flag, so the handle isn't lost and SDL's start isn't tried again.
    static const bool registered = (ResetHooks::Register("Glowshot.GamepadInput", [] {
                                        SDL_GameController* keep = s.controller;
                                        bool tried = s.triedInit;
                                        s = State{};
                                        s.controller = keep, s.triedInit = tried;
                                    }),
                                    true);
    (void)registered;
    return s;
}

// SDL's range is -32768 to 32767, so one extreme comes out just below -1; ApplyDeadZone clamps it.
float Axis(SDL_GameController* c, SDL_GameControllerAxis axis) { return float(SDL_GameControllerGetAxis(c, axis)) / 32767.0f; }

Vector2 ApplyDeadZone(Vector2 v) {
    v = glm::clamp(v, Vector2(-1), Vector2(1));
    float len = glm::length(v);
    if (len < GamepadInput::DeadZone) return {0, 0};
    // Rescales so the output grows from zero at the edge of the dead zone instead of jumping: a
    // length of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5. A full diagonal (1, 1) is capped at
    // length 1, about 0.71 per axis.
    float scaled = std::min(1.0f, (len - GamepadInput::DeadZone) / (1 - GamepadInput::DeadZone));
    return v / len * scaled;
}

void ReadController(State& s, Vector2& stick, bool& a) {
    // Only with a window: headless runs and tests never start SDL's controller support.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (!s.triedInit) {
        s.triedInit = true;
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    // An unplugged controller is closed here, so the search below can pick another in the same
    // poll.
    if (s.controller && !SDL_GameControllerGetAttached(s.controller)) {
        SDL_GameControllerClose(s.controller);
        s.controller = nullptr;
    }
    if (!s.controller) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i)) {
                s.controller = SDL_GameControllerOpen(i);
                if (s.controller) break;
            }
    }
    if (!s.controller) return;
    SDL_GameControllerUpdate();
    // SDL's y axis grows downwards, hence the minus sign.
    stick = {Axis(s.controller, SDL_CONTROLLER_AXIS_LEFTX), -Axis(s.controller, SDL_CONTROLLER_AXIS_LEFTY)};
    a = SDL_GameControllerGetButton(s.controller, SDL_CONTROLLER_BUTTON_A) != 0;
    s.connected = true;
}
}  // namespace

void GamepadInput::Poll() {
    State& s = S();
    if (s.polledFrame == Time::FrameCount()) return;
    s.polledFrame = Time::FrameCount();
    Vector2 stick{0, 0};
    bool a = false;
    s.connected = false;
    if (s.fed) {
        stick = s.fedStick, a = s.fedA, s.connected = true;
    } else {
        ReadController(s, stick, a);
    }
    s.stick = s.fed && s.fedRead ? stick : ApplyDeadZone(stick);
    // Must read the previous state before the next line overwrites it; a held button gives true
    // for one poll only.
    s.aDown = a && !s.a;
    s.a = a;
}

Vector2 GamepadInput::LeftStick() {
    Poll();
    return S().stick;
}
bool GamepadInput::ButtonA() {
    Poll();
    return S().a;
}
bool GamepadInput::ButtonADown() {
    Poll();
    return S().aDown;
}
bool GamepadInput::Connected() {
    Poll();
    return S().connected;
}

void GamepadInput::Feed(Vector2 stick, bool buttonA) {
    State& s = S();
    s.fed = true, s.fedRead = false, s.fedStick = stick, s.fedA = buttonA;
    s.polledFrame = -1;
}

void GamepadInput::FeedRead(Vector2 stick, bool buttonA) {
    State& s = S();
    s.fed = true, s.fedRead = true, s.fedStick = stick, s.fedA = buttonA;
    s.polledFrame = -1;
}

void GamepadInput::ClearFeed() {
    State& s = S();
    s.fed = false, s.fedRead = false, s.fedStick = {0, 0}, s.fedA = false;
    s.polledFrame = -1;
}

}  // namespace Glowshot
