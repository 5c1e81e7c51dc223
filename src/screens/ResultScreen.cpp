// The result screen: its two presentation sequences, the choices and the payout.
#include "screens/ResultScreen.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/AnalyticsHelper.h"
#include "game/GameSaveData.h"
#include "screens/RateAppScreen.h"
#include "screens/ResourcesPuff.h"
#include "screens/UIAnimationExtensions.h"
#include "services/AdsService.h"
#include "services/SoundPlayer.h"
#include "ui/HudManager.h"
#include "util/TweenExtensions.h"

namespace Glowshot {

using namespace Engine;
using UI = UIAnimationExtensions;

namespace {
// An empty reference is skipped, so callers pass scene parts without checking them first.
void SetActive(const Ref<GameObject>& go, bool active) {
    if (GameObject* g = go.Get()) g->SetActive(active);
}
template <class T>
void SetActive(const Ref<T>& c, bool active) {
    if (T* x = c.Get()) x->GetGameObject()->SetActive(active);
}
// Tests the whole hierarchy, so a button under an inactive parent counts as hidden.
// OnBackButtonPressed depends on this.
template <class T>
bool IsActive(const Ref<T>& c) {
    T* x = c.Get();
    return x && x->GetGameObject()->ActiveInHierarchy();
}
void ScaleTo(Transform* t, Vector3 s) {
    if (t) t->SetLocalScale(s);
}
// StarsSlot is an index, so the HUD must hold more currencies than that number. The result is null
// without a HUD or such a slot, and GiveStars then pays without flying icons.
NimbusTools::CurrencyControl* StarsCounter() {
    NimbusTools::HudManager* hud = NimbusTools::HudManager::Instance();
    if (!hud || hud->CurrencyCount() <= GameSaveData::StarsSlot) return nullptr;
    return hud->GetCurrencyControl(GameSaveData::StarsSlot);
}
}  // namespace

// Hands over the members set up in the scene, each under its own name. Run-time state such as
// _leaving, _hasPreview and _previewModel is left out.
void ResultScreen::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v("_winRoot", _winRoot);
    v("_failRoot", _failRoot);
    v("_touchBlocker", _touchBlocker);
    v("_shadow", _shadow);
    v("_getButton", _getButton);
    v("_noButton", _noButton);
    v("_noButtonText", _noButtonText);
    v("_unlockButton", _unlockButton);
    v("_skipUnlockButton", _skipUnlockButton);
    v("_skipUnlockButtonText", _skipUnlockButtonText);
    v("_confetti", _confetti);
    v("_nextGiftText", _nextGiftText);
    v("_shineGroup", _shineGroup);
    v("_earnedMoneyGroup", _earnedMoneyGroup);
    v("_getButtonGroup", _getButtonGroup);
    v("_unlockButtonGroup", _unlockButtonGroup);
    v("_moneyValueText", _moneyValueText);
    v("_moneyValueXNText", _moneyValueXNText);
    v("_btnBounce", _btnBounce);
    v("_failTextScaler", _failTextScaler);
    v("_failText", _failText);
    v("_restartButtonGroup", _restartButtonGroup);
    v("_skipButtonGroup", _skipButtonGroup);
    v("_restartButton", _restartButton);
    v("_skipButton", _skipButton);
    v("_projectileBase", _projectileBase);
    v("_projectileAnchor", _projectileAnchor);
    v("_previewIcon", _previewIcon);
    v("_previewFillImage", _previewFillImage);
    v("_previewPercent", _previewPercent);
    v("_poof", _poof);
    v("_projectileRotationAxis", _projectileRotationAxis);
    v("_projectileRotateSpeed", _projectileRotateSpeed);
}

