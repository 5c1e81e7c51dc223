/*
 * Builds a vector from one random draw or three, so the flag also decides how far the shared
 * generator advances.
 */
#include "util/Velk/Random.h"

#include "engine/core/Random.h"

namespace Velk {

Engine::Vector3 Random::Vector(float min, float max, bool sameForAllAxes) {
    const float x = Engine::Random::Range(min, max);
    if (sameForAllAxes) return {x, x, x};
    const float y = Engine::Random::Range(min, max);
    const float z = Engine::Random::Range(min, max);
    return {x, y, z};
}

}  // namespace Velk
