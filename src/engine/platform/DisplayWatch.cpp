// DisplayWatch: keeps a window system that goes away from ending the process behind the game's back.
//
// Xlib's default handlers end the process with exit() on any protocol error (the window destroyed
// by someone else, e.g. `xdotool windowclose`) and when the connection to the display is lost.
// exit() runs the static destructors while every scene is still alive, which tears the world
// down in no sensible order. Once the window is open this module installs handlers of its own
// (in the Xlib that SDL loaded; nothing is loaded when drawing offscreen):
//   - a protocol error logs one warning and asks the loop to quit: the normal quit sequence runs at
//     the end of the frame (saves, scenes destroyed, modules shut down); errors after that, from
//     tearing down a window that is gone, are ignored;
//   - a lost connection cannot be returned from (Xlib ends the process after the handler), so
//     the handler abandons the run (saves, scenes destroyed, store closed) and ends the process.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {

// The leading members of Xlib's XErrorEvent (its layout is part of the X11 ABI).
struct XErrorEventHead {
    int type;
    void* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};
using ErrorHandler = int (*)(void*, XErrorEventHead*);
using IoErrorHandler = int (*)(void*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

int g_errors = 0;
bool g_quitting = false;
bool g_connectionLost = false;

int OnXError(void*, XErrorEventHead* e) {
    if (g_errors++ == 0 && !g_quitting && !Application::QuitRequested()) {
        Debug::LogWarning("The window system refused a request (X error " + std::to_string(e ? e->errorCode : 0) + " on request " +
                          std::to_string(e ? e->requestCode : 0) + "); the window is probably gone, so the game saves and quits.");
        Application::Quit();
    }
    return 0;
}

int OnXConnectionLost(void*) {
    if (!g_connectionLost) {
        g_connectionLost = true;
        if (Runtime* rt = Runtime::Current()) rt->Abandon("The connection to the display was lost");
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

class DisplayWatch final : public EngineModule {
public:
    std::string_view Name() const override { return "DisplayWatch"; }
    int Order() const override { return 110; }  // after the window has opened

    void Startup(const RuntimeOptions& options) override {
        if (options.display == RuntimeOptions::Display::Headless) return;
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!x11) return;  // not drawing through X
        auto setError = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"));
        auto setIoError = reinterpret_cast<SetIoErrorHandler>(dlsym(x11, "XSetIOErrorHandler"));
        if (setError) setError(OnXError);
        if (setIoError) setIoError(OnXConnectionLost);
        _x11 = x11;
        g_errors = 0;
        g_quitting = false;
    }

    // From here on the window is torn down on purpose; errors about it are expected. The handlers
    // stay installed (and the library referenced) to the end of the process: the drawing module
    // closes the window after this module would shut down, and Xlib's own handlers would exit().
    void BeforeQuit() override { g_quitting = true; }

private:
    void* _x11 = nullptr;
};

}  // namespace

ENGINE_MODULE(DisplayWatch)

}  // namespace Engine
