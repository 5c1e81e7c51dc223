#include "services/AudioLibrary.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Resources.h"

ENGINE_ASSET(NimbusTools::AudioLibrary)

namespace NimbusTools {

namespace {
Engine::Ref<AudioLibrary>& Cached() {
    static Engine::Ref<AudioLibrary> cached;
    return cached;
}
std::unique_ptr<AudioLibrary>& Fallback() {
    static std::unique_ptr<AudioLibrary> fallback;
    return fallback;
}
}  // namespace

AudioLibrary* AudioLibrary::Instance() {
    if (auto* lib = Cached().Get()) return lib;
    AudioLibrary* loaded = nullptr;
    try {
        loaded = Engine::Resources::Load<AudioLibrary>(ResourceName);
        if (!loaded) Engine::Debug::LogWarning("The audio library resource \"AudioLibrary\" is missing; buttons and toggles play no default click.");
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("The audio library resource \"AudioLibrary\" cannot be read, so an empty library is used: ") + e.what());
    }
    if (!loaded) {
        Fallback() = std::make_unique<AudioLibrary>();
        Fallback()->SetName(ResourceName);
        loaded = Fallback().get();
    }
    Cached() = loaded;
    return loaded;
}

void AudioLibrary::ResetInstance() {
    // The reference is cleared first so that it never points at a fallback already freed.
    Cached() = nullptr;
    Fallback().reset();
}

}  // namespace NimbusTools
