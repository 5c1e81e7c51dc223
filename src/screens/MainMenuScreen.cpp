// The main menu, its projectile shop and the upgrade buttons.
#include "screens/MainMenuScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/publisher/QuilletAnalytics.h"
#include "engine/tween/Tweens.h"
#include "game/AnalyticsHelper.h"
#include "game/GameSaveData.h"
#include "game/GameSessionState.h"
#include "game/GameSettings.h"
#include "game/GameState.h"
#include "gameplay/IProjectile.h"
#include "gameplay/TouchZone.h"
#include "screens/GameHUDManager.h"
#include "screens/UIAnimationExtensions.h"
#include "services/AlertsService.h"
#include "services/SoundPlayer.h"
#include "ui/HudManager.h"

namespace Glowshot {

using namespace Engine;
using UI = UIAnimationExtensions;

namespace {
// Turns the exception of a failed level lookup into a logged null, so callers need only a pointer
// test. The pointer refers to the level that the save data hands out by reference; the caller
// doesn't own it.
const GameSettings::Level* CurrentLevel() {
    try {
        return &GameSaveData::Instance()->GetCurrentLevel();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("The main menu has no current level: ") + e.what());
        return nullptr;
    }
}
// Gives None when there is no current level, and callers pass that on to the settings like any
// other family.
ProjectileBaseType CurrentFamily() {
    const GameSettings::Level* level = CurrentLevel();
    return level ? level->GetProjectileBaseType() : ProjectileBaseType::None;
}
template <class T>
void SetActive(const Ref<T>& c, bool active) {
    // A reference to a GameObject is switched directly, one to a component through the object it
    // sits on. The choice is made at compile time because a GameObject is not asked for its own
    // GetGameObject here.
    if (T* x = c.Get()) {
        if constexpr (std::is_same_v<T, GameObject>)
            x->SetActive(active);
        else
            x->GetGameObject()->SetActive(active);
    }
}
// Puts a group into the hidden pose, transparent and at scale zero, from which the entrance
// animations bring it in.
void Prepare(CanvasGroup* g) {
    if (!g) return;
    g->SetAlpha(0);
    g->GetTransform()->SetLocalScale({0, 0, 0});
}
}  // namespace

// ---- AbilityButtonModule ----

void AbilityButtonModule::Fields(FieldVisitor& v) {
    v("_icon", _icon);
    v("_name", _name);
    v("_level", _level);
    v("_levelAdditinal", _levelAdditinal);
}

void AbilityButtonModule::Init(Sprite* icon, const std::string& name) {
    if (Text* t = _name.Get()) t->SetText(name);
    // Without an icon the image keeps the sprite it already has.
    if (Image* i = _icon.Get(); i && icon) i->SetSprite(icon);
}

void AbilityButtonModule::UpdateLevel(int level, bool isAds) {
    if (Text* t = _level.Get()) t->SetText("Level " + std::to_string(level));
    if (Text* t = _levelAdditinal.Get()) t->GetGameObject()->SetActive(isAds);
}

// ---- AbilityButton ----

void AbilityButton::Fields(FieldVisitor& v) {
    v("_canvasGroup", _canvasGroup);
    v("_moneyModule", _moneyModule);
    v("_adsModule", _adsModule);
    v("_moneyAbilityModule", _moneyAbilityModule);
    v("_adsAbilityModule", _adsAbilityModule);
    v("_powerSprite", _powerSprite);
    v("_speedSprite", _speedSprite);
    v("_bounceBase", _bounceBase);
    v("_flashCanvasGroup", _flashCanvasGroup);
    v("_flashIcon", _flashIcon);
    v("_abilityType", _abilityType);
}

// Both ways to pay end in ApplyPurchase. A video counts only if it was watched to the point where
// IsWatched is true; a star purchase has been accepted by the money module before its event
// arrives, and it alone plays the purchase sound.
void AbilityButton::Awake() {
    if (auto* ads = _adsModule.Get())
        ads->AdImpressionCompleted.Subscribe([this](NimbusTools::RewardedVideoButtonModule*, const NimbusTools::IAdsImpressionResult& r) {
            if (r.IsWatched()) ApplyPurchase();
        });
    if (auto* money = _moneyModule.Get()) {
        money->SuccessPurchase.Subscribe([this] {
            ApplyPurchase();
            if (NimbusTools::SoundPlayer* p = NimbusTools::SoundPlayer::Instance()) p->ProductPurchase();
        });
        money->NotEnough.Subscribe([](int) {
            NimbusTools::AlertOptions options;
            options.Message = "Sorry, you don't have enough money.";
            // A failing alert is logged here, so the exception does not travel up through the
            // button's event.
            try {
                NimbusTools::AlertsService::Instance()->ShowAlert(options);
            } catch (const std::exception& e) {
                Debug::LogWarning(std::string("No alert could be shown: ") + e.what());
            }
        });
    }
}