// The three video handlers check IsWatched themselves, so an impression that ended unwatched
// changes nothing and the screen stays open for another choice.
void ResultScreen::Awake() {
    if (auto* b = _getButton.Get()) {
        b->SetAdsPlacement(PlacementBonus);
        b->AdImpressionCompleted.Subscribe([this](NimbusTools::RewardedVideoButtonModule*, const NimbusTools::IAdsImpressionResult& r) { GetMoney(r); });
    }
    if (auto* b = _unlockButton.Get()) {
        b->SetAdsPlacement(PlacementUnlock);
        b->AdImpressionCompleted.Subscribe([this](NimbusTools::RewardedVideoButtonModule*, const NimbusTools::IAdsImpressionResult& r) { GetUnlock(r); });
    }
    if (auto* b = _skipButton.Get()) {
        b->SetAdsPlacement(PlacementSkip);
        b->AdImpressionCompleted.Subscribe([this](NimbusTools::RewardedVideoButtonModule*, const NimbusTools::IAdsImpressionResult& r) { Skip(r); });
    }
    if (auto* b = _noButton.Get()) b->OnClick().Subscribe([this] { No(); });
    if (auto* b = _skipUnlockButton.Get()) b->OnClick().Subscribe([this] { SkipUnlock(); });
    if (auto* b = _restartButton.Get()) b->OnClick().Subscribe([this] { Restart(); });
}

// Switches touch catching on the shadow image only; _touchBlocker is a separate object that the
// sequences and StandartCloseScreen control.
void ResultScreen::ShadowTouchBlockerEnable(bool enable) {
    if (Image* s = _shadow.Get()) s->SetRaycastTarget(enable);
}

