#pragma once
// Ray: a half-line, as cameras make them through a screen point and physics queries take them.
#include "engine/core/Math.h"

namespace Engine {

/// A half-line from an origin along a unit direction.
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Ray() = default;
    /// The direction is normalised; a zero direction stays zero.
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(VectorMath::SafeNormalize(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
