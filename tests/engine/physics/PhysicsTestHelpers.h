/*
 * Builds the objects that the physics tests share and records the events they receive. The
 * builders create an object, place it, add a body if asked and then a collider, and return the
 * object so that a test can adjust it before the first step. Without a body the collider is
 * static. A Recorder added to an object counts its events, and a test reads the counters after
 * stepping the world.
 */
#pragma once
// Small builders for physics tests: a ground slab, boxes and balls, and a behaviour that records
// every contact and trigger event it receives.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace PhysicsTest {

using namespace Engine;

/// A static slab whose top face is at height `top`.
inline GameObject* Ground(float top = 0.0f, float size = 40.0f) {
    auto* go = GameObject::Create("Ground");
    // The slab is 1 thick, so its centre lies half a metre below the top: top 0 gives y -0.5.
    go->GetTransform()->SetPosition({0, top - 0.5f, 0});
    go->AddComponent<BoxCollider>()->SetSize({size, 1, size});
    return go;
}

// The position is in world space even with a parent: a box placed at (-1, 3, 0) under a parent at
// (0, 3, 0) sits 1 m to its side.
inline GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size, bool withBody, Transform* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    go->GetTransform()->SetPosition(position);
    // A child box that should belong to its parent's body is made without one; with its own body
    // it would be simulated separately.
    if (withBody) go->AddComponent<Rigidbody>();
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

inline GameObject* Ball(const std::string& name, const Vector3& position, float radius, bool withBody) {
    auto* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(position);
    if (withBody) go->AddComponent<Rigidbody>();
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    return go;
}

/// Counts and names every physics event sent to its object.
class Recorder : public Behaviour {
public:
    int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    // Enter and exit events in order of arrival. Names are stored as text, so the entries stay
    // readable after the other object is gone.
    std::vector<std::string> log;
    // Collisions and triggers share this list. The pointers are not owned, so use them only while
    // their objects exist.
    std::vector<Collider*> enteredColliders;
    Collision firstEnter;
    // Tells whether firstEnter has been filled; until then it holds only a default value.
    bool hasFirstEnter = false;

    void OnCollisionEnter(const Collision& c) override {
        ++collisionEnter;
        log.push_back("CollisionEnter " + c.GetGameObject()->Name());
        enteredColliders.push_back(c.GetCollider());
        // Both assignments belong to the condition, so later contacts leave the first one
        // untouched.
        if (!hasFirstEnter) firstEnter = c, hasFirstEnter = true;
    }
    // Stay events are counted but not logged, which keeps the log down to changes of contact.
    void OnCollisionStay(const Collision&) override { ++collisionStay; }
    void OnCollisionExit(const Collision& c) override {
        ++collisionExit;
        log.push_back("CollisionExit " + c.GetGameObject()->Name());
    }
    void OnTriggerEnter(Collider* other) override {
        ++triggerEnter;
        log.push_back("TriggerEnter " + other->GetGameObject()->Name());
        enteredColliders.push_back(other);
    }
    void OnTriggerStay(Collider*) override { ++triggerStay; }
    void OnTriggerExit(Collider* other) override {
        ++triggerExit;
        log.push_back("TriggerExit " + other->GetGameObject()->Name());
    }
};

}  // namespace PhysicsTest
