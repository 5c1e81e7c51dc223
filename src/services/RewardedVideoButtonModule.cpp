/*
 * Polls the ads service from Update and turns a press into a rewarded video request.
 * _isAdsAvailable, written by Poll alone, drives the view and also gates the press. _pollRunning
 * is the poll's whole on/off state: a press clears it, and OnAdImpressionComplete sets it again if
 * the module is still enabled.
 */
#include "services/RewardedVideoButtonModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "services/AdsService.h"

ENGINE_COMPONENT(NimbusTools::RewardedVideoButtonModule)
ENGINE_COMPONENT(NimbusTools::RewardedVideoNimbusButtonModule)

namespace NimbusTools {

void RewardedVideoButtonModule::Fields(Engine::FieldVisitor& v) {
    ComponentModule<NimbusButton>::Fields(v);
    v("_adsLoadingView", _adsLoadingView);
    v("_adsReadyView", _adsReadyView);
    v("_adsPlacement", _adsPlacement);
}

void RewardedVideoButtonModule::Reset() { ComponentModule<NimbusButton>::Reset(); }

void RewardedVideoButtonModule::OnEnable() {
    ComponentModule<NimbusButton>::OnEnable();
    // The token guard keeps a single subscription. _clickButton remembers which button it was made
    // on, so OnDisable unsubscribes from that one even if Button() has changed.
    if (auto* b = Button(); b && !_clickToken) {
        _clickButton = b;
        _clickToken = b->OnClick().Subscribe([this] { OnButtonClicked(); });
    }
    if (!_pollRunning) StartAdsStatusUpdater();
    // Poll redraws only on a change, so a first enable with no ad (false stays false) would
    // otherwise leave the views as the scene had them.
    UpdateView();
}

void RewardedVideoButtonModule::OnDisable() {
    if (_clickToken) {
        if (auto* b = _clickButton.Get()) b->OnClick().Unsubscribe(*_clickToken);
        _clickToken.reset();
    }
    StopAdsStatusUpdater();
}

void RewardedVideoButtonModule::SetAdsPlacement(const std::string& placement) {
    if (placement == _adsPlacement) return;
    _adsPlacement = placement;
    if (_pollRunning) RestartAdsStatusUpdater();
}

void RewardedVideoButtonModule::RestartAdsStatusUpdater() {
    // The stop has to come first, because StartAdsStatusUpdater returns at once while the flag is
    // set.
    StopAdsStatusUpdater();
    StartAdsStatusUpdater();
}

void RewardedVideoButtonModule::StartAdsStatusUpdater() {
    if (_pollRunning) return;
    _pollRunning = true;
    Poll();  // the first round runs at once
}

void RewardedVideoButtonModule::StopAdsStatusUpdater() { _pollRunning = false; }

void RewardedVideoButtonModule::Poll() {
    const bool was = _isAdsAvailable;
    IAdsService* ads = AdsService::Instance();
    _isAdsAvailable = ads && ads->IsRewardedVideoAvailable(_adsPlacement);
    if (was != _isAdsAvailable) UpdateView();
    // Counted from this round, not from a fixed grid: a poll at 10.0 is due again at 10.5, and if
    // that frame comes at 10.52 the next is due at 11.02.
    _nextPoll = Engine::Time::RealtimeSinceStartup() + StatusUpdaterInterval;
}

void RewardedVideoButtonModule::Update() {
    if (_pollRunning && Engine::Time::RealtimeSinceStartup() >= _nextPoll) Poll();
}

void RewardedVideoButtonModule::UpdateView() {
    if (auto* b = Button()) b->SetInteractable(_isAdsAvailable);
    if (auto* ready = _adsReadyView.Get()) ready->SetActive(_isAdsAvailable);
    if (auto* loading = _adsLoadingView.Get()) loading->SetActive(!_isAdsAvailable);
}

void RewardedVideoButtonModule::OnButtonClicked() {
    if (!_isAdsAvailable) return;
    StopAdsStatusUpdater();
    OnAdsImpressionStarting();
    IAdsService* ads = AdsService::Instance();
    if (!ads) {
        // Without a service the press still ends in a completion, so listeners get their answer
        // and the poll resumes.
        OnAdImpressionComplete(AdsImpressionResult(AdsImpressionResultCode::NotSupported));
        return;
    }
    // The answer may come after the module is gone; the callback goes through the reference and
    // then does nothing.
    Engine::Ref<RewardedVideoButtonModule> self(this);
    ads->ShowRewardedVideo(_adsPlacement, [self](const IAdsImpressionResult& result) {
        if (auto* m = self.Get()) m->OnAdImpressionComplete(result);
    });
}

void RewardedVideoButtonModule::OnAdsImpressionStarting() { AdsImpressionStarting.Invoke(this); }

void RewardedVideoButtonModule::OnAdImpressionComplete(const IAdsImpressionResult& result) {
    // A module disabled during the video stays stopped until OnEnable. Restarting before the
    // events lets listeners read fresh availability.
    if (IsActiveAndEnabled()) StartAdsStatusUpdater();
    AdImpressionCompleted.Invoke(this, result);
    AdImpressionComplete.Invoke(this, result.IsWatched());
}

}  // namespace NimbusTools
