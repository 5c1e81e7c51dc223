#pragma once
// MainMenuScreen: what every level starts behind. It shows the levels map, the play button (or,
// for families that move while the screen is held, "HOLD TO MOVE": the first touch on the play area
// starts the level), the projectile shop of the level's family and the speed and power upgrades.
// A premium level replaces all of it with an offer: a rewarded video to play it, or skip it.
// The screen closes when play starts; the session starts the level then.
//
//   MainMenuShopHandler   steps through the family's projectiles, each Paid / Unlocked / Locked
//   AbilityButton         buys the next speed or power step for stars or a rewarded video
//   AbilityButtonModule   one face of an ability button: icon, caption, "Level {0}"
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/LevelsMap.h"
#include "services/RewardedVideoButtonModule.h"
#include "ui/CurrencyButtonModule.h"
#include "ui/NimbusButton.h"
#include "ui/UIScreen.h"

namespace Glowshot {

/// What the main menu answers: nothing beyond the fact that it closed.
struct MainMenuScreenResult {};

class AbilityButtonModule : public Engine::Behaviour {
public:
    void Init(Engine::Sprite* icon, const std::string& name);
    void UpdateLevel(int level, bool isAds);
    Engine::Text* LevelText() const { return _level.Get(); }
    void Fields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<Engine::Text> _name, _level, _levelAdditinal;
};

class AbilityButton : public Engine::Behaviour {
public:
    void Init(AbilityType aType);
    void UpdateConfig();
    void ShowNextStep() { UpdateConfig(); }
    void PlayBounce();
    void PlayFlash();

    Engine::CanvasGroup* CanvasGroup() const { return _canvasGroup.Get(); }
    NimbusTools::CurrencyButtonModule* MoneyModule() const { return _moneyModule.Get(); }
    NimbusTools::RewardedVideoButtonModule* AdsModule() const { return _adsModule.Get(); }
    bool IsAds() const { return _isAds; }
    AbilityType Type() const { return _abilityType; }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

private:
    void ApplyPurchase();
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<NimbusTools::CurrencyButtonModule> _moneyModule;
    Engine::Ref<NimbusTools::RewardedVideoButtonModule> _adsModule;
    Engine::Ref<AbilityButtonModule> _moneyAbilityModule, _adsAbilityModule;
    Engine::Ref<Engine::Sprite> _powerSprite, _speedSprite;
    Engine::Ref<Engine::Transform> _bounceBase;
    Engine::Ref<Engine::CanvasGroup> _flashCanvasGroup;
    Engine::Ref<Engine::Image> _flashIcon;
    AbilityType _abilityType = AbilityType::None;
    bool _isAds = false;
};

class MainMenuShopHandler : public Engine::Behaviour {
public:
    static constexpr const char* PlacementGet = "ad_rewarded_shop_unlock";
    ProjectileState ProjectileStateByType(ProjectileType pt) const;
    void ResetChoice();
    void MoveLeft();
    void MoveRight();
    int Idx() const { return _idx; }
    void SetIdx(int idx);
    ProjectileType CurrentProjectile() const { return _currentProjectile; }
    void SetCurrentProjectile(ProjectileType pt);
    const std::vector<ProjectileType>& Projectiles() const { return _projectiles; }

    Engine::CanvasGroup* LeftButtonCanvasGroup() const { return _leftButtonCanvasGroup.Get(); }
    Engine::CanvasGroup* RightButtonCanvasGroup() const { return _rightButtonCanvasGroup.Get(); }
    Engine::CanvasGroup* GetButtonCanvasGroup() const { return _getButtonCanvasGroup.Get(); }
    NimbusTools::RewardedVideoButtonModule* GetButton() const { return _getButton.Get(); }
    NimbusTools::NimbusButton* LeftButton() const { return _leftButton.Get(); }
    NimbusTools::NimbusButton* RightButton() const { return _rightButton.Get(); }

