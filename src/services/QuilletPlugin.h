#pragma once
// QuilletPlugin: plugs the publisher SDK's advertising into the ads service (it registers the SDK's
// ads module in the service-module layer) and holds the boot until the SDK reports initialised.
// There is no time limit: an SDK that never comes up keeps the splash up until the boot is cancelled.
#include <memory>

#include "host/AppHost.h"

namespace NimbusTools {

class QuilletPlugin final : public Arbor::ApplicationHost::IAppHostPlugin {
public:
    std::vector<Arbor::ApplicationHost::AppHostLayer> Layers() const override { return {Arbor::ApplicationHost::AppHostLayer::CommonServiceModules}; }
    Engine::Task<void> ConfigureAsync(Arbor::ApplicationHost::IAppHost& appHost, Arbor::ApplicationHost::AppHostLayer layer,
                                      Engine::CancellationToken cancellationToken) override;
    Engine::Task<void> RunAsync(Arbor::ApplicationHost::IAppHost& appHost, Arbor::ApplicationHost::AppHostLayer layer,
                                Engine::CancellationToken cancellationToken) override;
};

struct QuilletPluginExtensions {
    static Arbor::ApplicationHost::IAppHostBuilder& AddQuillet(Arbor::ApplicationHost::IAppHostBuilder& builder) {
        return builder.AddPlugin(std::make_shared<QuilletPlugin>());
    }
};

}  // namespace NimbusTools