// Sets up the money and the video variant alike, since UpdateConfig may switch between them after
// any purchase. The type must be stored before UpdateConfig runs, because it selects which boost
// and price are read.
void AbilityButton::Init(AbilityType aType) {
    _abilityType = aType;
    const std::string name = aType == AbilityType::Power ? "POWER" : "SPEED";
    Sprite* icon = aType == AbilityType::Power ? _powerSprite.Get() : _speedSprite.Get();
    if (auto* m = _moneyAbilityModule.Get()) m->Init(icon, name);
    if (auto* m = _adsAbilityModule.Get()) m->Init(icon, name);
    if (auto* ads = _adsModule.Get()) ads->SetAdsPlacement(aType == AbilityType::Speed ? "ad_rewarded_speed_upgrade" : "ad_rewarded_power_upgrade");
    if (Image* f = _flashIcon.Get(); f && icon) f->SetSprite(icon);
    if (Engine::CanvasGroup* f = _flashCanvasGroup.Get()) f->GetGameObject()->SetActive(false);
    UpdateConfig();
}

// Shows the offer for the next level, not the level owned. With a boost of 3, next is 4: currency
// and price are those of level 4 and the label reads "Level 4". The currency decides which of the
// two module objects stays active.
void AbilityButton::UpdateConfig() {
    GameSaveData* save = GameSaveData::Instance();
    const GameSettings* settings = GameSettings::Instance();
    const bool speed = _abilityType == AbilityType::Speed;
    const int next = (speed ? save->SpeedBoost() : save->PowerBoost()) + 1;
    const CurrencyType currency = speed ? settings->GetSpeedBoostCurrency(next) : settings->GetPowerBoostCurrency(next);
    const int price = speed ? settings->GetSpeedBoostPrice(next) : settings->GetPowerBoostPrice(next);
    if (currency == CurrencyType::Ads) {
        _isAds = true;
    } else if (currency == CurrencyType::Stars) {
        _isAds = false;
        if (auto* money = _moneyModule.Get()) money->Init(GameSaveData::StarsSlot, price);
    }
    if (auto* m = _moneyAbilityModule.Get()) m->UpdateLevel(next, _isAds);
    if (auto* m = _adsAbilityModule.Get()) m->UpdateLevel(next, _isAds);
    // Reported on every refresh that ends in a video offer, so also after a purchase that is
    // followed by another one.
    if (_isAds && _adsModule.Get()) AnalyticsHelper::TrackRewardedOffer(_adsModule->AdsPlacement());
    if (auto* money = _moneyModule.Get()) money->GetGameObject()->SetActive(!_isAds);
    if (auto* ads = _adsModule.Get()) ads->GetGameObject()->SetActive(_isAds);
}

void AbilityButton::ApplyPurchase() {
    PlayBounce();
    PlayFlash();
    GameSaveData* save = GameSaveData::Instance();
    if (NimbusTools::HudManager* hud = NimbusTools::HudManager::Instance(); hud && hud->CurrencyCount() > GameSaveData::StarsSlot)
        hud->GetCurrencyControl(GameSaveData::StarsSlot)->SetValueTo(save->GetStars(), 0.3f);
    // Read before UpdateConfig, which may change _isAds for the next offer. A video is worth two
    // levels: from a boost of 3 it leads to 5, while stars lead to 4.
    const int step = _isAds ? 2 : 1;
    const bool speed = _abilityType == AbilityType::Speed;
    if (speed)
        save->SetSpeedBoost(save->SpeedBoost() + step);
    else
        save->SetPowerBoost(save->PowerBoost() + step);
    // Read back after the change, so the event carries the new level.
    const int level = speed ? save->SpeedBoost() : save->PowerBoost();
    QuilletAnalytics::TrackCustomEvent(speed ? "speed_upgrade" : "power_upgrade",
                                       {AnalyticsValue(level), AnalyticsValue(save->GetStars()), AnalyticsValue(_isAds ? 2 : 3), AnalyticsValue(std::string())});
    // Comes last, to build the next offer from the raised boost; after a step from 3 to 5 the
    // label reads "Level 6".
    UpdateConfig();
}

void AbilityButton::PlayBounce() {
    Transform* t = _bounceBase.Get();
    if (!t) return;
    // Ends a bounce still running before the scale starts again at zero. The tween below takes the
    // transform as its id, which is what this call looks for.
    Tweens::Kill(t);
    t->SetLocalScale({0, 0, 0});
    Tweens::Scale(t, 1.0f, 0.4f).SetEase(Ease::OutBack).SetUpdate(true).SetId(t);
}

