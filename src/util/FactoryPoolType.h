#pragma once
// FactoryPoolType: what a factory does with the products given back to it.
#include <cstdint>

#include "engine/core/Enum.h"

namespace NimbusTools {

/// A factory's pooling mode, set on the factory's scene object.
enum class FactoryPoolType : std::int32_t {
    /// Returned products are deactivated and kept for reuse.
    Default = 0,
    /// Like Default, and returned products are also listed so UnloadInactiveProducts can free them.
    Unloadable = 1,
    /// No pool: every request copies the template and every returned product is destroyed.
    Disabled = 2,
};
ENGINE_ENUM(FactoryPoolType, Default, Unloadable, Disabled)

}  // namespace NimbusTools
