/*
 * Stores a sphere's centre and radius and describes them as a shape; both setters flag the shape
 * as changed because Describe hands out copies.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

ENGINE_COMPONENT(SphereCollider)

void SphereCollider::SetCenter(const Vector3& c) {
    _center = c;
    MarkShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    _radius = r;
    MarkShapeChanged();
}

void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("_center", _center);
    v("_radius", _radius);
}

detail::ShapeDesc SphereCollider::Describe() const {
    detail::ShapeDesc d;
    d.type = detail::ShapeDesc::Type::Sphere;
    // Local and unscaled: PhysicsWorld::ColliderPose applies the object's scale to the centre.
    d.center = _center;
    d.radius = _radius;
    return d;
}

}  // namespace Engine