void AbilityButton::PlayFlash() {
    Engine::CanvasGroup* g = _flashCanvasGroup.Get();
    if (!g) return;
    // Cancels the pending switch-off of an earlier flash, which would otherwise cut the new one
    // short.
    Tweens::Kill(g);
    g->GetGameObject()->SetActive(true);
    g->SetAlpha(1);
    // The delayed call holds a reference instead of a raw pointer, so it does nothing if the group
    // has been destroyed by then.
    Ref<Engine::CanvasGroup> ref(g);
    Tweens::DelayedCall(g, 0.1f, [ref] {
        if (auto* x = ref.Get()) x->GetGameObject()->SetActive(false);
    }, true);
}

void AbilityButton::Update() {
    // These keys replay the two effects alone; boosts and balance stay as they are.
    if (Input::GetKeyDown(KeyCode::B)) PlayBounce();
    if (Input::GetKeyDown(KeyCode::F)) PlayFlash();
}

// ---- MainMenuShopHandler ----

void MainMenuShopHandler::Fields(FieldVisitor& v) {
    v("_leftButton", _leftButton);
    v("_rightButton", _rightButton);
    v("_leftButtonCanvasGroup", _leftButtonCanvasGroup);
    v("_rightButtonCanvasGroup", _rightButtonCanvasGroup);
    v("_getButton", _getButton);
    v("_getButtonCanvasGroup", _getButtonCanvasGroup);
    v("_projectileIcon", _projectileIcon);
    v("_lockIcon", _lockIcon);
    v("_projectileName", _projectileName);
}

// Hides the shop's buttons, lists the skins of the current level's family and finds the saved one
// among them. It ends with ShowCurrent instead of SetCurrentProjectile, so opening the shop
// neither changes the session's projectile nor notifies listeners.
void MainMenuShopHandler::Awake() {
    if (auto* get = _getButton.Get()) {
        get->SetAdsPlacement(PlacementGet);
        get->AdImpressionCompleted.Subscribe([this](NimbusTools::RewardedVideoButtonModule*, const NimbusTools::IAdsImpressionResult& r) { GetProjectile(r); });
    }
    // The arrows are revealed later by the menu's entrance sequence, the get button when an
    // available projectile is selected.
    for (CanvasGroup* g : {_leftButtonCanvasGroup.Get(), _rightButtonCanvasGroup.Get(), _getButtonCanvasGroup.Get()}) Prepare(g);
    if (auto* b = _leftButton.Get()) b->OnClick().Subscribe([this] { MoveLeft(); });
    if (auto* b = _rightButton.Get()) b->OnClick().Subscribe([this] { MoveRight(); });
    _projectileBaseType = CurrentFamily();
    const GameSettings* settings = GameSettings::Instance();
    // Without settings the list is empty, and both arrows then do nothing.
    _projectiles = settings ? settings->GettProjectileSkinsByType(_projectileBaseType) : std::vector<ProjectileType>{};
    const ProjectileType current = GameSaveData::Instance()->GetCurrentProjectile(_projectileBaseType);
    _idx = -1;
    for (size_t i = 0; i < _projectiles.size(); ++i)
        if (_projectiles[i] == current) _idx = static_cast<int>(i);
    if (_idx >= 0) {
        _currentProjectile = current;
    } else {
        Debug::LogError("Something wrong here!");
    }
    ShowCurrent();
}

// The names shift between save and shop: a projectile the save calls unlocked is Paid here, and
// one it calls available is Unlocked. Owned is tested first, so it wins when both are true.
ProjectileState MainMenuShopHandler::ProjectileStateByType(ProjectileType pt) const {
    GameSaveData* save = GameSaveData::Instance();
    if (save->IsProjectileUnlocked(pt)) return ProjectileState::Paid;
    if (save->IsProjectileAvailable(pt)) return ProjectileState::Unlocked;
    return ProjectileState::Locked;
}

void MainMenuShopHandler::SetIdx(int idx) {
    if (idx == _idx) return;
    _idx = idx;
    // An index outside the list is stored but selects nothing; the arrows know how to leave -1
    // again.
    if (idx >= 0 && idx < static_cast<int>(_projectiles.size())) SetCurrentProjectile(_projectiles[idx]);
}

// Selects a projectile for preview. The session shows it even while it is locked, but the save is
// left alone until Play or GetProjectile. Listeners come last, when the shop already displays the
// new choice.
void MainMenuShopHandler::SetCurrentProjectile(ProjectileType pt) {
    if (pt == _currentProjectile) return;
    _currentProjectile = pt;
    if (GameSessionState* session = GameSessionState::Instance()) session->ChangeCurrentProjectile(pt);
    ShowCurrent();
    ProjectileStateWasChanged.Invoke(ProjectileStateByType(pt));
}

