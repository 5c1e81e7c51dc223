/*
 * Binds one shared ads module to the interstitial, rewarded and banner module interfaces, then
 * waits frame by frame for the SDK.
 */
#include "services/QuilletPlugin.h"

#include "engine/publisher/Quillet.h"
#include "services/CommonAdsService.h"

namespace NimbusTools {

Engine::Task<void> QuilletPlugin::ConfigureAsync(Arbor::ApplicationHost::IAppHost& appHost, Arbor::ApplicationHost::AppHostLayer,
                                                 Engine::CancellationToken) {
    Arbor::Ioc::CreateService<QuilletAdsServiceModule>(appHost.ServiceContainer(), std::make_shared<QuilletAdsServiceModule>())
        .ExclusivelyBindTo<IInterstitialAdsServiceModule>()
        .ExclusivelyBindTo<IRewardedVideoAdsServiceModule>()
        .ExclusivelyBindTo<IBannerAdsServiceModule>()
        .AsSingleton();
    // Nothing is awaited here; the co_return is what makes this function a coroutine.
    co_return;
}

Engine::Task<void> QuilletPlugin::RunAsync(Arbor::ApplicationHost::IAppHost&, Arbor::ApplicationHost::AppHostLayer, Engine::CancellationToken token) {
    while (!Engine::Quillet::IsInitialized()) {
        // Checked before each wait, so a cancelled boot leaves by exception instead of waiting on.
        token.ThrowIfCancellationRequested();
        co_await Engine::Tasks::NextFrame();
    }
}

}  // namespace NimbusTools
