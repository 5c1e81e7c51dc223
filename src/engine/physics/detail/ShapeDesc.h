#pragma once
// What a collider component asks the simulation to build: a plain description, so the public
// collider headers stay free of the physics library's types.
#include <vector>

#include "engine/core/Math.h"

namespace Engine::detail {

struct ShapeDesc {
    enum class Type { None, Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
    Type type = Type::None;
    /// Offset of the shape's centre in the collider's local space (before scale).
    Vector3 center{0, 0, 0};
    /// Box: full size along each local axis.
    Vector3 size{1, 1, 1};
    /// Sphere and capsule radius; capsule total height (caps included) along `direction`.
    float radius = 0.5f;
    float height = 2.0f;
    /// Capsule axis: 0 = X, 1 = Y, 2 = Z.
    int direction = 1;
    /// A capsule that keeps to the world's up axis whatever the object's rotation (the character controller).
    bool upright = false;
    /// Mesh data, owned by the collider.
    const std::vector<Vector3>* vertices = nullptr;
    const std::vector<int>* indices = nullptr;
};

}  // namespace Engine::detail