// Puts every animated part into its hidden start state, then starts one of the two sequences. The
// touch blocker stays on until the first callback of that sequence, so nothing can be pressed
// before the content appears.
void ResultScreen::OnLoaded(const Parameters& parameters) {
    _screenParameters = parameters;
    SetActive(_winRoot, parameters.IsWin);
    SetActive(_failRoot, !parameters.IsWin);
    UI::FadeGraphic(_shadow.Get(), 0, 0);
    SetActive(_touchBlocker, true);
    GameSaveData* save = GameSaveData::Instance();
    const GameSettings* settings = GameSettings::Instance();
    const auto* economy = settings ? settings->EconomySettings() : nullptr;

    if (parameters.IsWin) {
        if (Transform* b = _btnBounce.Get()) {
            // One beat takes 0.7 s: up to 1.08, then back to 1. Ending at 1 lets the endless loop
            // join without a jump.
            Sequence s = Tweens::CreateSequence().SetId(this).SetUpdate(true).SetLoops(-1);
            s.Append(Tweens::Scale(b, 1.08f, 0.35f).SetEase(Ease::InQuad));
            s.Append(Tweens::Scale(b, 1.0f, 0.35f).SetEase(Ease::OutQuad));
        }
        if (Text* t = _moneyValueText.Get()) t->SetText(std::to_string(parameters.CollectedStars));
        // Shows only the bonus, while GetMoney pays it on top of the collected stars. Without
        // economy settings both use 0.
        if (Text* t = _moneyValueXNText.Get()) t->SetText("+" + std::to_string(economy ? economy->ResultRewardStars() : 0));
        // Copied on a win only. On a loss StandartCloseScreen therefore takes the interstitial
        // branch even if the parameter asks for the prompt.
        _showRateApp = parameters.ShowRateApp;
        // A win that fills the bar leaves the full value in the save, because WinSequence still
        // has to test it. The next win starts the bar over here.
        if (save->UnlockProgress() >= 100) save->SetUnlockProgress(0);
        const GameSettings::UnlockProjectileContainer* next = settings ? settings->NearestLockedProjectile() : nullptr;
        if (next) {
            _hasPreview = true;
            // Remembered now so that WinSequence and GetUnlock act on the projectile that is
            // shown, even after the save has changed.
            _unlockProjectile = next->Type();
            if (Transform* anchor = _projectileAnchor.Get()) {
                // Removes the model of an earlier load, which would otherwise stay under the same
                // anchor next to the new one.
                if (UI3DProjectile* old = _previewModel.Get()) Object::Destroy(old->GetGameObject());
                _previewModel = UI3DProjectile::InstantiateForUi(next->Type(), anchor, static_cast<float>(save->UnlockProgress()));
            }
            if (Image* icon = _previewIcon.Get()) {
                if (_previewModel.Get()) {
                    icon->GetGameObject()->SetActive(false);
                } else if (const auto* visual = settings->GetPerfectConfig(next->Type());
                           visual && visual->Icon() && visual->Icon()->TextureRect().width >= 32) {
                    // Placeholder icons (a few pixels of colour) keep the scene's mystery orb.
                    icon->SetSprite(visual->Icon());
                }
            }
            // Must run before the step is added below: the bar starts at the old value and
            // WinSequence animates it to the new one. With 40 saved and a step of 25, it shows 40%
            // here and moves to 65% later.
            SetPreviewFill(static_cast<float>(save->UnlockProgress()), false);
        } else {
            SetActive(_projectileBase, false);
        }
        // The sum is not limited here, so 90 plus a step of 25 passes 115 on. SetPreviewFill
        // clamps what is drawn, and WinSequence treats anything from 100 up as full.
        save->SetUnlockProgress(save->UnlockProgress() + (economy ? economy->UnlockStepFor(save->CurrentUnlockNumber()) : 0));

        // ScaleTo ignores null, so a part missing from the scene simply drops out of the list.
        for (Transform* t : {static_cast<Transform*>(_nextGiftText.Get() ? _nextGiftText->GetTransform() : nullptr),
                             _getButtonGroup.Get() ? _getButtonGroup->GetTransform() : nullptr,
                             _unlockButtonGroup.Get() ? _unlockButtonGroup->GetTransform() : nullptr,
                             _shineGroup.Get() ? _shineGroup->GetTransform() : nullptr, _projectileBase.Get()})
            ScaleTo(t, {0, 0, 0});
        if (_earnedMoneyGroup.Get()) ScaleTo(_earnedMoneyGroup->GetTransform(), {0, 0, 1});
        UI::FadeGraphic(_nextGiftText.Get(), 0, 0);
        UI::FadeGraphic(_noButtonText.Get(), 0, 0);
        UI::FadeGraphic(_skipUnlockButtonText.Get(), 0, 0);
        for (auto* g : {_shineGroup.Get(), _earnedMoneyGroup.Get(), _getButtonGroup.Get(), _unlockButtonGroup.Get()}) UI::FadeGroup(g, 0, 0);
        // Besides hiding the button, this makes OnBackButtonPressed swallow the back button until
        // BonusSection shows the button.
        SetActive(_noButton, false);
        SetActive(_skipUnlockButton, false);
        WinSequence();
    } else {
        if (Text* t = _failText.Get()) {
            ScaleTo(t->GetTransform(), {0, 0, 0});
            UI::FadeGraphic(t, 0, 0);
        }
        if (_restartButtonGroup.Get()) ScaleTo(_restartButtonGroup->GetTransform(), {0, 0, 1});
        UI::FadeGroup(_restartButtonGroup.Get(), 0, 0);
        UI::FadeGroup(_skipButtonGroup.Get(), 0, 0);
        SetActive(_skipButton, false);
        LossSequence();
    }
}

// Takes percent and clamps it to 0..100. For 65 the label reads "65%", the bar and the unanimated
// model call get 0.65, and the animated model call gets the whole number 65. Fractions are cut
// off, so 66.7 reads "66%".
void ResultScreen::SetPreviewFill(float progress, bool animated) {
    _previewFill = std::clamp(progress, 0.0f, 100.0f);
    Image* fill = _previewFillImage.Get();
    Text* percent = _previewPercent.Get();
    const float target = _previewFill / 100.0f;
    if (percent) percent->SetText(std::to_string(static_cast<int>(_previewFill)) + "%");
    if (UI3DProjectile* model = _previewModel.Get()) {
        if (animated)
            model->UpdageFillProgress(static_cast<int>(_previewFill));
        else
            model->UpdateProgress(target, false);
    }
    if (!fill) return;
    if (!animated) {
        fill->SetFillAmount(target);
        return;
    }
    // The tween may outlive the image, so both lambdas go through a reference and do nothing once
    // it is gone.
    Ref<Image> ref(fill);
    Tweens::To(
        fill, [ref] { return ref.Get() ? ref->FillAmount() : 0.0f; },
        [ref](float a) {
            if (Image* i = ref.Get()) i->SetFillAmount(a);
        },
        target, 0.3f)
        .SetEase(Ease::OutQuad)
        .SetUpdate(true);
}

