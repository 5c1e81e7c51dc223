/*
 * Opens an SDL window with its GL context and translates SDL events into calls on Input, Screen
 * and Application. Open builds the object step by step and returns it only when window and context
 * exist; on failure the destructor undoes the steps already taken. PollEvents drains the queue
 * through HandleEvent, which relies on the sizes stored by UpdateDrawableSize to place mouse and
 * finger positions, and on the finger map to give touches small, stable ids.
 */
#include "engine/render/platform/SdlWindow.h"

#include <cstdlib>

#include <SDL2/SDL.h>
#include <GLES3/gl3.h>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"

namespace Engine::platform {

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height, bool offscreen, std::string& error) {
    // The constructor is private, so std::make_unique could not call it.
    auto w = std::unique_ptr<SdlWindow>(new SdlWindow());
    w->_offscreen = offscreen;
    // No display is needed offscreen: SDL's offscreen driver draws into an EGL pbuffer.
    if (offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video could not start: ") + SDL_GetError();
        return nullptr;
    }
    // Set only after the start succeeded, so the destructor's quit is matched with exactly one
    // init; SDL counts these per subsystem.
    w->_ownsVideo = true;
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // With high DPI allowed, the drawable can have more pixels than the window has points, which
    // is why both sizes are stored.
    Uint32 flags = SDL_WINDOW_OPENGL | (offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    w->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->_window) {
        error = std::string("the window could not be made: ") + SDL_GetError();
        return nullptr;
    }
    w->_context = SDL_GL_CreateContext(w->_window);
    if (!w->_context) {
        error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    // The swap interval applies to the current context, so this has to come before it is set.
    SDL_GL_MakeCurrent(w->_window, static_cast<SDL_GLContext>(w->_context));
    // The frame loop paces itself; waiting for the display as well would halve the rate.
    SDL_GL_SetSwapInterval(0);
    w->UpdateDrawableSize();
    return w;
}

// Reverse order of creation: the context belongs to the window and the window to the video
// subsystem. Each test covers an Open that stopped early.
SdlWindow::~SdlWindow() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlWindow::GlRendererName() const {
    // glGetString returns null without a current context, and a std::string must not be built from
    // null.
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r ? r : "";
}

std::string SdlWindow::VideoDriverName() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

void SdlWindow::UpdateDrawableSize() {
    SDL_GetWindowSize(_window, &_windowWidth, &_windowHeight);
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
    // Falls back to one pixel per point when no usable drawable size is reported.
    if (_drawableWidth <= 0 || _drawableHeight <= 0) _drawableWidth = _windowWidth, _drawableHeight = _windowHeight;
    Screen::SetSize(_drawableWidth, _drawableHeight);
}

void SdlWindow::Present() { SDL_GL_SwapWindow(_window); }

// The refresh rate is compared with a small tolerance, since displays may report 59 for 60. For
// fps 60, a display at 59 gives interval 1, one at 120 gives 2, and one at 75 gives 0, which
// leaves pacing to the frame loop.
bool SdlWindow::TryVsync(int fps) {
    _vsync = false;
    if (_offscreen || !_window) return false;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return false;
    // Only a display at the target rate (or twice it, presenting every other refresh) paces us.
    const int interval = std::abs(mode.refresh_rate - fps) <= 2 ? 1 : std::abs(mode.refresh_rate - 2 * fps) <= 3 ? 2 : 0;
    // A driver may refuse the interval; waiting is then switched off again and _vsync stays false.
    if (interval == 0 || SDL_GL_SetSwapInterval(interval) != 0) {
        SDL_GL_SetSwapInterval(0);
        return false;
    }
    _vsync = true;
    return true;
}

Vector2 SdlWindow::WindowToScreen(int x, int y) const {
    // Window points to drawable pixels, and the y axis flipped to start at the bottom.
    float sx = _windowWidth > 0 ? float(_drawableWidth) / _windowWidth : 1.0f;
    float sy = _windowHeight > 0 ? float(_drawableHeight) / _windowHeight : 1.0f;
    // With a 400 x 300 window and an 800 x 600 drawable, point (10, 0) becomes (20, 599): the top
    // row maps to the last pixel row, not one past it.
    return {x * sx, float(_drawableHeight) - 1.0f - y * sy};
}

// Looks up the engine id of a finger, or returns -1 for an unknown one unless `create` is set. The
// key is a pair because finger ids are told apart per touch device. With ids 0, 1 and 2 in use,
// lifting 1 makes the next new finger 1 again.
int SdlWindow::FingerSlot(std::int64_t touchId, std::int64_t fingerId, bool create) {
    auto key = std::make_pair(touchId, fingerId);
    auto it = _fingers.find(key);
    if (it != _fingers.end()) return it->second;
    if (!create) return -1;
    // Engine finger ids are small numbers, reused once a finger lifts (the lowest free one).
    auto used = [&](int s) {
        for (auto& [k, v] : _fingers)
            if (v == s) return true;
        return false;
    };
    int slot = 0;
    while (used(slot)) ++slot;
    _fingers[key] = slot;
    return slot;
}

void SdlWindow::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void SdlWindow::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: Application::Quit(); break;
        case SDL_APP_WILLENTERBACKGROUND: Application::SetPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: Application::SetPaused(false); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: UpdateDrawableSize(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: Application::SetFocused(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: Application::SetFocused(false); break;
                case SDL_WINDOWEVENT_MINIMIZED: Application::SetPaused(true); break;
                case SDL_WINDOWEVENT_RESTORED: Application::SetPaused(false); break;
                case SDL_WINDOWEVENT_CLOSE: Application::Quit(); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key counts as one press; the repeats are dropped here.
            if (e.key.repeat) break;
            KeyCode k = MapKey(e.key.keysym.sym);
            if (k != KeyCode::None) Input::FeedKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_TEXTINPUT: Input::FeedText(e.text.text); break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger itself is reported
            Input::FeedMouseMove(WindowToScreen(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report a touch as a mouse click; taking both would count one tap twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // Buttons other than these three become -1 and are ignored.
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            if (button >= 0) Input::FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, WindowToScreen(e.button.x, e.button.y));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto& f = e.tfinger;
            // SDL gives finger positions as fractions from 0 to 1 with y from the top, so they
            // scale by the drawable directly: y 0.25 on a height of 600 gives 450.
            Vector2 pos{f.x * float(_drawableWidth), (1.0f - f.y) * float(_drawableHeight)};
            int slot = FingerSlot(f.touchId, f.fingerId, e.type == SDL_FINGERDOWN);
            // Movement or lifting of a finger that was never seen going down is dropped.
            if (slot < 0) break;
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
            Input::FeedTouch(slot, phase, pos);
            // Erased only after the Ended phase was fed, so that the event still carries its id;
            // from here on the id is free for reuse.
            if (e.type == SDL_FINGERUP) _fingers.erase({f.touchId, f.fingerId});
            break;
        }
        default: break;
    }
}

KeyCode SdlWindow::MapKey(std::int32_t k) {
    // The ranges here work by offset, so KeyCode must list the letters, digits and function keys
    // without gaps in the same order: SDLK_c becomes A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back key
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_PERIOD: return KeyCode::Period;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_COMMA: return KeyCode::Comma;
        default: return KeyCode::None;
    }
}

}  // namespace Engine::platform
