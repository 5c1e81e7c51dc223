// The in-game HUD of the real first scene: element flags, the pause button, the praise timing.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/Text.h"
#include "screens/GameHUDManager.h"
#include "screens/GameScreens.h"

using namespace Engine;
using namespace Glowshot;

namespace {
/// "Main" loaded and booted; the settings route replaced by one the test closes by hand.
struct Hud {
    Testing::HeadlessWorld world;
    std::function<void()> closeSettings;
    int settingsOpened = 0;
    std::function<void(std::function<void()>)> savedRoute = GameScreens::ShowSettings;
    Hud() {
        GameScreens::ShowSettings = [this](std::function<void()> closed) {
            ++settingsOpened;
            closeSettings = std::move(closed);
        };
        world.LoadScene("Main");
        world.Step();
    }
    ~Hud() { GameScreens::ShowSettings = savedRoute; }
    static GameHUDManager& Get() { return *GameHUDManager::Instance(); }
    static bool Shown(Component* c) { return c && c->GetGameObject()->ActiveInHierarchy(); }
};
}  // namespace

TEST(GameHUD, IngameElementsShowThePauseButtonAndBoxesButNotSettings) {
    Hud hud;
    GameHUDManager& h = Hud::Get();
    h.HideUI(HUDElementType::All);
    EXPECT_FALSE(Hud::Shown(h.PauseButton()));
    h.ShowUI(HUDElementType::IngameAll, true);
    EXPECT_TRUE(Hud::Shown(h.PauseButton()));
    EXPECT_TRUE(Hud::Shown(h.CheckBoxes()));
    EXPECT_FALSE(Hud::Shown(h.SettingsButton()));
    EXPECT_EQ(h.ActiveElements(), HUDElementType::IngameAll);
    h.HideUI(HUDElementType::PauseButton);
    EXPECT_FALSE(Hud::Shown(h.PauseButton()));
    EXPECT_TRUE(Hud::Shown(h.CheckBoxes()));
}

TEST(GameHUD, PauseOpensSettingsOnlyWhileAllowedAndComesBackWhenItCloses) {
    Hud hud;
    GameHUDManager& h = Hud::Get();
    h.ShowUI(HUDElementType::IngameAll, true);
    h.HideUI(HUDElementType::PauseButton);
    h.ShowPauseIfAllowed();
    EXPECT_EQ(hud.settingsOpened, 0);
    h.ShowUI(HUDElementType::PauseButton, true);
    h.PauseButton()->Press();
    EXPECT_EQ(hud.settingsOpened, 1);
    EXPECT_FALSE(Hud::Shown(h.PauseButton()));
    ASSERT_TRUE(hud.closeSettings);
    hud.closeSettings();
    EXPECT_TRUE(Hud::Shown(h.PauseButton()));
    EXPECT_TRUE(HasFlags(h.ActiveElements(), HUDElementType::PauseButton));
}

TEST(GameHUD, ADefaultPraiseNeverInterruptsAnotherButATargetsPraiseDoes) {
    Hud hud;
    GameHUDManager& h = Hud::Get();
    h.ShowPerfect();
    const std::string first = h.PerfectText()->GetText();
    EXPECT_NE(std::find(GameHUDManager::prefects.begin(), GameHUDManager::prefects.end(), first), GameHUDManager::prefects.end());
    hud.world.Advance(1.0f);
    h.ShowPerfect();
    EXPECT_EQ(h.PerfectText()->GetText(), first);
    h.ShowPerfect("SMASH!");  // restarts at scale zero with the new phrase
    EXPECT_EQ(h.PerfectText()->GetText(), "SMASH!");
    EXPECT_EQ(h.PerfectText()->GetTransform()->LocalScale().x, 0.0f);
    hud.world.Advance(1.8f);
    EXPECT_FALSE(h.IsPerfectActive());
    h.ShowPerfect();
    EXPECT_TRUE(h.IsPerfectActive());
    EXPECT_NE(h.PerfectText()->GetText(), "SMASH!");
}
