/*
 * Opens a window or hidden surface, starts a GL renderer on it, then draws, presents and captures
 * frames until shutdown. Startup settles which backend runs; afterwards the window and the
 * renderer either both exist or are both null, so testing the renderer is enough before using the
 * window. DrawFrame serves both the frame loop and Capture, and its drawn flag tells EndFrame
 * whether there is something to present. The screenshot requested at startup is taken in
 * BeforeQuit, which has to come before Shutdown.
 */
#include "engine/render/RenderModule.h"

#include <stb_image_write.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/detail/GlRenderer.h"
#include "engine/render/platform/SdlWindow.h"

namespace Engine {

// Defined here, where SdlWindow and GlRenderer are complete types, because the unique_ptr members
// cannot delete a type that is only forward-declared.
RenderModule::RenderModule() = default;

RenderModule::~RenderModule() { Shutdown(); }

RenderModule* RenderModule::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetModule<RenderModule>() : nullptr;
}

void RenderModule::Startup(const RuntimeOptions& options) {
    _screenshotPath = options.screenshotPath;
    _display = options.display;
    if (_display == RuntimeOptions::Display::Headless) return;

    std::string error;
    const int w = std::max(options.width, 1), h = std::max(options.height, 1);
    bool offscreen = _display == RuntimeOptions::Display::Offscreen;
    _window = platform::SdlWindow::Open("Glowshot", w, h, offscreen, error);
    // A visible window gets one second try as a hidden surface; a failed offscreen request is not
    // retried.
    if (!_window && !offscreen) {
        Debug::LogWarning("The window could not be opened (" + error + "); drawing offscreen instead.");
        offscreen = true;
        _window = platform::SdlWindow::Open("Glowshot", w, h, true, error);
    }
    if (_window) {
        _gl = std::make_unique<detail::GlRenderer>();
        // A window without a working renderer is dropped too, so the headless branch below handles
        // both failures.
        if (!_gl->Init(error)) {
            _gl.reset();
            _window.reset();
        }
    }
    if (!_window) {
        Debug::LogError("Drawing is not available (" + error + "); running without drawing.");
        _display = RuntimeOptions::Display::Headless;
        return;
    }
    if (!offscreen && _window->VideoDriverName() == "offscreen") {
        // SDL falls back to its offscreen driver when there is no display at all.
        Debug::LogWarning("No display to open a window on; drawing offscreen instead.");
        offscreen = true;
    }
    _display = offscreen ? RuntimeOptions::Display::Offscreen : RuntimeOptions::Display::Window;
    // A display refreshing at the target rate paces frames by itself; otherwise the loop waits.
    const int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
    // The short-circuit means vsync is tried only for a visible window without the uncapped
    // option.
    Runtime::SetPresentPacesFrames(!offscreen && !options.uncapped && _window->TryVsync(fps));
    Debug::Log(std::string("Drawing ") + (offscreen ? "offscreen" : "in a window") + " (" + _window->VideoDriverName() + ", " +
               _window->GlRendererName() + ") at " + std::to_string(_window->DrawableWidth()) + "x" +
               std::to_string(_window->DrawableHeight()));
}

bool RenderModule::DrawsPixels() const { return _gl != nullptr; }

void RenderModule::PollEvents() {
    if (_window) _window->PollEvents();
}

void RenderModule::Animate(float deltaTime) { ParticleSystem::SimulateAll(deltaTime, Time::UnscaledDeltaTime()); }

void RenderModule::DrawFrame() {
    if (!_gl) return;
    _gl->RenderFrame(_window->DrawableWidth(), _window->DrawableHeight(), _stats);
    _frameDrawn = true;
}

void RenderModule::Render() { DrawFrame(); }

void RenderModule::EndFrame() {
    if (_window && _frameDrawn) {
        _window->Present();
        if (_gl) _gl->FenceFrame();
    }
    _frameDrawn = false;
}

std::unique_ptr<Texture2D> RenderModule::Capture() {
    if (!_gl) return nullptr;
    // Draws afresh, which also replaces the frame statistics and sets the drawn flag.
    DrawFrame();
    const int w = _window->DrawableWidth(), h = _window->DrawableHeight();
    auto image = std::make_unique<Texture2D>();
    image->SetPixels(w, h, _gl->ReadPixels(w, h));
    return image;
}

bool RenderModule::WritePng(const Texture2D& image, const std::string& path) {
    if (image.Width() <= 0 || image.Height() <= 0) return false;
    // Texture rows run from the bottom; image files start at the top.
    stbi_flip_vertically_on_write(1);
    // Four bytes per pixel without row padding: a 640-pixel-wide image has a stride of 2560 bytes.
    int ok = stbi_write_png(path.c_str(), image.Width(), image.Height(), 4, image.Pixels().data(), image.Width() * 4);
    stbi_flip_vertically_on_write(0);
    return ok != 0;
}

bool RenderModule::Screenshot(const std::string& path) {
    auto image = Capture();
    if (!image) {
        Debug::LogError("Screenshot '" + path + "' not written: nothing is drawn in a headless run.");
        return false;
    }
    if (!WritePng(*image, path)) {
        Debug::LogError("Screenshot '" + path + "' could not be written.");
        return false;
    }
    Debug::Log("Screenshot written to " + path);
    return true;
}

void RenderModule::BeforeQuit() {
    if (!_screenshotPath.empty()) Screenshot(_screenshotPath);
}

// The destructor calls this too; a second run finds null pointers and releases nothing. The
// renderer goes first because its GL objects need the context that lives with the window.
void RenderModule::Shutdown() {
    Runtime::SetPresentPacesFrames(false);
    if (_gl) {
        _gl->Release();
        _gl.reset();
    }
    _window.reset();
}

}  // namespace Engine

ENGINE_MODULE(Engine::RenderModule)