void MainMenuShopHandler::ShowCurrent() {
    if (_currentProjectile == ProjectileType::None) return;
    const ProjectileState state = ProjectileStateByType(_currentProjectile);
    const GameSettings* settings = GameSettings::Instance();
    const auto* visual = settings ? settings->GetPerfectConfig(_currentProjectile) : nullptr;
    if (Image* icon = _projectileIcon.Get()) {
        // An icon narrower than 32 is passed over and the image keeps its previous sprite. A
        // locked projectile is tinted almost black, so only its outline reads.
        if (visual && visual->Icon() && visual->Icon()->TextureRect().width >= 32) icon->SetSprite(visual->Icon());
        icon->SetColor(state == ProjectileState::Locked ? Color{0.12f, 0.12f, 0.18f, 1} : Color{1, 1, 1, 1});
    }
    if (Image* lock = _lockIcon.Get()) lock->GetGameObject()->SetActive(state == ProjectileState::Locked);
    if (Text* name = _projectileName.Get()) {
        // Falls back to the enum's own name when the settings give none.
        std::string n = visual && !visual->Name().empty() ? visual->Name() : Engine::Enums::ToString(_currentProjectile);
        // toupper is undefined for negative values, which a plain char can hold, hence the detour
        // through unsigned char.
        for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A locked "Star" reads "STAR  (LOCKED)", an available one "STAR  (NEW!)", an owned one
        // just "STAR".
        name->SetText(state == ProjectileState::Locked ? n + "  (LOCKED)" : state == ProjectileState::Unlocked ? n + "  (NEW!)" : n);
    }
}

void MainMenuShopHandler::MoveLeft() {
    const int n = static_cast<int>(_projectiles.size());
    if (n == 0) return;
    // Wraps around: with four skins 2 goes to 1, and both 0 and -1 go to 3. With a single skin the
    // index stays 0 and SetIdx returns early.
    SetIdx(_idx <= 0 ? n - 1 : _idx - 1);
}

void MainMenuShopHandler::MoveRight() {
    const int n = static_cast<int>(_projectiles.size());
    if (n == 0) return;
    // The mirror case: with four skins 1 goes to 2, and both 3 and -1 go to 0.
    SetIdx(_idx < 0 || _idx >= n - 1 ? 0 : _idx + 1);
}

// Runs when the video ends; one not watched changes nothing. The projectile is unlocked before the
// display and the listeners are updated, so both find it Paid. SetCurrentProjectile of the shop
// would not do here: it returns early for the projectile already selected.
void MainMenuShopHandler::GetProjectile(const NimbusTools::IAdsImpressionResult& result) {
    if (!result.IsWatched() || _currentProjectile == ProjectileType::None) return;
    GameSaveData* save = GameSaveData::Instance();
    save->UnlockProjectile(_currentProjectile, "main_menu", 0);
    save->SetCurrentProjectile(_currentProjectile);
    ShowCurrent();
    ProjectileStateWasChanged.Invoke(ProjectileStateByType(_currentProjectile));
}

// Goes back to the saved projectile when the player leaves with one not owned.
void MainMenuShopHandler::ResetChoice() {
    const ProjectileType saved = GameSaveData::Instance()->GetCurrentProjectile(_projectileBaseType);
    int idx = -1;
    for (size_t i = 0; i < _projectiles.size(); ++i)
        if (_projectiles[i] == saved) idx = static_cast<int>(i);
    SetIdx(idx);
    // Repeated after SetIdx because that call changes nothing when the index is the same and
    // selects nothing for -1; the session and the shop must hold the saved projectile in those
    // cases too.
    if (GameSessionState* session = GameSessionState::Instance()) session->ChangeCurrentProjectile(saved);
    _currentProjectile = saved;
}

// ---- MainMenuScreen ----

void MainMenuScreen::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v("_mainMenuRoot", _mainMenuRoot);
    v("_premiumRoot", _premiumRoot);
    v("_playButton", _playButton);
    v("_playButtonTouchBlocker", _playButtonTouchBlocker);
    v("_playButtonTouchText", _playButtonTouchText);
    v("_playButtonCanvas", _playButtonCanvas);
    v("_playButtonBounce", _playButtonBounce);
    v("_playButtonCanvasAlpha", _playButtonCanvasAlpha);
    v("_playButtonAlpha", _playButtonAlpha);
    v("_speedButton", _speedButton);
    v("_powerButton", _powerButton);
    v("_shopHandler", _shopHandler);
    v("_levelsMap", _levelsMap);
    v("_levelsMapGroup", _levelsMapGroup);
    v("_premiumCanvas", _premiumCanvas);
    v("_premiumBack", _premiumBack);
    v("_premiumText", _premiumText);
    v("_premiumEffects", _premiumEffects);
    v("_premiumIcon", _premiumIcon);
    v("_premiumPlayButton", _premiumPlayButton);
    v("_premiumPlayButtonCanvas", _premiumPlayButtonCanvas);
    v("_noButton", _noButton);
    v("_noButtonText", _noButtonText);
    v("_abilitiesRoot", _abilitiesRoot);
}

