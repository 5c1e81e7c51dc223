#pragma once
// UserInputService::Instance(): the registered IUserInputService, or nullptr while none is bound.
#include "host/ServiceSingleton.h"
#include "services/IUserInputService.h"

namespace NimbusTools {

class UserInputService : public Arbor::Ioc::ServiceNullableSingleton<IUserInputService> {
public:
    /// Registers CommonUserInputService unless IUserInputService is already bound; true when it did.
    static bool TryConfigureDefaultService(Arbor::ApplicationHost::IAppHost& appHost);
    /// Runs the bound service with `config` when it is a CommonUserInputService.
    static void TryRunDefaultService(Arbor::ApplicationHost::IAppHost& appHost, const UserInputServiceConfig& config);
};

}  // namespace NimbusTools
