#pragma once
// NimbusToolsPlugin: the framework's plugin (layer CommonServices). Configuring copies the screen
// layout settings and registers every default service that nothing has bound yet (user input,
// alerts, audio, ads, haptics); running starts the defaults it registered and applies the saved
// sound and haptic switches. A service bound earlier (a higher layer, an earlier plugin) is kept
// and not run, though the saved switches still reach it.
//
//   NimbusToolsExtensions::AddNimbusTools(*builder, [](NimbusToolsConfig& c) {
//       c.AdsService.InterstitialFilter = std::make_shared<InterstitialAdsFilterFunc>(...);
//   });
#include <functional>
#include <memory>
#include <string>

#include "host/AppHost.h"
#include "services/IAdsService.h"
#include "services/IHapticService.h"
#include "services/IUserInputService.h"
#include "ui/UIScreenConfig.h"
#include "ui/UIScreenLayout.h"

namespace NimbusTools {

struct NimbusToolsConfig {
    AdsServiceConfig AdsService;
    UserInputServiceConfig UserInputService;
    HapticServiceConfig HapticService;
    UIScreenConfig UiScreen;
    static NimbusToolsConfig CreateDefault() { return {}; }
};

class NimbusToolsPlugin final : public Arbor::ApplicationHost::IAppHostPlugin {
public:
    explicit NimbusToolsPlugin(NimbusToolsConfig config = NimbusToolsConfig::CreateDefault()) : _config(std::move(config)) {}
    std::vector<Arbor::ApplicationHost::AppHostLayer> Layers() const override { return {Arbor::ApplicationHost::AppHostLayer::CommonServices}; }
    Engine::Task<void> ConfigureAsync(Arbor::ApplicationHost::IAppHost& appHost, Arbor::ApplicationHost::AppHostLayer layer,
                                      Engine::CancellationToken cancellationToken) override;
    Engine::Task<void> RunAsync(Arbor::ApplicationHost::IAppHost& appHost, Arbor::ApplicationHost::AppHostLayer layer,
                                Engine::CancellationToken cancellationToken) override;

    const NimbusToolsConfig& Config() const { return _config; }

private:
    NimbusToolsConfig _config;
    bool _useDefaultUserInputService = false;
    bool _useDefaultAdsService = false;
    bool _useDefaultHapticService = false;
};

struct NimbusToolsExtensions {
    using Builder = Arbor::ApplicationHost::IAppHostBuilder;
    static Builder& AddNimbusTools(Builder& b) { return b.AddPlugin(std::make_shared<NimbusToolsPlugin>()); }
    static Builder& AddNimbusTools(Builder& b, NimbusToolsConfig config) { return b.AddPlugin(std::make_shared<NimbusToolsPlugin>(std::move(config))); }
    static Builder& AddNimbusTools(Builder& b, const std::function<void(NimbusToolsConfig&)>& configure) {
        NimbusToolsConfig config = NimbusToolsConfig::CreateDefault();
        if (configure) configure(config);
        return AddNimbusTools(b, std::move(config));
    }
    /// Adds the host's scene-loading initialise action for the scene that holds screen TScreen.
    template <class TScreen>
    static Builder& LoadScene(Builder& b, bool force = false) {
        return Arbor::ApplicationHost::EngineSceneManagerActions::LoadScene(b, UIScreenLayout::GetSceneName<TScreen>(), force);
    }
};

}  // namespace NimbusTools