bool MainMenuScreen::IsShopProjectileEnabled() const {
    const GameSettings* settings = GameSettings::Instance();
    // One skin leaves nothing to switch to, so the arrows need at least two.
    return !_isPremiumLevel && settings && settings->GettProjectileSkinsByType(CurrentFamily()).size() >= 2;
}

// Prepares one of two menus. The premium flag is settled first because it rules out hold-to-move
// and ends the method early: an offer gets neither the shop subscription, nor the upgrade buttons,
// nor the pulsing play button.
void MainMenuScreen::Awake() {
    const GameSettings::Level* level = CurrentLevel();
    _isPremiumLevel = level && level->IsPremium();
    const GameSettings* settings = GameSettings::Instance();
    if (settings && settings->GetMoveOnHold(CurrentFamily()) && !_isPremiumLevel) {
        _holdToMove = true;
        // The play button and its blocker stop catching touches, so a press reaches the touch zone
        // beneath and can start the game and the movement together.
        if (Graphic* b = _playButtonTouchBlocker.Get()) b->SetRaycastTarget(false);
        if (auto* b = _playButton.Get())
            if (Graphic* g = b->GetGameObject()->GetComponent<Graphic>()) g->SetRaycastTarget(false);
        if (Text* t = _playButtonTouchText.Get()) t->SetText("HOLD TO MOVE");
        GameSessionState* session = GameSessionState::Instance();
        if (auto* zone = session ? dynamic_cast<TouchZone*>(session->TouchZone()) : nullptr) {
            _touchZone = Ref<Behaviour>(zone);
            // Works once: the first press drops the subscription before it starts play. If no
            // press comes, OnDestroy drops it.
            _touchToken = zone->PointerDown.Subscribe([this] {
                if (auto* z = dynamic_cast<TouchZone*>(_touchZone.Get()); z && _touchToken) z->PointerDown.Unsubscribe(*_touchToken);
                _touchToken.reset();
                Play();
            });
        }
    }
    if (LevelsMap* map = _levelsMap.Get()) map->Initialize(GameSaveData::Instance()->RegularLevel());
    if (_isPremiumLevel) {
        if (auto* p = _premiumPlayButton.Get()) {
            p->SetAdsPlacement(PlacementPremium);
            p->AdImpressionCompleted.Subscribe([this](NimbusTools::RewardedVideoButtonModule*, const NimbusTools::IAdsImpressionResult& r) { PlayPremium(r); });
        }
        if (auto* b = _playButton.Get()) b->SetInteractable(false);
        if (Text* t = _playButtonTouchText.Get()) t->GetGameObject()->SetActive(false);
        if (auto* b = _noButton.Get()) b->OnClick().Subscribe([this] { No(); });
        return;
    }
    if (auto* b = _playButton.Get()) b->OnClick().Subscribe([this] { Play(); });
    if (CanvasGroup* g = _playButtonCanvasAlpha.Get()) g->SetAlpha(_playButtonAlpha);
    if (auto* shop = _shopHandler.Get()) shop->ProjectileStateWasChanged.Subscribe([this](ProjectileState s) { OnProjectileStateWasChanged(s); });
    if (auto* b = _speedButton.Get()) b->Init(AbilityType::Speed);
    if (auto* b = _powerButton.Get()) b->Init(AbilityType::Power);
    if (Transform* t = _playButtonBounce.Get()) {
        // One pulse lasts 0.8 s, half growing and half shrinking, on unscaled time.
        Sequence s = Tweens::CreateSequence().SetId(this).SetUpdate(true).SetLoops(-1);
        s.Append(Tweens::Scale(t, 1.1f, 0.4f).SetEase(Ease::InQuad));
        s.Append(Tweens::Scale(t, 1.0f, 0.4f).SetEase(Ease::OutQuad));
    }
}

// The handler holds a pointer to this menu, and the touch zone comes from the session, so it must
// not keep the handler after the menu is gone.
void MainMenuScreen::OnDestroy() {
    if (auto* z = dynamic_cast<TouchZone*>(_touchZone.Get()); z && _touchToken) z->PointerDown.Unsubscribe(*_touchToken);
    _touchToken.reset();
    UIScreen::OnDestroy();
}

