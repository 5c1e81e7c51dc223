#pragma once
// SdlWindow: the platform window (or an offscreen surface) with its OpenGL ES 3.0 context, and
// the event pump that turns SDL events into engine input: keys, typed text, mouse (y from the
// bottom), touches, the window's size, focus and pause, and a close that quits the application.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Input.h"

struct SDL_Window;
union SDL_Event;

namespace Engine::platform {

class SdlWindow {
public:
    /// Opens a window (or, offscreen, a hidden surface of the same size) with a GLES 3.0 context
    /// made current. nullptr with a message in `error` when the platform cannot.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height, bool offscreen, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Feeds every pending platform event to Input, Screen and Application.
    void PollEvents();
    /// Shows what was drawn.
    void Present();
    int DrawableWidth() const { return _drawableWidth; }
    int DrawableHeight() const { return _drawableHeight; }
    bool Offscreen() const { return _offscreen; }
    /// Turns on waiting for the display at each present when the display refreshes at about
    /// `fps`; true when presenting now paces frames at that rate.
    bool TryVsync(int fps);
    bool Vsync() const { return _vsync; }
    /// The renderer string of the GL driver ("llvmpipe ...").
    std::string GlRendererName() const;
    /// SDL's video driver ("x11", "wayland", "offscreen" ...).
    std::string VideoDriverName() const;

    /// Maps an SDL key code to the engine's; KeyCode::None for keys the engine does not name.
    static KeyCode MapKey(std::int32_t sdlKey);
    /// Handles one event (public so tests can feed synthetic events).
    void HandleEvent(const SDL_Event& e);

private:
    SdlWindow() = default;
    void UpdateDrawableSize();
    Vector2 WindowToScreen(int x, int y) const;
    int FingerSlot(std::int64_t touchId, std::int64_t fingerId, bool create);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _offscreen = false;
    bool _ownsVideo = false;
    bool _vsync = false;
    int _windowWidth = 0, _windowHeight = 0;
    int _drawableWidth = 0, _drawableHeight = 0;
    std::map<std::pair<std::int64_t, std::int64_t>, int> _fingers;
};

}  // namespace Engine::platform
