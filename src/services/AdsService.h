#pragma once
// AdsService::Instance(): the registered IAdsService, or nullptr while none is bound. The two static
// steps are the framework plugin's (register a CommonAdsService variant, then run it).
#include "host/ServiceSingleton.h"
#include "services/IAdsService.h"

namespace NimbusTools {

class AdsService : public Arbor::Ioc::ServiceNullableSingleton<IAdsService> {
public:
    /// Registers CommonAdsService_DevBuild (development build) or CommonAdsService_Runtime with
    /// `config`, unless IAdsService is already bound; true when it did.
    static bool TryConfigureDefaultService(Arbor::ApplicationHost::IAppHost& appHost, const AdsServiceConfig& config);
    /// Calls Run() on the bound service when it is a CommonAdsService.
    static void TryRunDefaultService(Arbor::ApplicationHost::IAppHost& appHost);
};

}  // namespace NimbusTools