void MainMenuScreen::OnLoaded(const int&) {
    SetActive(_mainMenuRoot, !_isPremiumLevel);
    SetActive(_premiumRoot, _isPremiumLevel);
    SetActive(_premiumBack, _isPremiumLevel);
    // Everything is put into its hidden pose first, then revealed 0.1 s apart: backdrop at 0.1 s,
    // text at 0.2, effects at 0.3, icon at 0.4, play button at 0.5 and the refusal at 0.6. Each
    // takes 0.2 s, so neighbours overlap.
    if (_isPremiumLevel) {
        UI::FadeGraphic(_premiumBack.Get(), 0, 0);
        UI::FadeGraphic(_noButtonText.Get(), 0, 0);
        if (Text* t = _premiumText.Get()) {
            UI::FadeGraphic(t, 0, 0);
            t->GetTransform()->SetLocalScale({0, 0, 0});
        }
        for (CanvasGroup* g : {_premiumPlayButtonCanvas.Get(), _premiumIcon.Get(), _premiumEffects.Get()}) Prepare(g);
        const GameSettings::Level* level = CurrentLevel();
        const auto* visual = level ? GameSettings::Instance()->GetPerfectConfig(level->GetProjectileType()) : nullptr;
        if (CanvasGroup* g = _premiumIcon.Get(); g && visual && visual->Icon() && visual->Icon()->TextureRect().width >= 32)
            if (Image* img = g->GetGameObject()->GetComponentInChildren<Image>(true)) img->SetSprite(visual->Icon());
        Sequence s = Tweens::CreateSequence().SetId(this).SetUpdate(true);
        s.AppendInterval(0.1f);
        s.AppendCallback([this] { UI::FadeGraphic(_premiumBack.Get(), 0.7f, 0.2f); });
        s.AppendInterval(0.1f);
        s.AppendCallback([this] { UI::ShowText(_premiumText.Get(), 0.2f, true); });
        s.AppendInterval(0.1f);
        s.AppendCallback([this] { UI::ShowCanvasGroup(_premiumEffects.Get(), 0.2f); });
        s.AppendInterval(0.1f);
        s.AppendCallback([this] { UI::ShowCanvasGroup(_premiumIcon.Get(), 0.2f); });
        s.AppendInterval(0.1f);
        s.AppendCallback([this] {
            // Counted when the button appears, not when the menu loads.
            AnalyticsHelper::TrackRewardedOffer(PlacementPremium);
            UI::ShowCanvasGroup(_premiumPlayButtonCanvas.Get(), 0.2f);
        });
        s.AppendInterval(0.1f);
        s.AppendCallback([this] { UI::ShowText(_noButtonText.Get(), 0.2f, true); });
        return;
    }
    // Done ahead of the level test below, so on the first level the upgrade buttons are hidden
    // and, with no entrance sequence, stay so.
    for (AbilityButton* b : {_speedButton.Get(), _powerButton.Get()})
        if (b) Prepare(b->CanvasGroup());
    if (GameSaveData::Instance()->Level() <= 1) return;
    Prepare(_levelsMapGroup.Get());
    const bool shop = IsShopProjectileEnabled();
    Sequence s = Tweens::CreateSequence().SetId(this).SetUpdate(true);
    s.AppendInterval(0.1f);
    s.AppendCallback([this] { UI::ShowCanvasGroup(_levelsMapGroup.Get(), 0.2f); });
    s.AppendInterval(0.1f);
    // With the shop the map comes at 0.1 s, the arrows at 0.2 and 0.3 and the upgrades at 0.4;
    // without it the upgrades follow at 0.2.
    if (shop) {
        s.AppendCallback([this] {
            if (auto* sh = _shopHandler.Get()) UI::ShowCanvasGroup(sh->LeftButtonCanvasGroup(), 0.2f);
        });
        s.AppendInterval(0.1f);
        s.AppendCallback([this] {
            if (auto* sh = _shopHandler.Get()) UI::ShowCanvasGroup(sh->RightButtonCanvasGroup(), 0.2f);
        });
        s.AppendInterval(0.1f);
    }
    s.AppendCallback([this] { ShowAbilityButtons(); });
}