// Counted from the start, the blocker lifts at 0.1 s, the preview appears at 0.2 s, the bar fills
// from 0.5 s and the result is judged at 0.8 s. A full bar then brings the poof at 1.0 s, the
// unlock offer at 1.2 s and its skip button at 3.2 s. Later steps are built inside callbacks
// because they depend on the branch taken.
void ResultScreen::WinSequence() {
    Sequence s = Tweens::CreateSequence().SetId(this).SetUpdate(true);
    UI::FadeGraphic(_shadow.Get(), 0.7f, 0.2f);
    s.AppendInterval(0.1f);
    s.AppendCallback([this] {
        SetActive(_touchBlocker, false);
        if (Confetti* c = _confetti.Get()) c->Show();
        if (NimbusTools::SoundPlayer* p = NimbusTools::SoundPlayer::Instance()) p->Victory();
        UI::ShowText(_nextGiftText.Get(), 0.2f, true);
    });
    s.AppendInterval(0.1f);
    s.AppendCallback([this] {
        UI::ShowCanvasGroup(_shineGroup.Get(), 0.2f, true);
        // With nothing left to unlock, the bonus offer follows at once.
        if (!_hasPreview) {
            BonusSection();
            return;
        }
        UI::ShowTransform(_projectileBase.Get(), 0.2f);
        Sequence next = Tweens::CreateSequence().SetId(this).SetUpdate(true);
        next.AppendInterval(0.3f);
        // Reads the progress OnLoaded has already raised. The bar's 0.3 s tween matches the
        // interval that follows, so it arrives before the next step decides.
        next.AppendCallback([this] { SetPreviewFill(static_cast<float>(GameSaveData::Instance()->UnlockProgress()), true); });
        next.AppendInterval(0.3f);
        next.AppendCallback([this] {
            GameSaveData* save = GameSaveData::Instance();
            // Below 100 the bonus offer comes now. When full, it waits until HideUnlockButtons has
            // closed the unlock offer.
            if (save->UnlockProgress() < 100) {
                BonusSection();
                return;
            }
            // Happens before the offer is shown, so declining it still leaves the projectile
            // available; GetUnlock does the actual unlocking. The unlock number may advance here
            // because OnLoaded has already used the old one to look up this win's step.
            save->MakeAvailableProjectile(_unlockProjectile);
            save->SetCurrentUnlockNumber(save->CurrentUnlockNumber() + 1);
            if (UI3DProjectile* model = _previewModel.Get()) {
                model->ProjectileWasFilled();
                model->BounceProjectile();
            } else if (Transform* base = _projectileBase.Get()) {
                NimbusTools::TweenExtensions::TweenBounceSimple(base, 1.2f, 0.3f).SetId(this).SetUpdate(true);
            }
            Sequence full = Tweens::CreateSequence().SetId(this).SetUpdate(true);
            full.AppendInterval(0.2f);
            full.AppendCallback([this] {
                if (GameObject* poof = _poof.Get()) {
                    // Switching off first makes the activation take effect even if the object was
                    // already active.
                    poof->SetActive(false);
                    poof->SetActive(true);
                }
                // Update turns the preview from this moment on.
                _rotationEnabled = true;
            });
            full.AppendInterval(0.2f);
            full.AppendCallback([this] {
                UI::ShowCanvasGroup(_unlockButtonGroup.Get(), 0.2f, true);
                AnalyticsHelper::TrackRewardedOffer(PlacementUnlock);
            });
            full.AppendInterval(2.0f);
            full.AppendCallback([this] {
                // The choice may be made during the two-second wait. Without this check the skip
                // button would come back after HideUnlockButtons had removed it.
                if (_skipUnlockButtonAppearanceBlocked) return;
                SetActive(_skipUnlockButton, true);
                UI::FadeGraphic(_skipUnlockButtonText.Get(), 1, 0.7f, Ease::OutBack);
            });
        });
    });
}

