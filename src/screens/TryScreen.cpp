/*
 * Runs the offer of one projectile as a timed sequence that ends in a single answer, taken or not.
 * OnLoaded builds the preview, hides every animated part and queues their appearance on unscaled
 * time. A watched video, the decline button and the back button all lead to StandartCloseScreen,
 * which asks for an interstitial and then calls Close; Close brings in the transit shadow before
 * the base class closes the screen. _leaving blocks a second way out, while _closeRequested lets
 * Close itself run once.
 */
#include "screens/TryScreen.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/AnalyticsHelper.h"
#include "game/GameSettings.h"
#include "screens/UIAnimationExtensions.h"
#include "services/AdsService.h"
#include "ui/HudManager.h"

namespace Glowshot {

using namespace Engine;
using UI = UIAnimationExtensions;

void TryScreen::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v("_touchBlocker", _touchBlocker);
    v("_shadow", _shadow);
    v("_getButton", _getButton);
    v("_noButton", _noButton);
    v("_noButtonText", _noButtonText);
    v("_tryText", _tryText);
    v("_projectileName", _projectileName);
    v("_shineGroup", _shineGroup);
    v("_getButtonGroup", _getButtonGroup);
    v("_projectileBase", _projectileBase);
    v("_projectileAnchor", _projectileAnchor);
    v("_previewIcon", _previewIcon);
    v("_projectileRotationAxis", _projectileRotationAxis);
    v("_projectileRotateSpeed", _projectileRotateSpeed);
}

void TryScreen::Awake() {
    if (auto* b = _getButton.Get()) {
        b->SetAdsPlacement(PlacementTry);
        b->AdImpressionCompleted.Subscribe([this](NimbusTools::RewardedVideoButtonModule*, const NimbusTools::IAdsImpressionResult& r) { GetProjectile(r); });
    }
    if (auto* b = _noButton.Get()) b->OnClick().Subscribe([this] { No(); });
}

void TryScreen::OnLoaded(const TryScreenParameters& parameters) {
    _screenParameters = parameters;
    const GameSettings* settings = GameSettings::Instance();
    // Removes the model of an earlier load, so a reload does not stack two under the anchor.
    if (UI3DProjectile* old = _previewModel.Get()) Object::Destroy(old->GetGameObject());
    _previewModel = nullptr;
    // The offered projectile is shown whole: a full fill.
    if (Transform* anchor = _projectileAnchor.Get(); anchor && parameters.Type != ProjectileType::None)
        _previewModel = UI3DProjectile::InstantiateForUi(parameters.Type, anchor, 100);
    if (_previewModel.Get()) {
        if (Image* icon = _previewIcon.Get()) icon->GetGameObject()->SetActive(false);
    } else if (const auto* visual = settings ? settings->GetPerfectConfig(parameters.Type) : nullptr) {
        // An icon whose texture rect is narrower than 32 is passed over and the image keeps the
        // sprite it has; exactly 32 is accepted.
        if (Image* icon = _previewIcon.Get(); icon && visual->Icon() && visual->Icon()->TextureRect().width >= 32) icon->SetSprite(visual->Icon());
    }
    if (Text* name = _projectileName.Get()) {
        std::string n = Enums::ToString(parameters.Type);
        // The cast to unsigned char is required: toupper has undefined behaviour for negative char
        // values.
        for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        name->SetText(n);
    }
    // Missing parts enter the list as null and are skipped. The rest start at zero scale, ready
    // for the steps below to show them.
    for (Transform* t : {_tryText.Get() ? _tryText->GetTransform() : nullptr, _getButtonGroup.Get() ? _getButtonGroup->GetTransform() : nullptr,
                         _shineGroup.Get() ? _shineGroup->GetTransform() : nullptr, _projectileBase.Get()})
        if (t) t->SetLocalScale({0, 0, 0});
    UI::FadeGraphic(_tryText.Get(), 0, 0);
    UI::FadeGraphic(_noButtonText.Get(), 0, 0);
    UI::FadeGroup(_shineGroup.Get(), 0, 0);
    UI::FadeGroup(_getButtonGroup.Get(), 0, 0);
    UI::FadeGraphic(_shadow.Get(), 0, 0);
    if (auto* b = _noButton.Get()) b->GetGameObject()->SetActive(false);
    if (GameObject* t = _touchBlocker.Get()) t->SetActive(true);

    // The intervals add up: caption at 0.1 seconds, shine and projectile base at 0.2, rewarded
    // button at 0.6, decline button at 2.6.
    Sequence s = Tweens::CreateSequence().SetId(this).SetUpdate(true);
    // Stands outside the sequence, so the shadow darkens from the start, alongside the first
    // steps.
    UI::FadeGraphic(_shadow.Get(), 0.7f, 0.2f);
    s.AppendInterval(0.1f);
    s.AppendCallback([this] {
        if (GameObject* t = _touchBlocker.Get()) t->SetActive(false);
        UI::ShowText(_tryText.Get(), 0.2f, true);
    });
    s.AppendInterval(0.1f);
    s.AppendCallback([this] {
        UI::ShowCanvasGroup(_shineGroup.Get(), 0.2f, true);
        UI::ShowTransform(_projectileBase.Get(), 0.2f);
    });
    s.AppendInterval(0.4f);
    s.AppendCallback([this] {
        UI::ShowCanvasGroup(_getButtonGroup.Get(), 0.2f, true);
        // The offer is tracked when its button appears, so a screen destroyed earlier does not
        // count.
        AnalyticsHelper::TrackRewardedOffer(PlacementTry);
    });
    s.AppendInterval(2.0f);
    s.AppendCallback([this] {
        // If the video was watched before this step, the decline button must not appear on a
        // screen that is already leaving.
        if (_noButtonAppearanceBlocked) return;
        if (auto* b = _noButton.Get()) b->GetGameObject()->SetActive(true);
        UI::FadeGraphic(_noButtonText.Get(), 1, 0.7f, Ease::OutBack);
    });
}

