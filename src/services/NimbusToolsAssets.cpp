#include "services/NimbusToolsAssets.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Resources.h"

ENGINE_ASSET(NimbusTools::NimbusToolsAssets)

namespace NimbusTools {

namespace {
Engine::Ref<NimbusToolsAssets>& Cached() {
    static Engine::Ref<NimbusToolsAssets> cached;
    return cached;
}
std::unique_ptr<NimbusToolsAssets>& Made() {
    static std::unique_ptr<NimbusToolsAssets> made;
    return made;
}
}  // namespace

NimbusToolsAssets* NimbusToolsAssets::Instance() {
    if (auto* a = Cached().Get()) return a;
    NimbusToolsAssets* loaded = nullptr;
    try {
        loaded = Engine::Resources::Load<NimbusToolsAssets>(ResourceName);
        if (!loaded) Engine::Debug::LogWarning("The framework pictures \"NimbusToolsAssets\" are missing; gradients stay empty.");
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("The framework pictures \"NimbusToolsAssets\" cannot be read: ") + e.what());
    }
    if (!loaded) {
        Made() = std::make_unique<NimbusToolsAssets>();
        loaded = Made().get();
    }
    Cached() = loaded;
    return loaded;
}

void NimbusToolsAssets::ResetForTests() {
    // The reference is cleared first, as it may point to the object freed next.
    Cached() = nullptr;
    Made().reset();
}

}  // namespace NimbusTools
