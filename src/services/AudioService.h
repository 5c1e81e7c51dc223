#pragma once
// AudioService::Instance(): the registered IAudioService (required; throws while nothing is bound).
// TryConfigureDefaultService is the framework plugin's registration step: the sound director's
// service when the first scene has a SoundDirector, else the silent one with a warning.
#include "host/ServiceSingleton.h"
#include "services/IAudioService.h"

namespace NimbusTools {

class AudioService : public Arbor::Ioc::ServiceSingleton<IAudioService> {
public:
    /// Registers the default audio service unless IAudioService is already bound; true when it did.
    static bool TryConfigureDefaultService(Arbor::ApplicationHost::IAppHost& appHost);
};

}  // namespace NimbusTools
