#pragma once
// FactoryManager: gathers the factories on its own scene object, so a level can give back (or
// free) everything its factories handed out in one call.
#include <vector>

#include "engine/core/Behaviour.h"
#include "util/IBaseFactoryProduct.h"

namespace NimbusTools {

/// The factories of one scene object, driven together.
class FactoryManager : public Engine::Behaviour {
public:
    /// The first active manager in the loaded scenes (cached while it lives), or null.
    static FactoryManager* Instance();

    /// Collects every IBaseFactory component on this object, in component order.
    void Awake() override;
    /// ReturnAllProducts on every factory, in order.
    void ReturnAllProducts();
    /// UnloadInactiveProducts on every factory, in order.
    void UnloadInactiveProducts();

private:
    std::vector<Engine::Ref<IBaseFactory>> _factories;
};

}  // namespace NimbusTools
