#pragma once
// ISpawnPoint: where a projectile is placed and where the camera rig starts for it. The level's
// spawn points (ProjectileSpawnPoint) implement it; projectiles only need this much of them.
#include "game/GameTypes.h"

namespace Engine {
class Transform;
}

namespace Glowshot {

class ISpawnPoint {
public:
    virtual ~ISpawnPoint() = default;
    /// The point's transform: the projectile takes its world position and rotation.
    virtual Engine::Transform* PointTransform() const = 0;
    /// Where the camera rig starts for `projectileType` (Raccoon, Car, or the projectile anchor
    /// for every other type); nullptr when the point lacks that anchor.
    virtual Engine::Transform* GetInitialCameraAnhor(ProjectileType projectileType) const = 0;
    /// The point's name for messages.
    virtual std::string PointName() const = 0;
};

}  // namespace Glowshot
