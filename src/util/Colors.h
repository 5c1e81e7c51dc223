#pragma once
// Colour constants: the game's transit-shadow colours and the framework's transparent colours.
#include "engine/core/Math.h"

namespace Glowshot {

/// The game's fixed colours.
struct Colors {
    /// The transit shadow when shown: a deep violet at 70 % opacity.
    static constexpr Engine::Color ShadowVisibleColor{0.059f, 0.024f, 0.102f, 0.698f};
    /// The same violet fully transparent, so fading between the two never passes through black.
    static constexpr Engine::Color ShadowInvisibleColor{0.059f, 0.024f, 0.102f, 0.0f};
};

}  // namespace Glowshot

namespace NimbusTools {

/// The framework's fixed colours.
struct Colors {
    /// White with no opacity: a fade target that keeps the colour.
    static constexpr Engine::Color TransparentWhite{1, 1, 1, 0};
    /// Black with no opacity.
    static constexpr Engine::Color TransparentBlack{0, 0, 0, 0};
};

}  // namespace NimbusTools
