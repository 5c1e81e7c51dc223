#pragma once
// CameraLimits: how far a level lets the player turn the camera rig away from its main direction.
// The session keeps one per level (its authored value) and the rig reads it on every turn.
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace Glowshot {

/// A yaw limit around a preferred horizontal direction.
struct CameraLimits {
    /// Whether yaw is limited at all.
    bool _limitDirection = false;
    /// The preferred horizontal direction (world space).
    Engine::Vector3 _limitAxis{0, 0, 1};
    /// Degrees beyond which the rig is pulled back; at twice this angle it snaps onto the axis.
    float _limitAngle = 45;

    void Fields(Engine::FieldVisitor& v) {
        v("_limitDirection", _limitDirection);
        v("_limitAxis", _limitAxis);
        v("_limitAngle", _limitAngle);
    }
};

}  // namespace Glowshot