// Follows a win without a preview, a bar that is not full, or a finished unlock offer. The stars
// appear after 0.1 s, the video offer after 0.2 s and the plain refusal only after 2.2 s.
void ResultScreen::BonusSection() {
    Sequence s = Tweens::CreateSequence().SetId(this).SetUpdate(true);
    s.AppendInterval(0.1f);
    s.AppendCallback([this] { UI::ShowCanvasGroup(_earnedMoneyGroup.Get(), 0.2f, true); });
    s.AppendInterval(0.1f);
    s.AppendCallback([this] {
        UI::ShowCanvasGroup(_getButtonGroup.Get(), 0.2f, true);
        AnalyticsHelper::TrackRewardedOffer(PlacementBonus);
    });
    s.AppendInterval(2.0f);
    s.AppendCallback([this] {
        // GetMoney sets this flag, so a video watched during the wait keeps the button from
        // appearing while the screen is leaving.
        if (_noButtonAppearanceBlocked) return;
        SetActive(_noButton, true);
        UI::FadeGraphic(_noButtonText.Get(), 1, 0.7f, Ease::OutBack);
    });
}

void ResultScreen::LossSequence() {
    Sequence s = Tweens::CreateSequence().SetId(this).SetUpdate(true);
    UI::FadeGraphic(_shadow.Get(), 0.7f, 0.2f);
    s.AppendInterval(0.1f);
    s.AppendCallback([this] {
        SetActive(_touchBlocker, false);
        RectTransform* scaler = _failTextScaler.Get();
        auto* canvasRect = GetCanvas() ? RectTransform::Of(GetCanvas()->GetGameObject()) : nullptr;
        // Scales the text to the canvas width: a canvas 1080 wide and a rectangle 900 wide give
        // 1.2. The width test avoids a division by zero.
        if (scaler && canvasRect && scaler->GetRect().width > 0) {
            const float k = canvasRect->GetRect().width / scaler->GetRect().width;
            scaler->SetLocalScale({k, k, k});
        }
        UI::ShowText(_failText.Get(), 0.2f, true);
    });
    s.AppendInterval(0.1f);
    s.AppendCallback([this] { UI::ShowCanvasGroup(_restartButtonGroup.Get(), 0.2f, true); });
    s.AppendInterval(1.0f);
    s.AppendCallback([this] {
        // A restart during the one-second wait ends here, before the tracking call, so an offer
        // that never appeared is not counted.
        if (_skipButtonAppearanceBlocked) return;
        SetActive(_skipButton, true);
        UI::FadeGroup(_skipButtonGroup.Get(), 1, 0.7f, Ease::OutBack);
        AnalyticsHelper::TrackRewardedOffer(PlacementSkip);
    });
}

void ResultScreen::GetMoney(const NimbusTools::IAdsImpressionResult& result) {
    // The _leaving test has to come before the payout. GiveStars runs as an argument of
    // StandartCloseScreen, so the test inside that method would be too late to stop a second
    // payment.
    if (!result.IsWatched() || _leaving) return;
    _noButtonAppearanceBlocked = true;
    const auto* economy = GameSettings::Instance()->EconomySettings();
    // With 10 collected stars and a bonus of 20 this pays 30 in one go; No pays only the 10.
    const int amount = _screenParameters.CollectedStars + (economy ? economy->ResultRewardStars() : 0);
    Transform* source = _moneyValueXNText.Get() ? _moneyValueXNText->GetTransform() : GetTransform();
    StandartCloseScreen(GiveStars(amount, source, "result_stars"), ResultScreenOutType::GetX3);
}

// Also called by OnBackButtonPressed. As in GetMoney, the guard must precede GiveStars, or a
// second press would pay again.
void ResultScreen::No() {
    if (_leaving) return;
    Transform* source = _moneyValueText.Get() ? _moneyValueText->GetTransform() : GetTransform();
    StandartCloseScreen(GiveStars(_screenParameters.CollectedStars, source, "result_stars_default"), ResultScreenOutType::Get);
}

