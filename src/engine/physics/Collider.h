#pragma once
// Collider: the base of every shape the simulation knows (box, sphere, capsule, mesh, and the
// character controller's capsule).
//
// A collider belongs to the nearest Rigidbody on its own object or a parent and moves with it;
// several colliders under one body form one compound shape. A collider with no body above it is
// static: it takes its transform's pose before every step, so moving it by hand is fine. A trigger
// collider never pushes anything; it reports OnTriggerEnter/Stay/Exit instead.
//
// Events go to the behaviours on the collider's object and on its body's object.
#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/detail/ShapeDesc.h"

namespace Engine {

class Rigidbody;
namespace detail {
struct ColliderState;
class PhysicsWorld;
}  // namespace detail

/// Base of all collider components.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// A trigger reports overlaps and never collides.
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    /// The surface material, or nullptr for the default surface.
    PhysicMaterial* SharedMaterial() const { return _material.Get(); }
    void SetSharedMaterial(PhysicMaterial* material) { _material.Reset(material); }
    /// The rigid body this collider moves with (the nearest one on its object or a parent), or nullptr.
    Rigidbody* AttachedRigidbody() const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- engine internals ----
    /// The shape to build, in local space.
    virtual detail::ShapeDesc Describe() const = 0;
    /// The character controller's capsule is its own kinematic object, never part of a body.
    virtual bool IsController() const { return false; }
    detail::ColliderState& State() const { return *_state; }

protected:
    /// Size or shape data changed: the simulation rebuilds the shape before the next step or query.
    void MarkShapeChanged();
    void OnFieldsLoaded() override { MarkShapeChanged(); }

    bool _isTrigger = false;
    Ref<PhysicMaterial> _material;

private:
    std::unique_ptr<detail::ColliderState> _state;
};

}  // namespace Engine
