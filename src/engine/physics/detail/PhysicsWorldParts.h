#pragma once
// Helpers the parts of the physics world share (PhysicsWorld*.cpp); not for use elsewhere.
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace Engine::detail {

/// Identifies an object's chain of parents (and counts them), to notice re-parenting.
inline std::size_t ChainHash(const GameObject* go, int* depth = nullptr) {
    std::size_t h = 1469598103934665603ull;
    int d = 0;
    for (const GameObject* p = go ? go->ParentObject() : nullptr; p; p = p->ParentObject(), ++d)
        h = (h ^ reinterpret_cast<std::uintptr_t>(p)) * 1099511628211ull;
    if (depth) *depth = d;
    return h;
}

/// World scale without signs: shapes are built from sizes.
inline Vector3 AbsScale(const Transform* t) {
    Vector3 s = t->LossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

}  // namespace Engine::detail
