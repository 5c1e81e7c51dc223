/*
 * Finds the settings once and hands out the same object afterwards. Instance tries the in-memory
 * object, then the cached handle, then the resources, and makes defaults when all three fail. Once
 * defaults exist, the resources are not asked again until ResetInstance.
 */
#include "engine/publisher/QuilletSettings.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Resources.h"

ENGINE_ASSET(Engine::QuilletSettings)

namespace Engine {
namespace {
// A weak handle: the resource cache may drop the loaded asset between tests.
Ref<QuilletSettings> g_loaded;
std::unique_ptr<QuilletSettings> g_owned;

[[maybe_unused]] const bool registered = [] {
    ResetHooks::Register("QuilletSettings", [] { QuilletSettings::ResetInstance(); });
    return true;
}();
}  // namespace

QuilletSettings& QuilletSettings::Instance() {
    if (g_owned) return *g_owned;
    if (auto* loaded = g_loaded.Get()) return *loaded;
    QuilletSettings* found = nullptr;
    try {
        found = Resources::Load<QuilletSettings>(ResourceName);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
    if (found) {
        g_loaded = found;
        return *found;
    }
    g_owned = std::make_unique<QuilletSettings>();
    g_owned->SetName(ResourceName);
    g_owned->_created = true;
    return *g_owned;
}

// Destroys the in-memory object, so a reference obtained earlier from Instance must not be used
// after this call.
void QuilletSettings::ResetInstance() {
    g_loaded.Reset();
    g_owned.reset();
}

}  // namespace Engine