void ResultScreen::GetUnlock(const NimbusTools::IAdsImpressionResult& result) {
    // The flag works as a latch: after SkipUnlock or an earlier reward, a late video result
    // neither unlocks anything nor starts the bonus section again.
    if (!result.IsWatched() || _leaving || _skipUnlockButtonAppearanceBlocked) return;
    _skipUnlockButtonAppearanceBlocked = true;
    if (_hasPreview) {
        GameSaveData* save = GameSaveData::Instance();
        save->UnlockProjectile(_unlockProjectile, "result", 0);
        save->SetCurrentProjectile(_unlockProjectile);
    }
    HideUnlockButtons();
}

void ResultScreen::SkipUnlock() {
    if (_leaving) return;
    // Set before the offer closes, so that GetUnlock ignores a video result arriving afterwards.
    _skipUnlockButtonAppearanceBlocked = true;
    SetActive(_skipUnlockButton, false);
    HideUnlockButtons();
}

void ResultScreen::HideUnlockButtons() {
    // Blocks further presses while the group is still fading out.
    if (auto* b = _unlockButton.Get()) b->Button()->SetInteractable(false);
    Sequence s = Tweens::CreateSequence().SetId(this).SetUpdate(true);
    UI::HideCanvasGroup(_unlockButtonGroup.Get(), 0.2f, true);
    s.AppendInterval(0.1f);
    s.AppendCallback([this] { UI::HideText(_skipUnlockButtonText.Get(), 0.2f, true); });
    s.AppendInterval(0.1f);
    // The win flow, which stopped at the unlock offer, goes on from here with the bonus offer.
    s.AppendCallback([this] {
        SetActive(_unlockButtonGroup, false);
        SetActive(_skipUnlockButton, false);
        BonusSection();
    });
}

void ResultScreen::Restart() {
    if (_leaving) return;
    _skipButtonAppearanceBlocked = true;
    StandartCloseScreen(0, ResultScreenOutType::Restart);
}

void ResultScreen::Skip(const NimbusTools::IAdsImpressionResult& result) {
    if (!result.IsWatched() || _leaving) return;
    _skipButtonAppearanceBlocked = true;
    StandartCloseScreen(0, ResultScreenOutType::Skip);
}

// The save is credited before any icon flies, so the payment does not depend on the animation
// finishing. For 30 stars there are 15 icons, the last starts 14 * 0.03 = 0.42 s after the first,
// and the result is 1.32 s.
float ResultScreen::GiveStars(int amount, Transform* source, const std::string& placement) {
    GameSaveData* save = GameSaveData::Instance();
    if (amount > 0) save->IncStars(amount, placement);
    const int n = ResourcesPuff::GetParticlesCountFor(amount, ResourceType::Stars);
    const float t = std::max(0, n - 1) * ResourcesPuff::Delay;
    NimbusTools::CurrencyControl* counter = StarsCounter();
    // With nothing to fly, the counter is set directly and the delay is 0. If only the counter is
    // missing, the usual delay is still returned.
    if (!counter || n <= 0) {
        if (counter) counter->SetValueTo(save->GetStars(), 0);
        return n > 0 ? t + 0.9f : 0.0f;
    }
    Ref<NimbusTools::CurrencyControl> ref(counter);
    Transform* icon = counter->Image() ? counter->Image()->GetTransform() : counter->GetTransform();
    // Read after IncStars, so the counter runs to the new total. It starts on the first hit and
    // takes t, the spread between the first and last icon.
    const int stars = save->GetStars();
    Ref<ResultScreen> self(this);
    ResourcesPuff::Show(
        n, source, counter->GetTransform()->Parent(), icon->Position(), ResourceType::Stars,
        [ref, stars, t] {
            if (auto* c = ref.Get()) c->SetValueTo(stars, t);
        },
        [ref, self] {
            auto* c = ref.Get();
            if (!c) return;
            // Gives the counter a small bounce as icons land. The tween gets the screen's id only
            // while the screen still exists, since the counter belongs to the HUD and can outlast
            // it.
            auto s = NimbusTools::TweenExtensions::TweenBounceSimple(c->GetTransform(), 0.85f, 0.2f, 0).SetEase(Ease::OutQuart);
            if (self.Get()) s.SetId(self.Get());
        });
    return t + 0.9f;
}

