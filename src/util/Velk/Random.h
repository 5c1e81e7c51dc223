#pragma once
// Velk::Random: random values the engine's generator does not offer directly.
#include "engine/core/Math.h"

namespace Velk {

/// Random values from the engine's shared generator.
struct Random {
    /// A vector whose x is uniform in [min, max]; y and z equal x when `sameForAllAxes` (a uniform
    /// random scale), otherwise each is drawn on its own.
    static Engine::Vector3 Vector(float min, float max, bool sameForAllAxes);
};

}  // namespace Velk
