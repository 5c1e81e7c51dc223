#pragma once
// AlertsService::Instance(): the registered IAlertsService (required).
#include "host/ServiceSingleton.h"
#include "services/IAlertsService.h"

namespace NimbusTools {

class AlertsService : public Arbor::Ioc::ServiceSingleton<IAlertsService> {
public:
    /// Registers CommonAlertsService unless IAlertsService is already bound; true when it did.
    static bool TryConfigureDefaultService(Arbor::ApplicationHost::IAppHost& appHost);
};

}  // namespace NimbusTools
