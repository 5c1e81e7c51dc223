/*
 * Keeps a capsule's centre, radius, total height and axis, and copies them into a shape
 * description on request. Each setter marks the shape changed, so the simulation does not keep
 * using the old one.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

ENGINE_COMPONENT(CapsuleCollider)

void CapsuleCollider::SetCenter(const Vector3& c) {
    _center = c;
    MarkShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    _radius = r;
    MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    _height = h;
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    _direction = axis;
    MarkShapeChanged();
}

void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("_center", _center);
    v("_radius", _radius);
    v("_height", _height);
    v("_direction", _direction);
}

detail::ShapeDesc CapsuleCollider::Describe() const {
    detail::ShapeDesc d;
    d.type = detail::ShapeDesc::Type::Capsule;
    d.center = _center;
    d.radius = _radius;
    d.height = _height;
    // A stored 5 builds a Y capsule, though Direction still returns 5.
    d.direction = (_direction >= 0 && _direction <= 2) ? _direction : 1;
    return d;
}

}  // namespace Engine
