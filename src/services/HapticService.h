#pragma once
// HapticService::Instance(): the registered IHapticService (required). The two static steps are the
// framework plugin's: register CommonHapticService when nothing is bound, and run it.
#include "host/ServiceSingleton.h"
#include "services/IHapticService.h"

namespace NimbusTools {

class HapticService : public Arbor::Ioc::ServiceSingleton<IHapticService> {
public:
    /// Registers CommonHapticService unless IHapticService is already bound; true when it did.
    static bool TryConfigureDefaultService(Arbor::ApplicationHost::IAppHost& appHost);
    /// Runs the bound service with `config` when it is a CommonHapticService.
    static void TryRunDefaultService(Arbor::ApplicationHost::IAppHost& appHost, const HapticServiceConfig& config);
};

}  // namespace NimbusTools
