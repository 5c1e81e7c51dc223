#pragma once
// MainMenuScreen: the smallest main menu that starts a level — a "tap to play" panel over the
// location. It closes on a tap (or Play() from code); the session starts the level then.
// The game's full main menu (shop, upgrades, levels map) takes its place later.
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "ui/UIScreen.h"

namespace Glowshot {

/// What the main menu answers: nothing beyond the fact that it closed.
struct MainMenuScreenResult {};

class MainMenuScreen : public NimbusTools::UIScreen<MainMenuScreen, int, MainMenuScreenResult> {
public:
    /// Leaves the menu to play (as the tap does).
    void Play() { Close(MainMenuScreenResult{}); }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;

private:
    Engine::Ref<Engine::Button> _playButton;
};

}  // namespace Glowshot
