// The platform event pump: SDL events become engine input, screen size and quit requests.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderModule.h"
#include "engine/render/platform/SdlWindow.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
// The expected mouse and touch positions below are worked out from this 200 by 100 size.
RuntimeOptions Offscreen() {
    RuntimeOptions o = Testing::HeadlessWorld::DefaultOptions();
    o.display = RuntimeOptions::Display::Offscreen;
    o.width = 200;
    o.height = 100;
    return o;
}
}  // namespace

TEST(SdlWindow, EventsBecomeEngineInput) {
    Testing::HeadlessWorld world(Offscreen());
    platform::SdlWindow* window = RenderModule::Current()->Window();
    // Without a surface there is no window to feed events to, so the test is skipped, not failed.
    if (!window) GTEST_SKIP() << "no offscreen surface on this machine";
    EXPECT_EQ(Screen::Width(), 200);
    EXPECT_EQ(Screen::Height(), 100);

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_w;
    window->HandleEvent(e);
    // SDL_Event is a union, so it is zeroed before each reuse to keep fields of the previous event
    // out of the next.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 10;  // near the top of the window
    window->HandleEvent(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = 1234;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    window->HandleEvent(e);
    world.Step();

    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_NEAR(Input::MousePosition().x, 30, 1e-3f);
    // SDL counts rows from the top: 100 - 1 - 10 = 89.
    EXPECT_NEAR(Input::MousePosition().y, 89, 1e-3f) << "y counts from the bottom row";
    bool sawFinger = false;
    // SDL gives finger positions as fractions of the window: 0.5 * 200 = 100, and (1 - 0.25) * 100
    // = 75 from the bottom. The search avoids relying on the order of touches.
    for (const Touch& t : Input::Touches())
        if (t.position == Vector2(100, 75)) sawFinger = true;
    EXPECT_TRUE(sawFinger);

    e = {};
    e.type = SDL_QUIT;
    window->HandleEvent(e);
    // The request is visible straight after HandleEvent, without another step.
    EXPECT_TRUE(Application::QuitRequested());
}

TEST(SdlWindow, KeyMapCoversTheDevelopmentKeys) {
    // The back key and Escape share one engine key, and a key without a counterpart gives None.
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    } cases[] = {{SDLK_w, KeyCode::W}, {SDLK_l, KeyCode::L}, {SDLK_z, KeyCode::Z}, {SDLK_x, KeyCode::X},
                 {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_5, KeyCode::Alpha5},
                 {SDLK_F3, KeyCode::F3}, {SDLK_LSHIFT, KeyCode::LeftShift}, {SDLK_CAPSLOCK, KeyCode::None}};
    for (const Case& c : cases) EXPECT_EQ(platform::SdlWindow::MapKey(c.sdl), c.key) << c.sdl;
}