// Reached from the play button and from the touch zone, so the first call sets _playing and any
// further one returns.
void MainMenuScreen::Play() {
    if (_playing) return;
    _playing = true;
    if (auto* b = _playButton.Get()) b->SetInteractable(false);
    // On the way out nothing else on the menu takes a tap: a video started now would end after the
    // menu is gone, and its reward with it.
    for (AbilityButton* b : {_speedButton.Get(), _powerButton.Get()})
        if (CanvasGroup* g = b ? b->CanvasGroup() : nullptr) g->SetBlocksRaycasts(false);
    if (MainMenuShopHandler* sh = _shopHandler.Get())
        for (CanvasGroup* g : {sh->LeftButtonCanvasGroup(), sh->RightButtonCanvasGroup(), sh->GetButtonCanvasGroup()})
            if (g) g->SetBlocksRaycasts(false);
    // Settles the previewed projectile before the level starts. One not owned gives way to the
    // saved choice; an owned one that differs from the save is written to it. A premium level
    // brings its own projectile and skips this.
    if (MainMenuShopHandler* shop = _shopHandler.Get(); shop && !_isPremiumLevel) {
        GameSaveData* save = GameSaveData::Instance();
        const ProjectileType shown = shop->CurrentProjectile();
        if (shown != ProjectileType::None && !save->IsProjectileUnlocked(shown)) {
            // This can send a Paid notice back to OnProjectileStateWasChanged. Because _playing is
            // already set, the play and upgrade buttons ignore it and don't reappear.
            shop->ResetChoice();
            // Needed on its own account, since ResetChoice sends no notice when the index does not
            // change.
            SetLockLook(false);
        } else if (shown != ProjectileType::None && shown != save->GetCurrentProjectile(CurrentFamily())) {
            save->SetCurrentProjectile(shown);
        }
    }
    HidePlayButton();
    const int level = GameSaveData::Instance()->Level();
    const bool shop = IsShopProjectileEnabled();
    // The exit mirrors the entrance. With the shop, map, arrows and upgrades leave at 0.1, 0.2,
    // 0.3 and 0.4 s and the menu closes at 0.6; without it, at 0.4; on the first level, where only
    // the map is hidden, at 0.3.
    Sequence s = Tweens::CreateSequence().SetId(this).SetUpdate(true);
    s.AppendInterval(0.1f);
    s.AppendCallback([this] { UI::HideCanvasGroup(_levelsMapGroup.Get(), 0.2f); });
    if (level > 1 && shop) {
        s.AppendInterval(0.1f);
        s.AppendCallback([this] {
            if (auto* sh = _shopHandler.Get()) UI::HideCanvasGroup(sh->LeftButtonCanvasGroup(), 0.2f);
        });
        s.AppendInterval(0.1f);
        s.AppendCallback([this] {
            if (auto* sh = _shopHandler.Get()) UI::HideCanvasGroup(sh->RightButtonCanvasGroup(), 0.2f);
        });
        s.AppendInterval(0.1f);
        s.AppendCallback([this] { HideAbilityButtons(); });
        s.AppendInterval(0.2f);
    } else if (level > 1) {
        s.AppendInterval(0.1f);
        s.AppendCallback([this] { HideAbilityButtons(); });
        s.AppendInterval(0.2f);
    } else {
        s.AppendInterval(0.2f);
    }
    s.AppendCallback([this] { Close(MainMenuScreenResult{}); });
}

void MainMenuScreen::PlayPremium(const NimbusTools::IAdsImpressionResult& result) {
    // A video broken off leaves the offer open for another try. _playing is shared with No, so the
    // offer is either accepted or refused, not both.
    if (!result.IsWatched() || _playing) return;
    _playing = true;
    // The level is paid for: the offer's buttons take no more taps while it fades (a second video
    // would be watched for nothing).
    if (CanvasGroup* g = _premiumCanvas.Get()) g->SetInteractable(false);
    UI::FadeGraphic(_premiumBack.Get(), 0, 0.2f, Ease::InBack);
    UI::FadeGroup(_premiumCanvas.Get(), 0, 0.2f, Ease::InBack);
    Sequence s = Tweens::CreateSequence().SetId(this).SetUpdate(true);
    // As long as the fades above, so the menu closes once they have run.
    s.AppendInterval(0.2f);
    s.AppendCallback([this] { Close(MainMenuScreenResult{}); });
}

// Skips the premium level: moves the save on by one level and loads it behind the transit shadow,
// or directly when there is no HUD.
void MainMenuScreen::No() {
    if (_playing) return;
    _playing = true;
    // Captures nothing from the menu, so it can run after the menu has been destroyed. The index
    // is raised first, so the save already names the next level when the load is requested.
    auto advance = [] {
        GameSaveData::Instance()->IncrementLevelIndex();
        if (GameState* state = GameState::Instance()) state->LoadNextLevel();
    };
    if (GameHUDManager* hud = GameHUDManager::Instance())
        hud->ShowAndHideTransitShadow(0, advance);
    else
        advance();
}

void MainMenuScreen::SetLockLook(bool locked) {
    GameSessionState* session = GameSessionState::Instance();
    if (IProjectile* p = session ? session->Projectile() : nullptr) p->SetLockState(locked);
}