    Engine::Event<ProjectileState> ProjectileStateWasChanged;

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;

private:
    void GetProjectile(const NimbusTools::IAdsImpressionResult& result);
    void ShowCurrent();
    Engine::Ref<NimbusTools::NimbusButton> _leftButton, _rightButton;
    Engine::Ref<Engine::CanvasGroup> _leftButtonCanvasGroup, _rightButtonCanvasGroup, _getButtonCanvasGroup;
    Engine::Ref<NimbusTools::RewardedVideoButtonModule> _getButton;
    // The shown projectile's picture, name and state line.
    Engine::Ref<Engine::Image> _projectileIcon, _lockIcon;
    Engine::Ref<Engine::Text> _projectileName;
    ProjectileBaseType _projectileBaseType = ProjectileBaseType::None;
    std::vector<ProjectileType> _projectiles;
    int _idx = -1;
    ProjectileType _currentProjectile = ProjectileType::None;
};

class MainMenuScreen : public NimbusTools::UIScreen<MainMenuScreen, int, MainMenuScreenResult> {
public:
    static constexpr const char* PlacementPremium = "ad_rewarded_premium_level";

    bool IsShopProjectileEnabled() const;
    bool IsShopAbilityEnabled() const { return !_isPremiumLevel; }
    bool IsPremiumLevel() const { return _isPremiumLevel; }

    /// Leaves the menu to play (as the play button does).
    void Play();
    /// Skips a premium level.
    void No();

    NimbusTools::NimbusButton* PlayButton() const { return _playButton.Get(); }
    MainMenuShopHandler* Shop() const { return _shopHandler.Get(); }
    AbilityButton* SpeedButton() const { return _speedButton.Get(); }
    AbilityButton* PowerButton() const { return _powerButton.Get(); }
    NimbusTools::RewardedVideoButtonModule* PremiumPlayButton() const { return _premiumPlayButton.Get(); }
    NimbusTools::NimbusButton* PremiumNoButton() const { return _noButton.Get(); }
    Engine::Text* PlayCaption() const { return _playButtonTouchText.Get(); }
    LevelsMap* Map() const { return _levelsMap.Get(); }
    bool IsPlaying() const { return _playing; }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

protected:
    void OnLoaded(const int& parameters) override;

private:
    void PlayPremium(const NimbusTools::IAdsImpressionResult& result);
    void OnProjectileStateWasChanged(ProjectileState state);
    void ShowPlayButton();
    void HidePlayButton();
    void ShowGetButton();
    void HideGetButton();
    void ShowAbilityButtons();
    void HideAbilityButtons();
    void SetLockLook(bool locked);

    Engine::Ref<Engine::GameObject> _mainMenuRoot, _premiumRoot;
    Engine::Ref<NimbusTools::NimbusButton> _playButton;
    Engine::Ref<Engine::Graphic> _playButtonTouchBlocker;
    Engine::Ref<Engine::Text> _playButtonTouchText;
    Engine::Ref<Engine::CanvasGroup> _playButtonCanvas, _playButtonCanvasAlpha;
    Engine::Ref<Engine::Transform> _playButtonBounce;
    float _playButtonAlpha = 0.7f;
    Engine::Ref<AbilityButton> _speedButton, _powerButton;
    Engine::Ref<MainMenuShopHandler> _shopHandler;
    Engine::Ref<LevelsMap> _levelsMap;
    Engine::Ref<Engine::CanvasGroup> _levelsMapGroup;
    Engine::Ref<Engine::CanvasGroup> _premiumCanvas;
    Engine::Ref<Engine::Image> _premiumBack;
    Engine::Ref<Engine::Text> _premiumText;
    Engine::Ref<Engine::CanvasGroup> _premiumEffects, _premiumIcon;
    Engine::Ref<NimbusTools::RewardedVideoButtonModule> _premiumPlayButton;
    Engine::Ref<Engine::CanvasGroup> _premiumPlayButtonCanvas;
    Engine::Ref<NimbusTools::NimbusButton> _noButton;
    Engine::Ref<Engine::Text> _noButtonText;
    Engine::Ref<Engine::Transform> _abilitiesRoot;
    bool _isPremiumLevel = false;
    bool _playing = false;
    bool _holdToMove = false;
    std::optional<Engine::EventToken> _touchToken;
    Engine::Ref<Engine::Behaviour> _touchZone;
};

}  // namespace Glowshot
