/*
 * Clears a rigid body's motion with a sleep and wake pair; the fuller reset zeroes both velocities
 * in between, before the body wakes.
 */
#include "util/PhysicsBodyExtensions.h"

#include "engine/physics/Rigidbody.h"

namespace NimbusTools {

void PhysicsBodyExtensions::ResetAllForces(Engine::Rigidbody* body) {
    if (!body) return;
    body->Sleep();
    body->WakeUp();
}

void PhysicsBodyExtensions::ResetAllForcesAndMovement(Engine::Rigidbody* body) {
    if (!body) return;
    body->Sleep();
    body->SetVelocity(Engine::Vector3(0));
    body->SetAngularVelocity(Engine::Vector3(0));
    body->WakeUp();
}

}  // namespace NimbusTools
