#pragma once
// ResultScreen: the end of every level. A win pays the level's stars, fills the unlock progress of
// the next locked projectile (which is made available when the progress is full and can then be
// taken for a rewarded video), and offers a rewarded video for bonus stars; a loss offers a restart
// or, for a rewarded video, skipping the level. Whatever the choice, the stars fly to the counter,
// the rate-app prompt or an interstitial follows, the transit shadow fades in and the screen closes
// with its out type (ResultScreenOutType) for the game state.
//
//   ResultScreen::Show({.IsWin = true, .CollectedStars = 10}, [](ResultScreenResult r) { ... });
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSettings.h"
#include "screens/GameScreens.h"
#include "screens/ScreenEffects.h"
#include "screens/UI3DProjectile.h"
#include "services/RewardedVideoButtonModule.h"
#include "ui/NimbusButton.h"
#include "ui/UIScreen.h"

namespace Glowshot {

class ResultScreen : public NimbusTools::UIScreen<ResultScreen, ResultScreenParameters, ResultScreenResult> {
public:
    using Parameters = ResultScreenParameters;
    using Result = ResultScreenResult;

    static constexpr const char* PlacementBonus = "ad_rewarded_result_xmoney";
    static constexpr const char* PlacementUnlock = "ad_rewarded_result_unlock";
    static constexpr const char* PlacementSkip = "ad_rewarded_skip";
    static constexpr const char* PlacementInterstitial = "ad_interstitial_result";

    const Parameters& Shown() const { return _screenParameters; }
    /// A shortcut for tests and the development keys: pays what the matching choice pays and
    /// closes at once, without the rate-app prompt or an interstitial (a due prompt counts as shown).
    void Leave(ResultScreenOutType outType);

    // What tests look at.
    NimbusTools::NimbusButton* NoButton() const { return _noButton.Get(); }
    NimbusTools::NimbusButton* RestartButton() const { return _restartButton.Get(); }
    NimbusTools::NimbusButton* SkipUnlockButton() const { return _skipUnlockButton.Get(); }
    NimbusTools::RewardedVideoButtonModule* GetButton() const { return _getButton.Get(); }
    NimbusTools::RewardedVideoButtonModule* UnlockButton() const { return _unlockButton.Get(); }
    NimbusTools::RewardedVideoButtonModule* SkipButton() const { return _skipButton.Get(); }
    Engine::Text* MoneyValueText() const { return _moneyValueText.Get(); }
    Engine::Text* MoneyValueXNText() const { return _moneyValueXNText.Get(); }
    Engine::GameObject* WinRoot() const { return _winRoot.Get(); }
    Engine::GameObject* FailRoot() const { return _failRoot.Get(); }
    bool HasPreview() const { return _hasPreview; }
    ProjectileType PreviewProjectile() const { return _unlockProjectile; }
    float PreviewFill() const { return _previewFill; }
    /// The 3D model of the projectile being unlocked (null without a preview or without its model).
    UI3DProjectile* PreviewModel() const { return _previewModel.Get(); }
    bool IsLeaving() const { return _leaving; }

    void ShadowTouchBlockerEnable(bool enable);

    void Close(Result result = Result{}) override;
    void OnBackButtonPressed(NimbusTools::IBackButtonPressedEventArgs& args) override;
    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

protected:
    void OnLoaded(const Parameters& parameters) override;

private:
    void WinSequence();
    void BonusSection();
    void LossSequence();
    void HideUnlockButtons();
    void SetPreviewFill(float progress, bool animated);

    void GetMoney(const NimbusTools::IAdsImpressionResult& result);
    void No();
    void GetUnlock(const NimbusTools::IAdsImpressionResult& result);
    void SkipUnlock();
    void Restart();
    void Skip(const NimbusTools::IAdsImpressionResult& result);

    /// Pays `amount` stars with flying icons from `source`; returns the seconds until the last lands.
    float GiveStars(int amount, Engine::Transform* source, const std::string& placement);
    void StandartCloseScreen(float delay, ResultScreenOutType outType);

    Engine::Ref<Engine::GameObject> _winRoot, _failRoot, _touchBlocker;
    Engine::Ref<Engine::Image> _shadow;
    Engine::Ref<NimbusTools::RewardedVideoButtonModule> _getButton, _unlockButton, _skipButton;
    Engine::Ref<NimbusTools::NimbusButton> _noButton, _skipUnlockButton, _restartButton;
    Engine::Ref<Engine::Text> _noButtonText, _skipUnlockButtonText, _nextGiftText, _moneyValueText, _moneyValueXNText, _failText;
    Engine::Ref<Confetti> _confetti;
    Engine::Ref<Engine::CanvasGroup> _shineGroup, _earnedMoneyGroup, _getButtonGroup, _unlockButtonGroup;
    Engine::Ref<Engine::CanvasGroup> _restartButtonGroup, _skipButtonGroup;
    Engine::Ref<Engine::Transform> _btnBounce;
    Engine::Ref<Engine::RectTransform> _failTextScaler;
    Engine::Ref<Engine::Transform> _projectileBase, _projectileAnchor;
    // The unlock preview: the projectile's 3D model filling from the bottom, and the bar that fills
    // with the progress. The flat icon stands in only when the model cannot be loaded.
    Engine::Ref<Engine::Image> _previewIcon, _previewFillImage;
    Engine::Ref<UI3DProjectile> _previewModel;
    Engine::Ref<Engine::Text> _previewPercent;
    Engine::Ref<Engine::GameObject> _poof;
    Engine::Vector3 _projectileRotationAxis{0, 1, 0};
    float _projectileRotateSpeed = 50;

    bool _rotationEnabled = false;
    Parameters _screenParameters;
    bool _showRateApp = false;
    bool _noButtonAppearanceBlocked = false;
    bool _skipButtonAppearanceBlocked = false;
    bool _skipUnlockButtonAppearanceBlocked = false;
    bool _hasPreview = false;
    ProjectileType _unlockProjectile = ProjectileType::None;
    float _previewFill = 0;
    bool _leaving = false;
    bool _closeRequested = false;
};

}  // namespace Glowshot
