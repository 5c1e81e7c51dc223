/*
 * Steers the running game into one requested state from Update, which is called each frame and
 * moves _step forward. Step 0 waits for the menu and performs the action that fits _state; most
 * actions end at step 1, where nothing more happens. Result and HUD states press play and go on to
 * step 2, which waits for gameplay, then to step 3, and the HUD alone to step 4, which quits. The
 * "first-hit" state bypasses the steps and works by frame numbers.
 */
#include "screens/GalleryDriver.h"

#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "game/DebugScreen.h"
#include "game/GameSaveData.h"
#include "game/GameSessionState.h"
#include "game/GameSettings.h"
#include "screens/GameHUDManager.h"
#include "screens/MainMenuScreen.h"
#include "screens/RateAppScreen.h"
#include "screens/ResultScreen.h"
#include "screens/SettingsScreen.h"
#include "screens/TryScreen.h"
#include "ui/UIScreenLayout.h"

namespace Glowshot {

using namespace Engine;

// getenv gives null for an unset variable, and a std::string must not be built from null, so unset
// and empty both come back as an empty string.
std::string GalleryDriver::RequestedState() {
    const char* s = std::getenv("GLOWSHOT_GALLERY");
    return s ? std::string(s) : std::string();
}

// Later calls return at once after the first creation. The object outlives scene loads because the
// result and HUD states run from the menu into a level.
void GalleryDriver::EnsureCreated() {
    static bool created = false;
    if (created || RequestedState().empty()) return;
    created = true;
    GameObject* go = GameObject::Create("Gallery driver");
    SceneManager::DontDestroyOnLoad(go);
    go->AddComponent<GalleryDriver>()->_state = RequestedState();
    Debug::Log("Gallery state: " + RequestedState());
}

void GalleryDriver::Update() {
    if (_state == "first-hit") {
        // The bot plays (--autoplay); the picture is taken a few frames after the first quest hit,
        // while the target still reacts, and the run ends there.
        GameSessionState* session = GameSessionState::Instance();
        // Latches the first frame on which a target is gone; the _hitFrame < 0 test keeps later
        // hits from moving it.
        if (_hitFrame < 0 && session && session->GameplayStarted() && session->TargetsLeft() < session->TargetsCount())
            _hitFrame = Time::FrameCount();
        // A hit seen on frame 100 ends the run on frame 106.
        if (_hitFrame >= 0 && Time::FrameCount() - _hitFrame >= 6) Application::Quit();
        return;
    }
    MainMenuScreen* menu = NimbusTools::UIScreenLayout::FindScreen<MainMenuScreen>();
    GameSaveData* save = GameSaveData::Instance();
    if (_step == 0) {
        if (!menu) return;
        if (_menuSeen < 0) _menuSeen = Time::UnscaledElapsed();
        if (Time::UnscaledElapsed() - _menuSeen < 1.0) return;  // the entrance first
        // Set before the action so that it runs once; the play branch below overrides it with 2.
        _step = 1;
        const std::string& s = _state;
        if (s == "shop-locked" || s == "shop-available") {
            if (MainMenuShopHandler* shop = menu->Shop()) {
                for (size_t i = 0; i < shop->Projectiles().size(); ++i) {
                    const ProjectileType pt = shop->Projectiles()[i];
                    if (!save->IsProjectileUnlocked(pt)) {
                        // Must come before SetIdx, which reads the projectile's state while it
                        // redraws the shop and tells its listeners.
                        if (s == "shop-available") save->MakeAvailableProjectile(pt);
                        shop->SetIdx(static_cast<int>(i));
                        break;
                    }
                }
            }
        } else if (s == "settings") {
            SettingsScreen::Show();
        } else if (s == "debug") {
            DebugScreen::Show();
        } else if (s == "try") {
            if (const auto* next = GameSettings::Instance()->NearestLockedProjectile()) TryScreen::Show({next->Type()});
        } else if (s == "rateapp") {
            RateAppScreen::Show();
        } else if (s.rfind("result", 0) == 0 || s == "hud") {
            // rfind at position 0 is a prefix test, so "result-win", "result-loss" and
            // "result-unlock" all take this branch.
            if (s == "result-unlock") save->SetUnlockProgress(95);
            menu->Play();
            _step = 2;
        }
        return;
    }
    if (_step == 2) {
        GameSessionState* session = GameSessionState::Instance();
        if (!session || !session->GameplayStarted()) return;
        _step = 3;
        _playSeen = Time::UnscaledElapsed();
        // Only "result-loss" loses; the other result states win.
        if (_state != "hud") session->CompleteSession(_state != "result-loss");
        return;
    }
    if (_step == 3 && _state == "hud" && Time::UnscaledElapsed() - _playSeen > 0.6) {
        // The HUD in play with both kinds of box: the first target counted, and its praise.
        _step = 4;
        if (GameHUDManager* hud = GameHUDManager::Instance()) {
            hud->ProgressBarBoxComplete();
            hud->ShowPerfect("AMAZING!");
        }
    }
    // Both times count from the start of play. The praise starts after 0.6 s, grows for 0.2 s and
    // holds for 1.25 s, so 1.2 s falls within the hold.
    if (_step == 4 && Time::UnscaledElapsed() - _playSeen > 1.2) Application::Quit();  // the praise fully grown
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::GalleryDriver)