void TryScreen::GetProjectile(const NimbusTools::IAdsImpressionResult& result) {
    // An unwatched video changes nothing: the screen stays, and the player can try again or
    // decline.
    if (!result.IsWatched() || _leaving) return;
    _noButtonAppearanceBlocked = true;
    StandartCloseScreen(0, true);
}

void TryScreen::No() {
    if (_leaving) return;
    StandartCloseScreen(0, false);
}

void TryScreen::StandartCloseScreen(float delay, bool isTaken) {
    if (_leaving) return;
    // Set at once, before the delayed call, because both callers pass a delay of 0 yet the close
    // still runs through a callback; a second tap in between stops at the test above.
    _leaving = true;
    if (GameObject* t = _touchBlocker.Get()) t->SetActive(true);
    Ref<TryScreen> self(this);
    Tweens::DelayedCall(this, delay, [self, isTaken] {
        auto close = [self, isTaken] {
            if (TryScreen* s = self.Get()) s->Close(TryScreenResult{isTaken});
        };
        // The screen closes whatever the interstitial's result is; without an ads service it
        // closes directly.
        if (NimbusTools::IAdsService* ads = NimbusTools::AdsService::Instance())
            ads->ShowInterstitial(PlacementInterstitial, [close](const NimbusTools::IAdsImpressionResult&) { close(); });
        else
            close();
    });
}

void TryScreen::Close(TryScreenResult result) {
    // This needs its own flag: _leaving is already true when StandartCloseScreen gets here, so
    // testing that would keep the screen open.
    if (_closeRequested) return;
    _closeRequested = true;
    _leaving = true;
    Ref<TryScreen> self(this);
    auto close = [self, result] {
        if (TryScreen* s = self.Get()) s->UIScreen::Close(result);
    };
    if (NimbusTools::HudManager* hud = NimbusTools::HudManager::Instance())
        hud->ShowTransitShadow(close);
    else
        close();
}

void TryScreen::OnBackButtonPressed(NimbusTools::IBackButtonPressedEventArgs& args) {
    auto* b = _noButton.Get();
    // Back means "decline", so it works only once the decline button is visible; before that, and
    // while leaving, the press is suppressed.
    if (!b || !b->GetGameObject()->ActiveInHierarchy() || _leaving) {
        NimbusTools::BackButtonPressedEventArgsExtensions::Suppress(args);
        return;
    }
    StandartCloseScreen(0, false);
    NimbusTools::BackButtonPressedEventArgsExtensions::Hold(args);
}

void TryScreen::Update() {
    const GameSettings* settings = GameSettings::Instance();
    if (!settings || !settings->DebugTryEnableRotation()) return;
    if (Transform* anchor = _projectileAnchor.Get()) {
        // Unscaled time keeps the preview turning while the game is paused. At speed 50, a frame
        // of 0.02 seconds gives 1 degree, and the default axis (0, 1, 0) puts all of it on y.
        const float deg = _projectileRotateSpeed * Time::UnscaledDeltaTime();
        const Vector3 a = _projectileRotationAxis;
        anchor->SetLocalRotation(anchor->LocalRotation() * Rotations::Euler(a.x * deg, a.y * deg, a.z * deg));
    }
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::TryScreen)
