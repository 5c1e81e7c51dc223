#pragma once
// GameHUDManager: the in-game HUD of the first scene, on top of the framework's HUD manager
// (currency counters, transit shadow). It switches the HUD's elements by HUDElementType flags,
// runs the pause and settings buttons, shows the quest check boxes and pops up the short praise
// after a perfect hit.
//
//   GameHUDManager* hud = GameHUDManager::Instance();
//   hud->ShowUI(HUDElementType::IngameAll);       // pause button, check boxes ...
//   hud->HideUI(HUDElementType::PauseButton);
//   hud->ShowPerfect();                           // a default phrase, unless one is on screen
//
// Every animation runs on unscaled time, so slow motion never slows the HUD.
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "targets/CheckBox.h"
#include "screens/IGameHUD.h"
#include "ui/HudManager.h"

namespace Glowshot {

/// An element that switches itself and refreshes its content (none registered by the game).
class IExtendedActivationSupport {
public:
    virtual ~IExtendedActivationSupport() = default;
    virtual void SetActive(bool active) = 0;
    virtual void UpdateContent(HUDElementType activeElements) = 0;
};

class GameHUDManager : public NimbusTools::HudManager, public IGameHUD {
public:
    /// The default praise phrases.
    static const std::vector<std::string> prefects;
    /// Scale-in, hold and scale-out times of the praise (seconds).
    static constexpr float PerfectScaleTime = 0.2f;
    static constexpr float PerfectHoldTime = 1.25f;

    /// The scene's HUD manager when it is a GameHUDManager, else null.
    static GameHUDManager* Instance();

    HUDElementType ActiveElements() const override { return _activeElements; }
    void ShowUI(HUDElementType elements = HUDElementType::IngameAll, bool updateElementsContent = true) override;
    void HideUI(HUDElementType elements = HUDElementType::All) override;
    void UpdateUIElementsContent(HUDElementType elements = HUDElementType::IngameAll);
    /// Shows or hides the stars counter (currency control 1), if there is one.
    void SetActiveCounters(bool active) override;
    /// New check boxes for the targets of the level at the saved level index, revealed.
    void ShowProgressBar() override;
    void HideProgressBar() override;
    void ProgressBarBoxComplete() override;
    /// A default phrase at random (the engine's seeded generator), unless a default praise is on
    /// screen.
    void ShowPerfect() override;
    /// Shows `text` at once, restarting at scale zero.
    void ShowPerfect(const std::string& text) override;
    bool IsPerfectActive() const { return _isPerfectActive; }
    void ShowSettings();
    void ShowPause();
    void ShowPauseIfAllowed();
    /// Shadow in; when dark `callback`; after `delay` seconds of game time the shadow goes.
    void ShowAndHideTransitShadow(float delay, std::function<void()> callback = {});
    void OnCheatMenuUI(bool isUI);
    using HudManager::HideTransitShadow;
    void HideTransitShadow() override { HudManager::HideTransitShadow({}, 0); }
    /// The stars counter's bounce and count to `balance` (the session's star pick-ups).
    void AnimateStarsCounter(int balance) override;

    CheckBoxHandler* CheckBoxes() const { return _checkBoxHandler.Get(); }
    Engine::Text* PerfectText() const { return _perfect.Get(); }
    Engine::Button* PauseButton() const { return _pauseButton.Get(); }
    Engine::Button* SettingsButton() const { return _settingsButton.Get(); }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;

private:
    Engine::Ref<Engine::GameObject> _rootUI;
    Engine::Ref<Engine::Button> _pauseButton;
    Engine::Ref<Engine::Button> _settingsButton;
    Engine::Ref<Engine::Text> _perfect;
    Engine::Ref<CheckBoxHandler> _checkBoxHandler;
    std::map<HUDElementType, Engine::Ref<Engine::GameObject>> _simpleHUDElements;
    std::map<HUDElementType, IExtendedActivationSupport*> _hudElements;
    HUDElementType _activeElements = HUDElementType::None;
    Engine::Sequence _perfectAnimationScale;
    bool _isPerfectActive = false;
};

}  // namespace Glowshot
