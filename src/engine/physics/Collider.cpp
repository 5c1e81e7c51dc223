/*
 * Ties a collider to the physics world: enabling adds it, disabling or destroying removes it, and
 * edits are passed on while it is registered. Removal and edits ask for an existing world and do
 * nothing without one.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace Engine {

using detail::PhysicsWorld;

Collider::Collider() : _state(std::make_unique<detail::ColliderState>()) { _state->owner = this; }

Collider::~Collider() {
    if (_state->registered)
        if (auto* w = PhysicsWorld::Existing()) w->Remove(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    if (auto* w = PhysicsWorld::Existing(); w && _state->registered) w->ColliderKindChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // Until the collider is registered and placed, the body is looked up in the hierarchy instead.
    if (_state->registered && _state->placed) return _state->attachedBody;
    return GetComponentInParent<Rigidbody>();
}

void Collider::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("_isTrigger", _isTrigger);
    v("_material", _material);
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(*this); }

void Collider::OnDisable() {
    if (auto* w = PhysicsWorld::Existing()) w->Remove(*this);
}

void Collider::MarkShapeChanged() {
    // Set even while unregistered, so an edit made while disabled is not lost.
    _state->shapeDirty = true;
    if (auto* w = PhysicsWorld::Existing(); w && _state->registered) w->ColliderShapeChanged(*this);
}

}  // namespace Engine
