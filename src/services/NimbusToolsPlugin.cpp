/*
 * Sets up the default services in two phases joined by flags. ConfigureAsync records whether the
 * input, ads and haptic defaults were taken, and RunAsync starts just those, so both have to be
 * called on the same plugin instance, in that order. The results for alerts and audio are not
 * kept, because RunAsync has no start step for them.
 */
#include "services/NimbusToolsPlugin.h"

#include "engine/core/Log.h"
#include "game/NimbusGameSaveData.h"
#include "game/NimbusGameSettings.h"
#include "services/AdsService.h"
#include "services/AlertsService.h"
#include "services/AudioService.h"
#include "services/HapticService.h"
#include "services/UserInputService.h"

namespace NimbusTools {

Engine::Task<void> NimbusToolsPlugin::ConfigureAsync(Arbor::ApplicationHost::IAppHost& appHost, Arbor::ApplicationHost::AppHostLayer,
                                                     Engine::CancellationToken) {
    UIScreenLayout::Configure(_config.UiScreen);
    _useDefaultUserInputService = UserInputService::TryConfigureDefaultService(appHost);
    AlertsService::TryConfigureDefaultService(appHost);
    AudioService::TryConfigureDefaultService(appHost);
    (void)NimbusGameSettings<>::Instance();  // loaded (or made) before the ads service reads it
    _useDefaultAdsService = AdsService::TryConfigureDefaultService(appHost, _config.AdsService);
    _useDefaultHapticService = HapticService::TryConfigureDefaultService(appHost);
    co_return;
}

Engine::Task<void> NimbusToolsPlugin::RunAsync(Arbor::ApplicationHost::IAppHost& appHost, Arbor::ApplicationHost::AppHostLayer,
                                               Engine::CancellationToken) {
    if (_useDefaultUserInputService) UserInputService::TryRunDefaultService(appHost, _config.UserInputService);
    if (_useDefaultAdsService) AdsService::TryRunDefaultService(appHost);
    if (_useDefaultHapticService) HapticService::TryRunDefaultService(appHost, _config.HapticService);
    // Applied after the services have started, so the saved switches have the last word here.
    // Without save data the services keep their own state.
    if (auto* save = NimbusGameSaveData<>::Instance()) {
        auto& container = appHost.ServiceContainer();
        // Looked up by interface, not through the flags; a service that is not found is skipped.
        if (auto audio = Arbor::Ioc::GetService<IAudioService>(container)) {
            audio->SetMuteMusic(save->MuteMusic());
            audio->SetMuteSfx(save->MuteSfx());
        }
        if (auto haptics = Arbor::Ioc::GetService<IHapticService>(container)) haptics->SetIsEnabled(save->IsHapticEnabled());
    }
    co_return;
}

}  // namespace NimbusTools
