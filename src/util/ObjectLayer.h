#pragma once
// ObjectLayer and ObjectLayerMask: the physics layers gameplay code names, looked up once from the
// project's layer table (assets/resources/ProjectSettings.json) instead of hard-coded numbers.
//
//   if (other->GetGameObject()->Layer() == ObjectLayer::SideCollider()) Lose();
//   Physics::Raycast(ray, hit, 100, ObjectLayerMask::Target());
//
// A layer missing from the table reads as -1 and its mask as 0 (matches nothing).
#include <cstdint>

namespace Glowshot {

/// Layer numbers by their engine names.
struct ObjectLayer {
    /// "Default".
    static int Default();
    /// "Ignore Raycast".
    static int IgnoreRaycast();
    /// "Stair".
    static int Stair();
    /// "IgnoreStair".
    static int IgnoreStair();
    /// "SideCollider": walls that end a level as lost.
    static int SideCollider();
    /// "Target": priority targets and their descendants.
    static int Target();
};

/// One-bit masks of the same layers.
struct ObjectLayerMask {
    static std::uint32_t Default();
    static std::uint32_t IgnoreRaycast();
    static std::uint32_t Stair();
    static std::uint32_t IgnoreStair();
    static std::uint32_t SideCollider();
    static std::uint32_t Target();
};

}  // namespace Glowshot
