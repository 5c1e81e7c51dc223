#pragma once
// PhysicsBodyExtensions: putting a rigid body back to rest before reusing it (a pooled product, a
// respawned prop), so forces and motion from its last life do not carry over.
namespace Engine {
class Rigidbody;
}

namespace NimbusTools {

/// Rigid-body resets.
struct PhysicsBodyExtensions {
    /// Puts the body to sleep and wakes it, which discards the forces gathered for the next step.
    static void ResetAllForces(Engine::Rigidbody* body);
    /// Sleep, zero linear and angular velocity, then wake. Null bodies are ignored.
    static void ResetAllForcesAndMovement(Engine::Rigidbody* body);
};

}  // namespace NimbusTools