// Common exit of the player's choices. It locks the screen at once, waits for the flying stars,
// then shows either the rate prompt or an interstitial, not both, and finally calls Close with the
// out type.
void ResultScreen::StandartCloseScreen(float delay, ResultScreenOutType outType) {
    if (_leaving) return;
    _leaving = true;
    SetActive(_touchBlocker, true);
    // The delayed call and the prompt or ad callbacks can arrive after the screen is destroyed, so
    // they hold a reference and check it instead of capturing this.
    Ref<ResultScreen> self(this);
    auto proceed = [self, outType] {
        ResultScreen* s = self.Get();
        if (!s) return;
        auto close = [self, outType] {
            if (ResultScreen* r = self.Get()) r->Close(Result{outType});
        };
        if (s->_showRateApp) {
            RateAppScreen::ShowIfRequired(close);
        } else if (NimbusTools::IAdsService* ads = NimbusTools::AdsService::Instance()) {
            ads->ShowInterstitial(PlacementInterstitial, [close](const NimbusTools::IAdsImpressionResult&) { close(); });
        } else {
            close();
        }
    };
    Tweens::DelayedCall(this, delay, proceed, false);
}

void ResultScreen::Leave(ResultScreenOutType outType) {
    if (_leaving) return;
    _leaving = true;
    GameSaveData* save = GameSaveData::Instance();
    const auto* economy = GameSettings::Instance()->EconomySettings();
    // Pays directly, without icons, using the same amounts and placements as No and GetMoney.
    // Other out types pay nothing.
    if (outType == ResultScreenOutType::Get && _screenParameters.CollectedStars > 0)
        save->IncStars(_screenParameters.CollectedStars, "result_stars_default");
    if (outType == ResultScreenOutType::GetX3)
        save->IncStars(_screenParameters.CollectedStars + (economy ? economy->ResultRewardStars() : 0), "result_stars");
    if (_showRateApp || _screenParameters.ShowRateApp) save->SetIsRateAppShown(true);
    Close(Result{outType});
}

void ResultScreen::Close(Result result) {
    // Needs its own flag: StandartCloseScreen sets _leaving well before it gets here, so testing
    // _leaving would block the normal exit.
    if (_closeRequested) return;
    _closeRequested = true;
    _leaving = true;
    Ref<ResultScreen> self(this);
    auto close = [self, result] {
        // Calls the base version by name. A plain Close would come back to this override, find
        // _closeRequested set and return without closing.
        if (ResultScreen* s = self.Get()) s->UIScreen::Close(result);
    };
    if (NimbusTools::HudManager* hud = NimbusTools::HudManager::Instance())
        hud->ShowTransitShadow(close);
    else
        close();
}

void ResultScreen::OnBackButtonPressed(NimbusTools::IBackButtonPressedEventArgs& args) {
    // Back means No, but only while that button is visible. Before that, for example during the
    // unlock offer, and once the screen is leaving, the press is swallowed.
    if (!IsActive(_noButton) || _leaving) {
        NimbusTools::BackButtonPressedEventArgsExtensions::Suppress(args);
        return;
    }
    No();
    NimbusTools::BackButtonPressedEventArgsExtensions::Hold(args);
}

void ResultScreen::Update() {
    if (!_rotationEnabled || !_hasPreview) return;
    if (Transform* anchor = _projectileAnchor.Get()) {
        // Unscaled time keeps the preview turning when game time is slowed or stopped. The axis is
        // not normalised, so its length multiplies the speed: (0, 1, 0) at 50 gives 50 degrees per
        // second, (0, 2, 0) gives 100.
        const float deg = _projectileRotateSpeed * Time::UnscaledDeltaTime();
        const Vector3 a = _projectileRotationAxis;
        anchor->SetLocalRotation(anchor->LocalRotation() * Rotations::Euler(a.x * deg, a.y * deg, a.z * deg));
    }
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::ResultScreen)
