/*
 * Finds a manager on demand and passes its bulk calls on to the factories collected in Awake.
 * Before Awake runs the list is empty, so those calls do nothing.
 */
#include "util/FactoryManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

namespace NimbusTools {
namespace {
Engine::Ref<FactoryManager>& StaticInstance() {
    static Engine::Ref<FactoryManager> instance;
    // The comma expression yields true, so the hook is registered once, on the first call.
    static const bool registered = (Engine::ResetHooks::Register("NimbusTools.FactoryManager", [] { instance = {}; }), true);
    (void)registered;
    return instance;
}
}  // namespace

FactoryManager* FactoryManager::Instance() {
    auto& instance = StaticInstance();
    // A failed search is not remembered: the next call searches again.
    if (!instance) instance = Engine::Ref<FactoryManager>(Engine::FindFirstObjectOfType<FactoryManager>());
    return instance.Get();
}

void FactoryManager::Awake() {
    _factories.clear();
    for (IBaseFactory* factory : GetComponents<IBaseFactory>()) _factories.emplace_back(factory);
}

void FactoryManager::ReturnAllProducts() {
    // A factory destroyed since Awake gives null here and is skipped.
    for (auto& factory : _factories)
        if (IBaseFactory* f = factory.Get()) f->ReturnAllProducts();
}

void FactoryManager::UnloadInactiveProducts() {
    for (auto& factory : _factories)
        if (IBaseFactory* f = factory.Get()) f->UnloadInactiveProducts();
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::FactoryManager)
