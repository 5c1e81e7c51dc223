// The window system's failure handlers: an X protocol error (the window destroyed by someone else)
// quits through the normal sequence, and a lost display connection saves, tears the world down
// and ends the process, instead of Xlib's exit() leaving the scenes to static destructors.
// The handlers are taken from Xlib itself (loaded here as SDL would load it) and called the way
// Xlib calls them.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
struct ErrorEvent {  // the head of Xlib's XErrorEvent
    int type;
    void* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode, requestCode, minorCode;
};
using ErrorHandler = int (*)(void*, ErrorEvent*);
using IoErrorHandler = int (*)(void*);

void* LoadX11() { return dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL); }

// The handler installed now (Xlib hands back the previous one when a new one is set).
template <class Handler>
Handler Installed(void* x11, const char* setter) {
    auto set = reinterpret_cast<Handler (*)(Handler)>(dlsym(x11, setter));
    Handler current = set(nullptr);
    set(current);
    return current;
}

RuntimeOptions DrawnOptions() {
    auto options = Testing::HeadlessWorld::DefaultOptions();
    options.display = RuntimeOptions::Display::Offscreen;  // the watch stands by whenever something is drawn
    return options;
}

struct Saver : Behaviour {
    void OnApplicationQuit() override { KeyValueStore::Current().SetString("saved", "yes"); }
    void OnDestroy() override { std::fputs("saver destroyed\n", stderr); }
};
}  // namespace

TEST(DisplayWatch, AProtocolErrorQuitsAtTheEndOfTheFrameWithOneWarning) {
    void* x11 = LoadX11();
    if (!x11) GTEST_SKIP() << "no Xlib on this machine";
    Testing::HeadlessWorld world(DrawnOptions());
    auto onError = Installed<ErrorHandler>(x11, "XSetErrorHandler");
    ASSERT_NE(onError, nullptr);
    ErrorEvent badWindow{0, nullptr, 0, 0, 3, 18, 0};
    EXPECT_EQ(onError(nullptr, &badWindow), 0);  // returns, so Xlib does not exit
    EXPECT_EQ(onError(nullptr, &badWindow), 0);
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(world.Log().Count(LogKind::Warning), 1u);
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Warning, "(X error 3 on request 18)"));
}

TEST(DisplayWatch, ALostConnectionSavesTearsDownAndEndsTheProcess) {
    void* x11 = LoadX11();
    if (!x11) GTEST_SKIP() << "no Xlib on this machine";
    auto dir = std::filesystem::temp_directory_path() / "glowshot-display-lost";
    std::filesystem::remove_all(dir);
    auto options = DrawnOptions();
    options.dataDir = dir.string();
    options.memoryStore = false;
    EXPECT_EXIT(
        {
            Testing::HeadlessWorld world(options);
            auto* go = GameObject::Create("Saver");
            SceneManager::DontDestroyOnLoad(go);
            go->AddComponent<Saver>();
            world.Step();
            Installed<IoErrorHandler>(x11, "XSetIOErrorHandler")(nullptr);
        },
        testing::ExitedWithCode(0), "saver destroyed");
    auto store = KeyValueStore::OpenOrFallback((dir / "store.db").string());
    EXPECT_EQ(store->GetString("saved"), "yes");
    store.reset();
    std::filesystem::remove_all(dir);
}