// Shows the controls that fit the selected projectile. Paid allows play and upgrades; Unlocked
// offers the get button in their place; Locked hides all of these and gives the projectile its
// locked look, leaving the arrows to move on.
void MainMenuScreen::OnProjectileStateWasChanged(ProjectileState state) {
    switch (state) {
        case ProjectileState::Paid:
            SetLockLook(false);
            HideGetButton();
            ShowPlayButton();
            ShowAbilityButtons();
            break;
        case ProjectileState::Unlocked:
            SetLockLook(false);
            ShowGetButton();
            HidePlayButton();
            HideAbilityButtons();
            break;
        case ProjectileState::Locked:
            SetLockLook(true);
            HideGetButton();
            HidePlayButton();
            HideAbilityButtons();
            break;
        case ProjectileState::None:
            break;
    }
}

void MainMenuScreen::ShowPlayButton() {
    if (_playing) return;
    if (CanvasGroup* g = _playButtonCanvas.Get()) {
        // Stepping quickly through the shop can ask for a show while a hide still runs; without
        // the kill both would drive the same alpha.
        Tweens::Kill(g);
        UI::FadeGroup(g, 1, 0.2f, Ease::OutBack);
    }
    if (auto* b = _playButton.Get()) b->SetInteractable(true);
}

void MainMenuScreen::HidePlayButton() {
    // Taps stop at once, while the fade still takes 0.2 s.
    if (auto* b = _playButton.Get()) b->SetInteractable(false);
    if (CanvasGroup* g = _playButtonCanvas.Get()) {
        Tweens::Kill(g);
        UI::FadeGroup(g, 0, 0.2f, Ease::InBack);
    }
}

void MainMenuScreen::ShowGetButton() {
    MainMenuShopHandler* shop = _shopHandler.Get();
    if (!shop) return;
    if (CanvasGroup* g = shop->GetButtonCanvasGroup()) {
        Tweens::Kill(g);
        // The group's transform is a tween target of its own, so killing the group's tweens alone
        // would leave a scale animation running.
        Tweens::Kill(g->GetTransform());
        UI::ShowCanvasGroup(g, 0.2f);
    }
    // Without a video ready the button is visible but can't be pressed.
    if (auto* b = shop->GetButton()) b->Button()->SetInteractable(b->IsAdsAvailable());
}

void MainMenuScreen::HideGetButton() {
    MainMenuShopHandler* shop = _shopHandler.Get();
    if (!shop) return;
    if (CanvasGroup* g = shop->GetButtonCanvasGroup()) {
        Tweens::Kill(g);
        Tweens::Kill(g->GetTransform());
        UI::HideCanvasGroup(g, 0.2f);
    }
    if (auto* b = shop->GetButton()) b->Button()->SetInteractable(false);
}

void MainMenuScreen::ShowAbilityButtons() {
    if (_playing && !_isPremiumLevel) return;
    // The transform serves as the id of both the show and the hide sequence, so either one cancels
    // the steps the other has not yet taken. Without an abilities root the menu's own transform
    // takes that part.
    Transform* parent = _abilitiesRoot.Get() ? _abilitiesRoot.Get() : GetTransform();
    Tweens::Kill(parent);
    Sequence s = Tweens::CreateSequence().SetId(parent).SetUpdate(true);
    s.AppendCallback([this] {
        if (auto* b = _speedButton.Get()) UI::ShowCanvasGroup(b->CanvasGroup(), 0.2f);
    });
    // The power button follows the speed button by 0.1 s.
    s.AppendInterval(0.1f);
    s.AppendCallback([this] {
        if (auto* b = _powerButton.Get()) UI::ShowCanvasGroup(b->CanvasGroup(), 0.2f);
    });
}

void MainMenuScreen::HideAbilityButtons() {
    Transform* parent = _abilitiesRoot.Get() ? _abilitiesRoot.Get() : GetTransform();
    // Stops a show sequence in progress; otherwise its delayed step could bring the power button
    // back after this hide.
    Tweens::Kill(parent);
    Sequence s = Tweens::CreateSequence().SetId(parent).SetUpdate(true);
    s.AppendCallback([this] {
        if (auto* b = _speedButton.Get()) UI::HideCanvasGroup(b->CanvasGroup(), 0.2f);
    });
    s.AppendInterval(0.1f);
    s.AppendCallback([this] {
        if (auto* b = _powerButton.Get()) UI::HideCanvasGroup(b->CanvasGroup(), 0.2f);
    });
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::AbilityButtonModule)
ENGINE_COMPONENT(Glowshot::AbilityButton)
ENGINE_COMPONENT(Glowshot::MainMenuShopHandler)
ENGINE_COMPONENT(Glowshot::MainMenuScreen)
