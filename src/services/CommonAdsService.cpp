/*
 * Shows interstitial and rewarded ads one at a time, with input and music switched off while an ad
 * plays. A request passes the busy check, the placement filter and the subclass's availability
 * check before the subclass shows the ad, either through a module from the container or, in a
 * simulating development build, by answering at once. The callback wrapped in Show() restores
 * input and music, clears _isPlayingAds and then passes the result on. Run() looks up the modules,
 * so it has to come before the first real ad. The framework steps at the end register the default
 * service and then run it.
 */
#include "services/CommonAdsService.h"

#include "engine/core/Log.h"
#include "engine/publisher/QuilletAds.h"
#include "game/NimbusGameSettings.h"
#include "host/AppHost.h"
#include "services/AdsService.h"
#include "services/IAudioService.h"
#include "services/IUserInputService.h"

namespace NimbusTools {

namespace {
/// The services an ad switches off, when a host is attached and they are bound.
template <class T>
std::shared_ptr<T> Optional() {
    // The container is only touched while a host is attached, so without one the callers below
    // take their null branch.
    if (!Arbor::AppHost::Attached()) return nullptr;
    return Arbor::Ioc::GetService<T>(Arbor::AppHost::ServiceContainer());
}
}  // namespace

// _alive is a shared cell holding this service's address. Ad callbacks keep only a weak pointer to
// it, so they can tell whether the service still exists when a late answer arrives. A null config
// leaves the filters as they were initialised.
CommonAdsService::CommonAdsService(const AdsServiceConfig* config) : _alive(std::make_shared<CommonAdsService*>(this)) {
    if (config) {
        InterstitialFilter = config->InterstitialFilter;
        RewardedVideoFilter = config->RewardedVideoFilter;
        BannerFilter = config->BannerFilter;
    }
}

// A callback that already holds the cell now reads null, and one that comes later fails to lock
// it; either way it skips the service and still informs the caller.
CommonAdsService::~CommonAdsService() { *_alive = nullptr; }

bool CommonAdsService::IsInterstitialAvailable(const std::string& placement) {
    // No filter means every placement is allowed. A filter that refuses ends the check before the
    // subclass is asked.
    return (!InterstitialFilter || InterstitialFilter->IsInterstitialAllowed(placement)) && IsInterstitialAvailableImpl(placement);
}

bool CommonAdsService::IsRewardedVideoAvailable(const std::string& placement) {
    return (!RewardedVideoFilter || RewardedVideoFilter->IsRewardedVideoAllowed(placement)) && IsRewardedVideoAvailableImpl(placement);
}

// A banner needs a filter that allows it: with no BannerFilter set the answer is false, while the
// two checks above take a missing filter as consent.
bool CommonAdsService::IsBannerAvailable() { return BannerFilter && BannerFilter->IsBannerAllowed(); }

void CommonAdsService::ShowInterstitial(const std::string& placement, AdsImpressionCallback callback) { Show(false, placement, std::move(callback)); }
void CommonAdsService::ShowRewardedVideo(const std::string& placement, AdsImpressionCallback callback) { Show(true, placement, std::move(callback)); }

void CommonAdsService::Show(bool rewarded, const std::string& placement, AdsImpressionCallback callback) {
    // The refusal returns before any state is touched, so the ad already playing keeps its saved
    // input and music settings.
    if (_isPlayingAds) {
        if (callback) callback(AdsImpressionResult(AdsImpressionResultCode::ConcurentOperationDenied));
        return;
    }
    if (!(rewarded ? IsRewardedVideoAvailable(placement) : IsInterstitialAvailable(placement))) {
        if (callback) callback(AdsImpressionResult(AdsImpressionResultCode::AdsNotAvailable));
        return;
    }
    _isPlayingAds = true;
    // Both settings are saved before they are switched off, so the ad gives back what it found: if
    // music was already muted, musicWas is false and it stays muted afterwards.
    const bool inputWas = IsInputEnabled();
    const bool musicWas = IsMusicEnabled();
    SetIsInputEnabled(false);
    SetIsMusicEnabled(false);
    // The inner answer runs once; a second answer from a misbehaving module is dropped.
    auto answered = std::make_shared<bool>(false);
    std::weak_ptr<CommonAdsService*> alive = _alive;
    // The module may copy this callback, but the copies share one answered flag. _isPlayingAds is
    // cleared before the caller's callback runs, so that callback can itself start the next ad
    // without being refused as concurrent.
    auto inner = [alive, answered, inputWas, musicWas, callback = std::move(callback)](const IAdsImpressionResult& result) {
        if (*answered) return;
        *answered = true;
        if (auto self = alive.lock(); self && *self) {
            (*self)->SetIsInputEnabled(inputWas);
            (*self)->SetIsMusicEnabled(musicWas);
            (*self)->_isPlayingAds = false;
        }
        if (callback) callback(result);
    };
    try {
        if (rewarded)
            ShowRewardedVideoImpl(placement, inner);
        else
            ShowInterstitialImpl(placement, inner);
    } catch (...) {
        // A module that throws must not leave the service refusing every later ad.
        Engine::Debug::LogCurrentException();
        // This goes through the same wrapper, so input and music come back here too. If the module
        // had already answered before it threw, the answered flag drops this second result and the
        // caller hears only the first.
        inner(AdsImpressionResult(AdsImpressionResultCode::Failed));
    }
}

void CommonAdsService::ShowBanner() {
    if (IsBannerAvailable()) ShowBannerImpl();
}
void CommonAdsService::HideBanner() { HideBannerImpl(); }

bool CommonAdsService::IsInputEnabled() const {
    auto input = Optional<IUserInputService>();
    // A missing service counts as enabled; the matching setter then does nothing, so the save and
    // restore in Show() needs no special case.
    return input ? input->IsEnabled() : true;
}
void CommonAdsService::SetIsInputEnabled(bool enabled) {
    if (auto input = Optional<IUserInputService>()) input->SetIsEnabled(enabled);
}
bool CommonAdsService::IsMusicEnabled() const {
    auto audio = Optional<IAudioService>();
    return audio ? !audio->MuteMusic() : true;
}
void CommonAdsService::SetIsMusicEnabled(bool enabled) {
    auto audio = Optional<IAudioService>();
    // Mute is the inverse of enabled, and the service is written only on a real change: enabling
    // music while MuteMusic() is already false compares false with false and skips the call.
    if (audio && audio->MuteMusic() != !enabled) audio->SetMuteMusic(!enabled);
}

// ---- runtime ----
void CommonAdsService_Runtime::Run(Arbor::Ioc::IServiceProvider* provider) {
    // The modules are fetched once and kept, so one bound after this call is not seen until Run()
    // is called again.
    if (!provider) provider = &Arbor::AppHost::ServiceContainer();
    _interstitialService = Arbor::Ioc::GetService<IInterstitialAdsServiceModule>(*provider);
    _rewardedVideoService = Arbor::Ioc::GetService<IRewardedVideoAdsServiceModule>(*provider);
    _bannerService = Arbor::Ioc::GetService<IBannerAdsServiceModule>(*provider);
}
bool CommonAdsService_Runtime::IsInterstitialAvailableImpl(const std::string& placement) {
    return _interstitialService && _interstitialService->IsInterstitialAvailable(placement);
}
void CommonAdsService_Runtime::ShowInterstitialImpl(const std::string& placement, AdsImpressionCallback callback) {
    // Even without a module the callback must be answered, because Show() relies on that answer to
    // restore input and music and to accept the next ad.
    if (_interstitialService)
        _interstitialService->ShowInterstitial(placement, std::move(callback));
    else
        callback(AdsImpressionResult(AdsImpressionResultCode::AdsNotAvailable));
}
bool CommonAdsService_Runtime::IsRewardedVideoAvailableImpl(const std::string& placement) {
    return _rewardedVideoService && _rewardedVideoService->IsRewardedVideoAvailable(placement);
}
void CommonAdsService_Runtime::ShowRewardedVideoImpl(const std::string& placement, AdsImpressionCallback callback) {
    if (_rewardedVideoService)
        _rewardedVideoService->ShowRewardedVideo(placement, std::move(callback));
    else
        callback(AdsImpressionResult(AdsImpressionResultCode::AdsNotAvailable));
}
void CommonAdsService_Runtime::ShowBannerImpl() {
    if (_bannerService) _bannerService->ShowBanner();
}
void CommonAdsService_Runtime::HideBannerImpl() {
    if (_bannerService) _bannerService->HideBanner();
}

// ---- development build ----
bool CommonAdsService_DevBuild::IsSimulating() {
    // The setting is read on each call rather than cached. Without a settings instance nothing is
    // simulated and the real modules are used.
    auto* settings = NimbusGameSettings<>::Instance();
    return settings && settings->GetDevelopmentBuildSettings().IsAdsSimulationEnabled();
}
bool CommonAdsService_DevBuild::IsInterstitialAvailableImpl(const std::string& placement) {
    return IsSimulating() || CommonAdsService_Runtime::IsInterstitialAvailableImpl(placement);
}
void CommonAdsService_DevBuild::ShowInterstitialImpl(const std::string& placement, AdsImpressionCallback callback) {
    // A simulated ad answers before this method returns, so Show() sets and clears _isPlayingAds
    // within a single call and the caller's callback runs inside its own request.
    if (IsSimulating())
        callback(AdsImpressionResult(true));
    else
        CommonAdsService_Runtime::ShowInterstitialImpl(placement, std::move(callback));
}
bool CommonAdsService_DevBuild::IsRewardedVideoAvailableImpl(const std::string& placement) {
    return IsSimulating() || CommonAdsService_Runtime::IsRewardedVideoAvailableImpl(placement);
}
void CommonAdsService_DevBuild::ShowRewardedVideoImpl(const std::string& placement, AdsImpressionCallback callback) {
    if (IsSimulating())
        callback(AdsImpressionResult(true));
    else
        CommonAdsService_Runtime::ShowRewardedVideoImpl(placement, std::move(callback));
}

// ---- the publisher SDK's module ----
namespace {
/// The SDK's answer as an impression result. An ad that broke off (or was cut by the game
/// quitting) is a failure, never a watched ad; only a video seen to its end earns the reward.
QuilletAdsImpressionResult FromSdk(Engine::AdResult r) {
    // Skipped keeps the Ok code and differs only in the second value, so the code alone does not
    // tell a skipped ad from a watched one. Failed leaves the switch for the return below, which
    // also takes any value without a case.
    switch (r) {
        case Engine::AdResult::Shown: return {AdsImpressionResultCode::Ok, true};
        case Engine::AdResult::Watched: return {AdsImpressionResultCode::Ok, true};
        case Engine::AdResult::Skipped: return {AdsImpressionResultCode::Ok, false};
        case Engine::AdResult::NotAvailable: return {AdsImpressionResultCode::AdsNotAvailable, false};
        case Engine::AdResult::Failed: break;
    }
    return {AdsImpressionResultCode::Failed, false};
}
}  // namespace

bool QuilletAdsServiceModule::IsInterstitialAvailable(const std::string& placement) {
    // An empty placement is turned down here without asking the SDK.
    return !placement.empty() && Engine::QuilletAds::IsInterstitialAvailable(placement);
}
void QuilletAdsServiceModule::ShowInterstitial(const std::string& placement, AdsImpressionCallback callback) {
    // The wrapper below calls the callback without checking it, so an empty one has to take the
    // SDK call that passes none.
    if (!callback) {
        Engine::QuilletAds::ShowInterstitial(placement);
        return;
    }
    Engine::QuilletAds::ShowInterstitial(placement, [callback = std::move(callback)](Engine::AdResult r) { callback(FromSdk(r)); });
}
bool QuilletAdsServiceModule::IsRewardedVideoAvailable(const std::string& placement) {
    return !placement.empty() && Engine::QuilletAds::IsRewardedAvailable(placement);
}
void QuilletAdsServiceModule::ShowRewardedVideo(const std::string& placement, AdsImpressionCallback callback) {
    if (!callback) {
        Engine::QuilletAds::ShowRewarded(placement);
        return;
    }
    // The lambda owns the callback and captures nothing of the module, so the SDK's answer does
    // not depend on the module still existing.
    Engine::QuilletAds::ShowRewarded(placement, [callback = std::move(callback)](Engine::AdResult r) { callback(FromSdk(r)); });
}
void QuilletAdsServiceModule::ShowBanner() { Engine::QuilletAds::ShowBanner(); }
void QuilletAdsServiceModule::HideBanner() { Engine::QuilletAds::HideBanner(); }

// ---- the framework plugin's steps ----
bool AdsService::TryConfigureDefaultService(Arbor::ApplicationHost::IAppHost& appHost, const AdsServiceConfig& config) {
    auto& container = appHost.ServiceContainer();
    // An IAdsService bound earlier wins; this step then creates nothing and reports false.
    if (container.ContainsAbstraction(Arbor::Ioc::TypeOf<IAdsService>())) return false;
    auto* settings = NimbusGameSettings<>::Instance();
    std::shared_ptr<CommonAdsService> service;
    // The development variant is chosen once, at registration, but whether it simulates ads is
    // decided at each request. Without settings the runtime variant is used.
    if (settings && settings->IsDevelopmentBuild())
        service = std::make_shared<CommonAdsService_DevBuild>(&config);
    else
        service = std::make_shared<CommonAdsService_Runtime>(&config);
    Arbor::Ioc::CreateService<CommonAdsService>(container, service).ExclusivelyBindTo<IAdsService>().AsSingleton();
    return true;
}

void AdsService::TryRunDefaultService(Arbor::ApplicationHost::IAppHost& appHost) {
    auto service = Arbor::Ioc::GetService<IAdsService>(appHost.ServiceContainer());
    // Only services derived from CommonAdsService have this Run step, so a different IAdsService
    // implementation is left alone. The ad modules must be bound in the container by now, since
    // Run() looks them up here.
    if (auto* common = dynamic_cast<CommonAdsService*>(service.get())) common->Run(&appHost.ServiceContainer());
}

}  // namespace NimbusTools
