#pragma once
// VectorExtensions: vector copies with one component replaced, offsets and 2D-to-3D lifting.
#include "engine/core/Math.h"

namespace Velk {

/// Vector helpers.
struct VectorExtensions {
    /// v + d.
    static Engine::Vector3 Translate(const Engine::Vector3& v, const Engine::Vector3& d) { return v + d; }
    /// Copy of `v` with x replaced.
    static Engine::Vector3 SetX(const Engine::Vector3& v, float x) { return {x, v.y, v.z}; }
    /// Copy of `v` with y replaced.
    static Engine::Vector3 SetY(const Engine::Vector3& v, float y) { return {v.x, y, v.z}; }
    /// Copy of `v` with y replaced.
    static Engine::Vector2 SetY(const Engine::Vector2& v, float y) { return {v.x, y}; }
    /// The 3D vector (v.x, v.y, z).
    static Engine::Vector3 AddZ(const Engine::Vector2& v, float z) { return {v.x, v.y, z}; }
};

}  // namespace Velk
