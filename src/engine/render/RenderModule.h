#pragma once
// RenderModule: the drawing layer's place in the frame loop. It picks a backend from
// RuntimeOptions::display:
//   Window     an SDL2 window with an OpenGL ES 3.0 context (falls back to Offscreen, with a
//              warning, where no display can be opened)
//   Offscreen  the same drawing into a hidden surface (SDL's offscreen driver, EGL underneath),
//              for screenshots and image tests on machines without a display
//   Headless   nothing is drawn (logic tests)
// Each frame it pumps platform events into Input (PollEvents), steps particle systems (Animate),
// draws every camera (Render) and presents (EndFrame). When the run ends with a screenshot path
// set, it draws the final state once more and writes it as PNG.
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Texture.h"
#include "engine/render/RenderPipeline.h"

namespace Engine {

namespace platform {
class SdlWindow;
}
namespace detail {
class GlRenderer;
}

class RenderModule : public EngineModule {
public:
    RenderModule();
    ~RenderModule() override;

    /// The running runtime's render module, or nullptr.
    static RenderModule* Current();

    std::string_view Name() const override { return "Render"; }
    int Order() const override { return 100; }
    void Startup(const RuntimeOptions& options) override;
    void PollEvents() override;
    void Animate(float deltaTime) override;
    void Render() override;
    void EndFrame() override;
    void BeforeQuit() override;
    void Shutdown() override;

    /// The backend actually running (a window that could not open runs offscreen).
    RuntimeOptions::Display ActiveDisplay() const { return _display; }
    /// Whether frames produce pixels (false when headless).
    bool DrawsPixels() const;
    /// Counts of the last frame drawn.
    const RenderStats& LastFrameStats() const { return _stats; }
    /// Draws the current state now and returns its pixels (rows from the bottom); nullptr headless.
    std::unique_ptr<Texture2D> Capture();
    /// Draws the current state and writes it as a PNG. Logs an error and returns false when it
    /// cannot (headless, unwritable path).
    bool Screenshot(const std::string& path);
    /// Writes pixels as a PNG (top row first in the file). False when the file cannot be written.
    static bool WritePng(const Texture2D& image, const std::string& path);

    // ---- engine internals ----
    /// The window or offscreen surface (nullptr headless); tests feed it platform events.
    platform::SdlWindow* Window() const { return _window.get(); }

private:
    void DrawFrame();

    RuntimeOptions::Display _display = RuntimeOptions::Display::Headless;
    std::string _screenshotPath;
    std::unique_ptr<platform::SdlWindow> _window;
    std::unique_ptr<detail::GlRenderer> _gl;
    RenderStats _stats;
    bool _frameDrawn = false;
};

}  // namespace Engine
